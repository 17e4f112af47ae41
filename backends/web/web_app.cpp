#include "backends/web/web_app.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "backends/headless/driver.h"
#include "engine/object.h"
#include "engine/registry.h"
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

// A hidden page is the phone's "app in the background": the game hears of it at once, since a
// hidden page gets no frames to read events in.
EM_JS(void, escape_watch_visibility, (void* runtime), {
    document.addEventListener("visibilitychange", () => {
        Module._escape_web_visibility(runtime, document.hidden ? 1 : 0);
    });
});

EM_JS(void, escape_game_ended, (), {
    if (Module.onGameEnded) Module.onGameEnded();
});

// What a test in the page may ask: Module.probe(["NAME", ...]) answers with the scene, the
// flags and where the named objects are, in canvas-element pixels (see escape_web_probe).
EM_JS(void, escape_offer_probe, (void* loop), {
    Module.probe = (names) => {
        const text = (names || []).join("\n");
        const bytes = lengthBytesUTF8(text) + 1;
        const arg = _malloc(bytes);
        stringToUTF8(text, arg, bytes);
        const answer = UTF8ToString(Module._escape_web_probe(loop, arg));
        _free(arg);
        return JSON.parse(answer);
    };
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void escape_web_back(void* runtime) {
    auto& rt = *static_cast<engine::Runtime*>(runtime);
    if (rt.device().android) rt.queueBackKey();
}

extern "C" EMSCRIPTEN_KEEPALIVE void escape_web_visibility(void* runtime, int hidden) {
    auto& rt = *static_cast<engine::Runtime*>(runtime);
    rt.setPaused(hidden != 0);
}

namespace backends {

namespace {

struct WebLoop {
    std::unique_ptr<engine::Registry> registry; // what the runtime was built on, so it goes last
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<SdlApp> app;
    double last = 0;   // milliseconds
    double behind = 0; // seconds of game time owed
    std::string probe; // the last answer to the page's probe
};

} // namespace

// ---------------------------------------------------------------- saves

std::optional<std::string> BrowserPrefs::read() {
    if (!escape_storage_has_storage()) throw std::runtime_error("the browser keeps no storage for this page");
    std::unique_ptr<char, decltype(&std::free)> value(escape_storage_get(key_.c_str()), &std::free);
    if (!value) return std::nullopt;
    return std::string(value.get());
}

engine::PrefsFile::Written BrowserPrefs::replace(const std::string& contents) {
    if (escape_storage_set(key_.c_str(), contents.c_str()) != 0) return {};
    return {"the browser refused to store " + key_ + " (storage full or off)"};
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

// One animation frame: as many fixed steps as the time since the last one asks for, as the
// desktop loop does, then one draw.
void frame(void* arg) {
    auto& loop = *static_cast<WebLoop*>(arg);
    engine::Runtime& rt = *loop.rt;
    double now = emscripten_get_now();
    loop.behind = std::min(loop.behind + (now - loop.last) / 1000.0, 0.25); // no catching up after a stall
    loop.last = now;
    bool running = loop.app->pumpEvents(true) && !rt.device().quitRequested();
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
    loop.app->present();
}

} // namespace

int runWeb(std::unique_ptr<engine::Registry> registry, std::unique_ptr<engine::Runtime> runtime,
           const SdlOptions& options) {
    engine::Runtime& rt = *runtime;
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
    if (!options.startScene.empty())
        if (int failed = loadStartScene([&] { rt.loadScene(options.startScene); })) return failed;
    // The page's listeners hold the runtime from here on: only once nothing can fail.
    if (rt.device().android) escape_trap_back_button(&rt);
    escape_watch_visibility(&rt);
    app->present();
    // The browser calls the loop long after main has returned, so the loop owns the runtime and
    // the window, on the heap, for as long as the page is open. Nothing is left on main's stack,
    // so the call returns instead of unwinding it.
    auto loop = std::make_unique<WebLoop>(
        WebLoop{std::move(registry), std::move(runtime), std::move(app), emscripten_get_now(), 0, {}});
    escape_offer_probe(loop.get());
    emscripten_set_main_loop_arg(frame, loop.release(), 0, false);
    return 0;
}

} // namespace backends

// The scene, the game and consent flags, and for each name (one a line) whether that object
// shows and the rectangle it covers in the canvas element's pixels (null when there is none).
extern "C" EMSCRIPTEN_KEEPALIVE const char* escape_web_probe(void* loopArg, const char* names) {
    auto& loop = *static_cast<backends::WebLoop*>(loopArg);
    engine::Runtime& rt = *loop.rt;
    nlohmann::json j;
    j["scene"] = rt.sceneName();
    j["flags"] = backends::flagsOn(rt, "flags");
    j["consent"] = backends::flagsOn(rt, "consent");
    const backends::Letterbox& box = loop.app->letterbox();
    j["window"] = {{"w", box.window().x}, {"h", box.window().y}};
    auto objects = nlohmann::json::object();
    std::string_view rest = names;
    while (!rest.empty()) {
        auto cut = rest.find('\n');
        std::string name(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        if (name.empty()) continue;
        engine::Object* o = rt.find(name);
        if (!o) {
            objects[name] = nullptr;
            continue;
        }
        engine::Rect r = box.toWindow(o->canvasRect());
        objects[name] = {{"visible", o->activeInHierarchy()}, {"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
    }
    j["objects"] = objects;
    loop.probe = j.dump();
    return loop.probe.c_str();
}
