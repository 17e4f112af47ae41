// escape-room: the game's entry point. With --headless it runs a script through the
// headless driver; otherwise it opens the desktop window.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/driver.h"
#include "backends/headless/simulated_ads.h"
#include "backends/posix/posix_platform.h"
#include "core/game.h"
#include "demo/demo_timer.h"
#include "engine/content.h"
#include "engine/registry.h"
#include "engine/runtime.h"

#ifdef ESCAPE_HAS_WEB
#include "backends/web/web_app.h"
#elif defined(ESCAPE_HAS_SDL)
#include "backends/sdl/sdl_app.h"
#endif

namespace {

const char* kUsage = R"(usage: escape-room [options]
  --headless            run without a window (needs --script)
  --script FILE         run the commands in FILE ('-' reads standard input)
  --prefs FILE          preference file (headless default: memory only)
  --scene NAME          scene to start in (default: splash; headless: none)
  --content DIR         look for scenes, rules, pictures and sounds in DIR first (repeatable)
  --net none|mobile|local, --language NAME, --model TEXT, --platform android|desktop
  --screenshot FILE     desktop: write the window as PNG after the script or --frames
  --frames N            desktop: run N frames, then stop
)";

// The command line as parsed. An empty string means the option was not given, and defaults are
// chosen later because they differ between headless, desktop and browser.
struct Options {
    bool headless = false;
    std::string script, prefs, scene, screenshot;
    std::vector<std::string> content; // searched before this tree's content and generated assets
    long frames = -1;
    // Setting and value pairs such as "net" and "mobile", applied in command-line order, so the
    // last of a repeated setting stands.
    std::vector<std::pair<std::string, std::string>> device;
};

// Fills o from the arguments. False means an unknown option, a missing value or an unusable frame
// count, and the caller then prints the usage; fields set before that point stay set.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. The argument is taken whatever it looks like: "--script --headless" makes
        // "--headless" the file name.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--prefs") {
            if (!value(o.prefs)) return false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--content") {
            if (!value(v)) return false;
            o.content.push_back(v);
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // stol throws on text that does not start with a number and on one too large for a
            // long; both count as a bad command line.
            try {
                o.frames = std::stol(v);
            } catch (...) {
                return false;
            }
        } else if (a == "--net" || a == "--language" || a == "--model" || a == "--platform") {
            if (!value(v)) return false;
            // Drops the two dashes, so "--net mobile" is stored under the key "net" that
            // applyDeviceSetting and the script verbs use. The value itself is checked only when
            // it is applied.
            o.device.emplace_back(a.substr(2), v);
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else
            return false;
    }
    return true;
}

// Loads the start scene if one is named, then runs the script; the result is the process exit
// code. Without --scene the script begins with no scene and has to load the one it needs.
int runHeadless(engine::Runtime& rt, backends::SimulatedAdNetwork& ads, const Options& o) {
    if (!o.scene.empty())
        if (int failed = backends::loadStartScene([&] { rt.loadScene(o.scene); })) return failed;
    // No frame hook and no screenshot function are passed, so the script's screenshot command is
    // refused.
    auto result = backends::runScriptFile(rt, o.script, std::cout, {nullptr, &ads});
    if (result.exitCode) std::cerr << result.error << "\n";
    return result.exitCode;
}

} // namespace

int run(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o) || (o.headless && o.script.empty())) {
        std::cerr << kUsage;
        return 2;
    }
    std::vector<std::string> folders = o.content;
    // Folders from --content stay in front of the built-in ones, because the order of the list is
    // the order of the search.
    folders.insert(folders.end(), {ESCAPE_GENERATED_DIR, ESCAPE_CONTENT_DIR});
    engine::ContentFolders content(folders);

    // On the heap: in the browser the page's loop takes both over and keeps them after main
    // has returned.
    auto registry = std::make_unique<engine::Registry>();
    try {
        game::registerGame(*registry, content); // reads the room's rule tables
        demo::registerDemoTypes(*registry);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    engine::RuntimeConfig config;
    config.contentDirs = content.dirs();
    // Built from *registry and declared after it, so that on a normal return the runtime is
    // destroyed first.
    auto rt = std::make_unique<engine::Runtime>(*registry, config);
    // The services every run gets; the window adds its audio, display and browser below.
    backends::SimulatedAdNetwork& ads = backends::installSimulatedAds(*rt);
    // Applied before any scene is loaded, so the first scene already sees the chosen device.
    for (auto& [k, v] : o.device)
        if (!backends::applyDeviceSetting(*rt, k, v)) {
            std::cerr << "escape-room: unknown " << k << " '" << v << "'\n";
            return 2;
        }

    if (o.headless) {
        // Attached before the preference file, so a message about that file is printed too.
        // Standard output carries the whole trace.
        rt->trace().attach([](std::string_view line) { std::cout << line << '\n'; });
        if (!o.prefs.empty())
            if (auto err = rt->prefs().attach(std::make_unique<backends::PosixPrefsFile>(o.prefs)))
                rt->log(*err);
        return runHeadless(*rt, ads, o);
    }

    // With a window only log lines are printed, to standard error and without their prefix: "log
    // no file" comes out as "no file".
    rt->trace().attach([](std::string_view line) {
        if (line.rfind("log ", 0) == 0) std::cerr << line.substr(4) << '\n';
    });
#ifdef ESCAPE_HAS_WEB
    if (auto err = rt->prefs().attach(std::make_unique<backends::BrowserPrefs>("escape-room/prefs.txt")))
        rt->log(*err);
    backends::SdlOptions web;
    web.startScene = o.scene.empty() ? "splash" : o.scene;
    web.fontPath = ESCAPE_WEB_FONT;
    web.highDpi = true;
    web.ads = &ads;
    return backends::runWeb(std::move(registry), std::move(rt), web);
#else
    std::string prefs = o.prefs.empty() ? backends::userDataDir() + "/prefs.txt" : o.prefs;
    if (auto err = rt->prefs().attach(std::make_unique<backends::PosixPrefsFile>(prefs))) rt->log(*err);
    rt->device().urlOpener = backends::openInBrowser;
#endif
#if defined(ESCAPE_HAS_SDL) && !defined(ESCAPE_HAS_WEB)
    backends::SdlOptions sdl;
    sdl.startScene = o.scene.empty() ? "splash" : o.scene;
    sdl.script = o.script;
    sdl.screenshot = o.screenshot;
    sdl.frames = o.frames;
    sdl.ads = &ads;
    return backends::runSdl(*rt, sdl);
#elif !defined(ESCAPE_HAS_WEB)
    std::cerr << "escape-room: built without the desktop window; use --headless --script FILE\n";
    return 2;
#endif
}

// Whatever escapes a run ends it with a message, and the trace printed so far is kept.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const engine::HandlerAbort&) {
        std::cout.flush();
        std::cerr << "escape-room: a handler needed something the scene does not have (see the log)\n";
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "escape-room: " << e.what() << "\n";
    }
    // Reached from both handlers above; a run that returns normally has given its own code.
    return 2;
}
