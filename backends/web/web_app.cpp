#include "backends/web/web_app.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/runtime.h"

// ---------------------------------------------------------------- the page's side

// clang-format off
EM_JS(char*, escape_storage_get, (const char* key), {
    let value = null;
    try { value = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { value = null; }
    if (value === null) return 0;
    const bytes = lengthBytesUTF8(value) + 1;
    const out = _malloc(bytes);
    stringToUTF8(value, out, bytes);
    return out;
});

EM_JS(int, escape_storage_has_storage, (), {
    try { return window.localStorage ? 1 : 0; } catch (e) { return 0; }
});

EM_JS(int, escape_storage_set, (const char* key, const char* value), {
    try { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); return 1; }
    catch (e) { return 0; } // full, or storage refused
});

EM_JS(void, escape_storage_remove, (const char* key), {
    try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});

EM_JS(int, escape_storage_exists, (const char* key), {
    try { return window.localStorage.getItem(UTF8ToString(key)) === null ? 0 : 1; } catch (e) { return 0; }
});

EM_JS(void, escape_open_url, (const char* address), {
    window.open(UTF8ToString(address), "_blank", "noopener");
});

EM_JS(void, escape_exit_fullscreen, (), {
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});
});

// The browser's back button stands for the device's back key: one extra history entry is kept
// in front of the game, and going back from it comes back here as a key press.
EM_JS(void, escape_trap_back_button, (void* runtime), {
    history.pushState({escapeRoom: true}, "");
    window.addEventListener("popstate", () => {
        history.pushState({escapeRoom: true}, "");
        Module._escape_web_back(runtime);
    });
});

EM_JS(void, escape_game_ended, (), {
    if (Module.onGameEnded) Module.onGameEnded();
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void escape_web_back(void* runtime) {
    auto& rt = *static_cast<engine::Runtime*>(runtime);
    if (rt.device().android) rt.queueBackKey();
}

namespace backends {

// ---------------------------------------------------------------- saves

std::optional<std::string> BrowserPrefs::read() {
    if (!escape_storage_has_storage()) throw std::runtime_error("the browser keeps no storage for this page");
    std::unique_ptr<char, decltype(&std::free)> value(escape_storage_get(key_.c_str()), &std::free);
    if (!value) return std::nullopt;
    return std::string(value.get());
}

bool BrowserPrefs::replace(const std::string& contents) {
    return escape_storage_set(key_.c_str(), contents.c_str()) != 0;
}

std::string BrowserPrefs::moveAside() {
    std::unique_ptr<char, decltype(&std::free)> value(escape_storage_get(key_.c_str()), &std::free);
    std::string aside;
    for (int n = 1; n < 1000; ++n) {
        aside = key_ + ".unreadable-" + std::to_string(n);
        if (!escape_storage_exists(aside.c_str())) break;
    }
    if (value && !escape_storage_set(aside.c_str(), value.get())) return {};
    escape_storage_remove(key_.c_str());
    return aside;
}

// ---------------------------------------------------------------- the loop

namespace {

struct WebLoop {
    engine::Runtime& rt;
    SdlApp& app;
    double last = 0;   // milliseconds
    double behind = 0; // seconds of game time owed
};

// One animation frame: as many fixed steps as the time since the last one asks for, as the
// desktop loop does, then one draw.
void frame(void* arg) {
    auto& loop = *static_cast<WebLoop*>(arg);
    engine::Runtime& rt = loop.rt;
    double now = emscripten_get_now();
    loop.behind = std::min(loop.behind + (now - loop.last) / 1000.0, 0.25); // no catching up after a stall
    loop.last = now;
    bool running = loop.app.pumpEvents(true) && !rt.device().quitRequested();
    const double step = rt.deltaTime();
    for (int n = 0; running && loop.behind >= step && n < 8; ++n) {
        rt.frame();
        loop.behind -= step;
        running = !rt.device().quitRequested();
    }
    if (!running) {
        emscripten_cancel_main_loop();
        escape_exit_fullscreen();
        escape_game_ended();
        return;
    }
    loop.app.present();
}

} // namespace

int runWeb(engine::Runtime& rt, const SdlOptions& options) {
    rt.device().urlOpener = [](const std::string& address) { escape_open_url(address.c_str()); };
    std::unique_ptr<SdlApp> app;
    try {
        app = std::make_unique<SdlApp>(rt, options);
    } catch (const SdlError& e) {
        std::cerr << "escape-room: " << e.what() << "\n";
        return 1;
    }
    // The page owns full screen: it entered it from a tap, so it leaves it too.
    rt.device().fullscreenSwitch = [] { escape_exit_fullscreen(); };
    if (rt.device().android) escape_trap_back_button(&rt);
    if (!options.startScene.empty()) {
        try {
            rt.loadScene(options.startScene);
        } catch (const engine::SceneError& e) {
            std::cerr << e.what() << "\n";
            return 2;
        }
    }
    app->present();
    WebLoop loop{rt, *app, emscripten_get_now(), 0};
    // Throws to the browser and never comes back: this frame, and the caller's, stay as they are.
    emscripten_set_main_loop_arg(frame, &loop, 0, true);
    return 0;
}

} // namespace backends
