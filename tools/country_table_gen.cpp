// Writes the country table (code TAB display name TAB flag picture) from Debian's ISO 3166-1 data.
//
// usage: escape-country-table ISO_3166-1.json OUT.tsv
//
// Display names are the database's short names with one leading space; the few rows below replace
// a database name where the game needs its own wording.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct NameOverride {
    std::string_view code;
    std::string_view name;
    std::string_view reason;
};

// The consent check compares display names letter for letter, so these must not drift with the database.
constexpr NameOverride kNameOverrides[] = {
    {"GB", "United Kingdom of Great Britain",
     "the consent list's wording; the database says \"United Kingdom\""},
    {"CZ", "Czech Republic", "the game's wording; the database says \"Czechia\""},
    {"NL", "Netherlands", "on the consent list; newer databases say \"Netherlands, Kingdom of the\""},
};

struct Row {
    std::string code;
    std::string name;
};

bool isAlpha2(const std::string& code) {
    return code.size() == 2 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A name goes into one tab-separated field after exactly one space, so it may not bring its own.
bool isPlainName(const std::string& name) {
    return !name.empty() && name.front() != ' ' && name.back() != ' ' &&
           name.find_first_of("\t\r\n") == std::string::npos;
}

std::vector<Row> readRows(const std::filesystem::path& isoPath) {
    std::ifstream in(isoPath);
    if (!in) throw std::runtime_error("cannot open " + isoPath.string());
    const nlohmann::json doc = nlohmann::json::parse(in);
    const nlohmann::json& entries = doc.at("3166-1");

    std::map<std::string, std::string> names; // sorted by code, duplicates caught below
    for (const nlohmann::json& entry : entries) {
        const std::string code = entry.at("alpha_2").get<std::string>();
        const std::string name = entry.at("name").get<std::string>();
        if (!isAlpha2(code)) throw std::runtime_error("not a two-letter code: \"" + code + "\"");
        if (!names.emplace(code, name).second) throw std::runtime_error("code listed twice: " + code);
    }

    for (const NameOverride& fix : kNameOverrides) {
        auto it = names.find(std::string(fix.code));
        if (it == names.end()) throw std::runtime_error("override for unknown code " + std::string(fix.code));
        it->second = fix.name;
    }

    std::vector<Row> rows;
    for (auto& [code, name] : names) {
        if (!isPlainName(name)) throw std::runtime_error("unusable name for " + code + ": \"" + name + "\"");
        rows.push_back({code, name});
    }
    return rows;
}

// Written beside the target and renamed, so a failed run never leaves a half table that looks current.
void writeTable(const std::vector<Row>& rows, const std::filesystem::path& outPath) {
    std::filesystem::create_directories(outPath.parent_path());
    std::filesystem::path tmpPath = outPath;
    tmpPath += ".tmp";
    {
        std::ofstream out(tmpPath, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + tmpPath.string());
        for (const Row& row : rows)
            out << row.code << "\t " << row.name << "\tflags/" << row.code << ".png\n";
        out.flush();
        if (!out) throw std::runtime_error("cannot write " + tmpPath.string());
    }
    std::filesystem::rename(tmpPath, outPath);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ISO_3166-1.json OUT.tsv\n", argv[0]);
        return 2;
    }
    try {
        writeTable(readRows(argv[1]), argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escape-country-table: %s\n", e.what());
        return 1;
    }
    return 0;
}
