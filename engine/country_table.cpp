/*
 * Loads a tab-separated country list into memory and looks rows up by code. Each line is split,
 * checked and appended in turn, and the first bad one throws with the path and line number, so a
 * caller gets a complete table or none. Rows keep their file order, and a lookup scans them from
 * the top.
 */
#include "engine/country_table.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unordered_set>

namespace engine {
namespace {

bool isAlpha2(std::string_view code) {
    return code.size() == 2 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The views point into the caller's string and are good only while it stays unchanged. Empty
// fields are kept, so an empty line gives one field, not none.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

} // namespace

CountryTable CountryTable::load(const std::string& tsvPath) {
    std::ifstream in(tsvPath, std::ios::binary);
    if (!in) throw std::runtime_error(tsvPath + ": cannot open country table");

    const std::filesystem::path folder = std::filesystem::path(tsvPath).parent_path();
    CountryTable table;
    std::unordered_set<std::string> seen;
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        // Binary mode leaves the '\r' of a Windows line ending in place, and it would otherwise
        // end up in the flag path.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto fail = [&](const std::string& why) {
            throw std::runtime_error(tsvPath + ":" + std::to_string(lineNumber) + ": " + why);
        };

        const std::vector<std::string_view> fields = splitTabs(line);
        if (fields.size() != 3) fail("expected code, name and flag picture separated by tabs");
        const std::string_view code = fields[0], name = fields[1], flag = fields[2];
        if (!isAlpha2(code)) fail("\"" + std::string(code) + "\" is not a two-letter country code");
        if (name.empty()) fail("empty name for " + std::string(code));
        if (flag.empty()) fail("empty flag picture for " + std::string(code));
        if (!seen.emplace(code).second) fail(std::string(code) + " appears twice");

        // The fields are copied because the next getline() overwrites the line they point into.
        table.countries_.push_back({std::string(code), std::string(name), (folder / flag).string()});
    }
    // The loop ends alike at the end of the file and on a read error; only bad() tells a cut-short
    // table from a whole one.
    if (in.bad()) throw std::runtime_error(tsvPath + ": read error");
    return table;
}

// The pointer leads into this table's own vector, so it must not outlive the table.
const Country* CountryTable::find(std::string_view code) const {
    const auto it =
        std::find_if(countries_.begin(), countries_.end(), [&](const Country& c) { return c.code == code; });
    return it == countries_.end() ? nullptr : &*it;
}

} // namespace engine
