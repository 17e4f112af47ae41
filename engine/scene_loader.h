#pragma once
// Reads one scene file (TOML) into objects and components, checking every name against the
// registry before anything is handed to the runtime.
//
//   [[object]]
//   name = "StartButton"          # unique in the file
//   parent = "Canvas"             # optional: another object of the file
//   active = true                 # optional
//   position = [0, 400]           # optional: x, y (, z) relative to the parent's centre
//   size = [600, 200]             # optional: the UI rectangle
//   [[object.component]]
//   type = "Button"
//   onTap = ["MovesTitle.NewScene"]

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class Runtime;

class SceneLoader {
  public:
    explicit SceneLoader(Runtime& rt) : rt_(rt) {}
    struct Staged {
        std::vector<std::unique_ptr<Object>> objects; // in file order, fields assigned, no hooks run
    };
    // Throws SceneError naming file, line and the bad name.
    Staged load(const std::string& path);
    Staged loadText(const std::string& text, const std::string& fileName);

  private:
    Runtime& rt_;
};

} // namespace engine
