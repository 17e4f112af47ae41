#include "engine/content.h"

#include <filesystem>

namespace engine {

std::string ContentFolders::find(std::string_view relative) const {
    if (relative.empty()) return {};
    for (const std::string& dir : dirs_) {
        auto p = std::filesystem::path(dir) / relative;
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

std::string ContentFolders::describe() const {
    std::string out;
    for (const std::string& dir : dirs_)
        out += (out.empty() ? "" : ", ") + dir;
    return out.empty() ? "no content folders" : out;
}

} // namespace engine
