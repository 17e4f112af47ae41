#pragma once
// A game runtime as the app builds it (every layer registered), driven with the headless
// driver's script language. It keeps every trace line; it can attach a preference file (two
// sessions over one file are two starts of the app) and put scene folders of its own ahead of
// the content folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/driver.h"
#include "backends/headless/simulated_ads.h"
#include "backends/posix/posix_platform.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "tests/common/content.h"
#include "tests/common/files.h"
#include "tests/common/game_setup.h"
#include "tests/common/lookup.h"

namespace scenestest {

using Lines = std::vector<std::string>;

using testsupport::readFile;
using testsupport::TempDir;

// The room's menus stand in for the whole room scene, so that flows through "room1" do not
// depend on the rest of the room.
inline void writeRoomStandIn(const TempDir& dir) {
    dir.write("room1.toml", readFile(ESCAPE_CONTENT_DIR "/parts/room1_menus.toml"));
}

struct SessionOptions {
    std::vector<std::string> sceneDirs; // searched before the game's own folders
    std::string prefsPath;              // empty: preferences in memory only
    float frameTime = 1.0f / 60.0f;
};

inline engine::RuntimeConfig configFor(const SessionOptions& o) {
    engine::RuntimeConfig c;
    c.contentDirs = o.sceneDirs;
    c.contentDirs.push_back(ESCAPE_GENERATED_DIR);
    c.contentDirs.push_back(ESCAPE_CONTENT_DIR);
    c.frameTime = o.frameTime;
    return c;
}

class Session {
  public:
    explicit Session(const SessionOptions& o = {})
        : rt(testsupport::registerGameTypes(registry), configFor(o)), ads(backends::installSimulatedAds(rt)) {
        rt.trace().attach([this](std::string_view line) { lines.emplace_back(line); });
        if (!o.prefsPath.empty())
            if (auto err = rt.prefs().attach(std::make_unique<backends::PosixPrefsFile>(o.prefsPath)))
                rt.log(*err);
    }

    engine::Registry registry;
    engine::Runtime rt;
    backends::SimulatedAdNetwork& ads; // as the app does
    Lines lines;

    // Runs driver commands, one a line; a bad line fails the test. Returns the trace lines
    // that the commands produced.
    Lines run(std::string_view script) {
        const std::size_t from = lines.size();
        std::istringstream in{std::string(script)};
        std::ostringstream out;
        auto result = backends::runScript(rt, in, out, "session", {nullptr, &ads});
        EXPECT_EQ(result.exitCode, 0) << result.error;
        return Lines(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
    }

    engine::Object* find(std::string_view name) const { return rt.find(name); }
    engine::Object& object(std::string_view name) const { return testsupport::objectNamed(rt, name); }
    template <class T> T& component(std::string_view objectName) const {
        return testsupport::componentOn<T>(rt, objectName);
    }
    bool flag(int n) { return registry.flagSet("flags")->get(rt, n); }
    bool consent(int n) { return registry.flagSet("consent")->get(rt, n); }
};

inline bool contains(const Lines& lines, std::string_view line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline std::size_t count(const Lines& lines, std::string_view line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// The lines that start with one of the prefixes, in order.
inline Lines only(const Lines& lines, std::initializer_list<std::string_view> prefixes) {
    Lines out;
    for (auto& l : lines)
        for (auto p : prefixes)
            if (l.rfind(p, 0) == 0) {
                out.push_back(l);
                break;
            }
    return out;
}

} // namespace scenestest
