#pragma once
// The folders that content comes from (scene files, rule files, pictures, sounds, tables),
// searched in order. Main sets them (`--content DIR` puts a folder first); nothing in the
// runtime or the game knows a path of its own.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Whether a name stays inside the content folders: relative, in segments of letters, digits,
// '_', '-' and '.', separated by '/', none of them empty, "." or "..". Scene names, included
// files and data files are such names, so that no file names a file elsewhere on disk.
bool isContentName(std::string_view name);

class ContentFolders {
  public:
    ContentFolders() = default;
    explicit ContentFolders(std::vector<std::string> dirs) : dirs_(std::move(dirs)) {}

    // The path of the first regular file by that name, or "" when no folder holds one.
    std::string find(std::string_view relative) const;
    const std::vector<std::string>& dirs() const { return dirs_; }
    // "a, b" for messages.
    std::string describe() const;

  private:
    std::vector<std::string> dirs_;
};

} // namespace engine
