/*
 * Walks TOML text once, byte by byte, tracking whether it stands in code, in a comment or in one
 * of four kinds of string, and stops at the first non-ASCII byte met in code. It is a scanner and
 * no parser: it follows just enough quoting to know where strings and comments begin and end, and
 * passes over other syntax errors.
 */
#include "engine/toml_guard.h"

namespace engine {

std::optional<TomlByteError> strayTomlByte(std::string_view text) {
    enum class In { Code, Comment, Basic, Literal, MultiBasic, MultiLiteral };
    In in = In::Code;
    int line = 1;
    auto starts = [&](std::size_t i, std::string_view s) { return text.substr(i, s.size()) == s; };
    // Steps over the character after a backslash, counting it if it ends a line.
    auto escaped = [&](std::size_t& i) {
        // The main loop never sees the skipped character, so a newline there has to be counted
        // here or later line numbers would fall short.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++line;
        ++i;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            if (in != In::MultiBasic && in != In::MultiLiteral) in = In::Code; // a broken string ends here
            continue;
        }
        switch (in) {
        case In::Code:
            // The cast matters where char is signed: such bytes would be negative and never reach
            // 0x80. In UTF-8, `a = 1¡` stops at the first byte of the last character and reports
            // "byte 0xc2".
            if (static_cast<unsigned char>(c) >= 0x80) {
                static const char* kHex = "0123456789abcdef";
                const auto b = static_cast<unsigned char>(c);
                return TomlByteError{line, std::string("byte 0x") + kHex[b >> 4] + kHex[b & 15] +
                                               " outside a string or comment"};
            }
            if (c == '#') {
                in = In::Comment;
            } else if (starts(i, "\"\"\"")) {
                in = In::MultiBasic;
                // With the loop's own ++i this passes all three opening quotes; otherwise the two
                // left over would count towards a closing run.
                i += 2;
            } else if (starts(i, "'''")) {
                in = In::MultiLiteral;
                i += 2;
            } else if (c == '"')
                in = In::Basic;
            else if (c == '\'')
                in = In::Literal;
            break;
        case In::Comment:
            break;
        case In::Basic:
            if (c == '\\')
                escaped(i); // a quote among them
            else if (c == '"')
                in = In::Code;
            break;
        case In::Literal:
            if (c == '\'') in = In::Code;
            break;
        case In::MultiBasic:
        case In::MultiLiteral: {
            const char quote = in == In::MultiBasic ? '"' : '\'';
            if (in == In::MultiBasic && c == '\\') {
                escaped(i);
                break;
            }
            if (c != quote) break;
            std::size_t run = 0;
            while (i + run < text.size() && text[i + run] == quote)
                ++run;
            if (run >= 3) {
                // Up to two quotes before the closing three belong to the string.
                in = In::Code;
                // A run of 4 is one quote of text plus the closing three, so i moves by 3 and the
                // loop adds the last step. From a run of 7 only five are taken, and the other two
                // are read as code, an empty string.
                i += (run > 5 ? 5 : run) - 1;
            } else {
                i += run - 1;
            }
            break;
        }
        }
    }
    return std::nullopt;
}

} // namespace engine
