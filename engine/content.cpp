/*
 * Checks that content names stay relative and plain, and finds files by trying the folders in
 * order, the first match winning.
 */
#include "engine/content.h"

#include <cctype>
#include <filesystem>

namespace engine {

bool isContentName(std::string_view name) {
    std::size_t start = 0;
    while (true) {
        std::size_t slash = name.find('/', start);
        std::string_view segment =
            name.substr(start, slash == std::string_view::npos ? slash : slash - start);
        // An empty segment comes from an empty name or a leading, trailing or doubled slash: "a/"
        // splits into "a" and "".
        if (segment.empty() || segment == "." || segment == "..") return false;
        // The cast matters because isalnum is undefined for negative char values.
        for (char c : segment)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
                return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::string ContentFolders::find(std::string_view relative) const {
    if (relative.empty()) return {};
    for (const std::string& dir : dirs_) {
        auto p = std::filesystem::path(dir) / relative;
        // With an error code this returns false instead of throwing, so a missing folder just
        // moves the search on.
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
