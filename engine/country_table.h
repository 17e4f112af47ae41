#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One row of the country table: ISO 3166-1 alpha-2 code, display name, flag picture path.
struct Country {
    std::string code;
    std::string name;
    std::string flagPicture; // resolved against the folder of the table file
};

// The countries in table order, read from a tab-separated file of code, name and flag picture
// (the picture's path relative to the file's folder).
class CountryTable {
  public:
    // Throws std::runtime_error naming the file, and the line for a malformed one.
    static CountryTable load(const std::string& tsvPath);

    const std::vector<Country>& entries() const { return countries_; }
    std::size_t size() const { return countries_.size(); }

    // The row for a code, or nullptr when the table has none.
    const Country* find(std::string_view code) const;

  private:
    std::vector<Country> countries_;
};

// The table the build generates, by its name in the content folders.
inline constexpr const char* kCountryTableFile = "countries.tsv";

} // namespace engine
