#pragma once
// A check run on TOML text before toml++ parses it. Debian's toml++ 3.3 reaches code it marks
// unreachable on some bytes above 0x7f outside strings and comments (`a = 1¡`), which is
// undefined behaviour; TOML allows such bytes only inside strings and comments, so refusing
// them first loses nothing.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct TomlByteError {
    int line; // 1-based
    std::string message;
};

// The first byte above 0x7f outside a string or comment, or nothing.
std::optional<TomlByteError> strayTomlByte(std::string_view text);

} // namespace engine
