#pragma once
// The headless driver: runs a script of commands against the runtime, one a line, and
// prints the trace. This is the project's automation interface; keep it stable.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Runtime;
}

namespace backends {

class SimulatedAdNetwork;

struct ScriptResult {
    int exitCode = 0; // 0 done (or the game quit), 2 a bad script line
    std::string error;
};

// What a script works with besides the runtime.
struct ScriptServices {
    using Screenshot = std::function<bool(const std::string& path)>;
    ScriptServices(std::function<void()> afterFrame = {}, SimulatedAdNetwork* ads = nullptr,
                   Screenshot screenshot = {})
        : afterFrame(std::move(afterFrame)), ads(ads), screenshot(std::move(screenshot)) {}

    std::function<void()> afterFrame;  // called after every frame the script runs (a window draws there)
    SimulatedAdNetwork* ads = nullptr; // what the `ads` commands set; without it they are refused
    // Writes what the window shows as a PNG; returns false when it cannot. Without it (no
    // window) the `screenshot` command is refused.
    Screenshot screenshot;
};

// Runs the script; prints trace and `state` lines to `out`.
ScriptResult runScript(engine::Runtime& rt, std::istream& script, std::ostream& out, const std::string& name,
                       const ScriptServices& services = {});

// Checks every line of a script (its bytes, length, verb and word count) without running it:
// the first bad line as "NAME:LINE: message", or nothing.
std::optional<std::string> checkScript(std::istream& script, const std::string& name);

// Runs the script at `path` ("-" reads standard input); a file that cannot be opened is
// exit code 2 with a message naming it.
ScriptResult runScriptFile(engine::Runtime& rt, const std::string& path, std::ostream& out,
                           const ScriptServices& services = {});

// Loads the scene a run starts in through `load`, which reads it (and may make it live): a
// scene that cannot be read is exit code 2, its "FILE:LINE: message" printed on standard error.
// 0 once it is loaded.
int loadStartScene(const std::function<void()>& load);

// Applies one device setting as the command line and the script spell it
// ("net" "none", "platform" "android", ...). Returns false for an unknown value.
bool applyDeviceSetting(engine::Runtime& rt, const std::string& key, const std::string& value);

// The indexes that are on in a flag set ("flags", "consent"), lowest first, as the `state` line
// lists them; none when the build has no such set.
std::vector<int> flagsOn(engine::Runtime& rt, std::string_view set);

} // namespace backends
