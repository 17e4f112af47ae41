#include "backends/sdl/sdl_app.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "backends/headless/driver.h"
#include "backends/headless/simulated_ads.h"
#include "backends/sdl/overlays.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/sdl_audio.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace backends {

namespace {

std::string sdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

} // namespace

struct SdlApp::Impl {
    engine::Runtime& rt;
    SdlOptions options;

    bool sdlUp = false, imageUp = false, ttfUp = false, audioInstalled = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Renderer> scene;

    Letterbox box;
    engine::Vec2 pointScale{1, 1}; // window points to output pixels
    bool closed = false;
    bool paused = false;
    bool stale = true; // what the window shows may be out of date (input, exposure, a new size)
    std::uint64_t presents = 0;
    int windowedWidth = 0, windowedHeight = 0; // the size to return to from full screen
    SimulatedAdView adView;

    // Which pointer plays: the mouse's left button or one finger at a time.
    bool mouseDown = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;

    Impl(engine::Runtime& r, const SdlOptions& o) : rt(r), options(o) {}
    ~Impl();
    void open();
    void updateSize();
    void setFullscreen(bool on);
    bool fullscreen() const { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

    bool pump(bool playerInput);
    void handle(const SDL_Event& e, bool playerInput);
    void draw();

    void press(engine::Vec2 windowPoint);
    void move(engine::Vec2 windowPoint);
    void release(engine::Vec2 windowPoint);

    engine::Vec2 mousePoint(int x, int y) const {
        return {static_cast<float>(x) * pointScale.x, static_cast<float>(y) * pointScale.y};
    }
    engine::Vec2 fingerPoint(float x, float y) const { return {x * box.window().x, y * box.window().y}; }
    Uint32 windowId() const { return SDL_GetWindowID(window); }
};

void SdlApp::Impl::open() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw SdlError(sdlError("cannot start the video system"));
    sdlUp = true;
    imageUp = (IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP) & IMG_INIT_PNG) != 0;
    if (options.decodersReady) options.decodersReady();
    if (TTF_Init() != 0) throw SdlError(sdlError("cannot start the font system"));
    ttfUp = true;

    engine::Vec2 canvas = rt.canvasSize();
    int w = options.windowWidth, h = options.windowHeight;
    if (w <= 0 || h <= 0) { // as tall as the display allows, in the canvas's shape
        SDL_Rect usable{0, 0, 720, 1280};
        SDL_GetDisplayUsableBounds(0, &usable);
        float fh = static_cast<float>(usable.h) * 0.9f;
        float fw = fh * canvas.x / canvas.y;
        if (fw > static_cast<float>(usable.w) * 0.9f) {
            fw = static_cast<float>(usable.w) * 0.9f;
            fh = fw * canvas.y / canvas.x;
        }
        w = std::max(1, static_cast<int>(fw));
        h = std::max(1, static_cast<int>(fh));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options.highDpi ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
    window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) throw SdlError(sdlError("cannot open a window"));
    // SDL tries the accelerated drivers first (SDL_RENDER_DRIVER picks one by name).
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) throw SdlError(sdlError("cannot draw into the window"));
    scene = std::make_unique<Renderer>(renderer, rt, options.fontPath, options.ads);

    if (options.audio)
        if (auto audio = SdlAudio::open(rt)) { // no device: the game runs silent
            rt.setAudio(std::move(audio));
            audioInstalled = true;
        }
    rt.device().fullscreenSwitch = [this] { setFullscreen(false); };
    updateSize();
}

SdlApp::Impl::~Impl() {
    if (options.decodersClosing) options.decodersClosing(); // before SDL and its decoders close
    rt.device().fullscreenSwitch = nullptr;
    if (audioInstalled) rt.setAudio(std::make_unique<engine::AudioOut>()); // the mixer closes while SDL is up
    scene.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (ttfUp) TTF_Quit();
    if (imageUp) IMG_Quit();
    if (sdlUp) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

void SdlApp::Impl::updateSize() {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_GetWindowSize(window, &ww, &wh);
    if (ow <= 0 || oh <= 0) return; // minimised
    engine::Vec2 output{static_cast<float>(ow), static_cast<float>(oh)};
    if (ww > 0 && wh > 0) pointScale = {output.x / static_cast<float>(ww), output.y / static_cast<float>(wh)};
    if (output == box.window() && box.canvas() == rt.canvasSize()) return;
    box = Letterbox(rt.canvasSize(), output);
    rt.device().screenSize = output;
}

void SdlApp::Impl::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (on) SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Without a window manager nobody gives the old size back, so ask for it.
    if (!on && windowedWidth > 0) SDL_SetWindowSize(window, windowedWidth, windowedHeight);
    updateSize();
}

// ---------------------------------------------------------------- events

bool SdlApp::Impl::pump(bool playerInput) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e, playerInput);
    updateSize();
    return !closed;
}

void SdlApp::Impl::handle(const SDL_Event& e, bool playerInput) {
    // Anything but a bare pointer move over the window may change what it shows.
    if (e.type != SDL_MOUSEMOTION || mouseDown) stale = true;
    switch (e.type) {
    case SDL_QUIT:
        closed = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateSize();
        // Minimising is the desktop's way of sending the app to the background.
        if (playerInput && e.window.event == SDL_WINDOWEVENT_MINIMIZED && !paused) {
            paused = true;
            rt.setPaused(true);
        }
        if (playerInput && e.window.event == SDL_WINDOWEVENT_RESTORED && paused) {
            paused = false;
            rt.setPaused(false);
        }
        break;
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F11) setFullscreen(!fullscreen());
        if (!playerInput) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
            e.key.keysym.sym == SDLK_AC_BACK)
            if (rt.device().android) rt.queueBackKey(); // desktop apps have no back key
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Touches arrive as finger events; SDL's mouse copies of them would tap twice.
        if (!playerInput || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown = true;
        press(mousePoint(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (playerInput && mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
            move(mousePoint(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (!playerInput || !mouseDown || e.button.which == SDL_TOUCH_MOUSEID ||
            e.button.button != SDL_BUTTON_LEFT)
            break;
        mouseDown = false;
        release(mousePoint(e.button.x, e.button.y));
        break;
    case SDL_MOUSEWHEEL:
        if (playerInput && e.wheel.which != SDL_TOUCH_MOUSEID)
            rt.ui().scroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY
                                                                       : e.wheel.preciseY);
        break;
    case SDL_FINGERDOWN:
        if (!playerInput || fingerDown) break; // one finger plays; others rest
        fingerDown = true;
        finger = e.tfinger.fingerId;
        press(fingerPoint(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        if (playerInput && fingerDown && e.tfinger.fingerId == finger)
            move(fingerPoint(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (!playerInput || !fingerDown || e.tfinger.fingerId != finger) break;
        fingerDown = false;
        release(fingerPoint(e.tfinger.x, e.tfinger.y));
        break;
    default:
        break;
    }
}

// Events become the UI toolkit's pointer input at canvas points; only the simulated ads,
// which this backend draws over the scene, hear presses first.
void SdlApp::Impl::press(engine::Vec2 at) {
    auto point = box.canvasPointAt(at);
    engine::Vec2 canvas = rt.canvasSize();
    if (point) scene->ripple(*point); // every tap shows where it landed, on a button or not
    if (options.ads) {
        options.ads->view(adView);
        if (!adView.fullScreen.empty()) { // a full-screen ad hears only its close button
            if (point && ad_layout::closeButton(canvas).contains(point->x, point->y)) options.ads->dismiss();
            return;
        }
        // A banner takes the presses on it, unless an open list is to be closed by them.
        if (point && !rt.ui().openDropdown() &&
            ((adView.topBanner && ad_layout::topBanner(canvas).contains(point->x, point->y)) ||
             (adView.bottomBanner && ad_layout::bottomBanner(canvas).contains(point->x, point->y))))
            return;
    }
    rt.ui().pointerDown(point.value_or(engine::Vec2{-1, -1})); // in the bars: off the canvas
}

void SdlApp::Impl::move(engine::Vec2 at) {
    rt.ui().pointerMove(box.toCanvas(at));
}

void SdlApp::Impl::release(engine::Vec2 at) {
    rt.ui().pointerUp(box.toCanvas(at));
}

void SdlApp::Impl::draw() {
    scene->draw(box);
}

// ---------------------------------------------------------------- SdlApp

SdlApp::SdlApp(engine::Runtime& rt, const SdlOptions& options) : impl_(std::make_unique<Impl>(rt, options)) {
    impl_->open();
}

SdlApp::~SdlApp() = default;

bool SdlApp::pumpEvents(bool playerInput) {
    return impl_->pump(playerInput);
}

bool SdlApp::step(bool playerInput) {
    if (!impl_->pump(playerInput) || impl_->rt.device().quitRequested()) return false;
    impl_->rt.frame();
    present();
    return !impl_->rt.device().quitRequested();
}

void SdlApp::draw() {
    impl_->draw();
}

void SdlApp::present() {
    impl_->draw();
    SDL_RenderPresent(impl_->renderer);
    ++impl_->presents;
}

std::uint64_t SdlApp::presents() const {
    return impl_->presents;
}

void SdlApp::adopt(std::unique_ptr<PicturesAhead> pictures) {
    impl_->scene->adopt(std::move(pictures));
}

Picture SdlApp::capture() {
    impl_->draw(); // read before presenting: afterwards the back buffer is undefined
    Picture p;
    p.width = static_cast<int>(impl_->box.window().x);
    p.height = static_cast<int>(impl_->box.window().y);
    p.rgba.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.width * 4) !=
        0)
        return {};
    return p;
}

void SdlApp::run() {
    // Frames run on a fixed step while anything moves; when nothing does, the loop sleeps
    // until an event or the next delayed call, and the frames it slept through, which would
    // have changed nothing, pass at once. It draws only after a frame, an event or a ripple.
    engine::Runtime& rt = impl_->rt;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double step = rt.deltaTime();
    Uint64 last = SDL_GetPerformanceCounter();
    double behind = 0;
    while (impl_->pump(true) && !rt.device().quitRequested()) {
        Uint64 now = SDL_GetPerformanceCounter();
        behind += static_cast<double>(now - last) / frequency;
        last = now;
        if (const double quiet = rt.quietFor(); quiet > step && behind >= step) {
            // Stop a frame short of what is due, so that it runs as a frame of its own.
            const double skippable = std::min(std::floor(behind / step), std::floor(quiet / step) - 1);
            if (skippable > 0) {
                rt.skipQuietFrames(static_cast<std::uint64_t>(skippable));
                behind -= skippable * step;
            }
        }
        behind = std::min(behind, 0.25); // no catching up after a stall
        bool ran = false;
        for (int n = 0; behind >= step && n < 8 && !rt.device().quitRequested(); ++n) {
            rt.frame();
            behind -= step;
            ran = true;
        }
        if (ran || impl_->stale || impl_->scene->animating()) {
            present();
            impl_->stale = false;
        }
        if (rt.device().quitRequested()) break;
        const double quiet = impl_->scene->animating() ? 0 : rt.quietFor();
        const double wait = std::max(step, quiet) - behind;
        if (quiet <= step) {
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
        } else if (std::isinf(quiet)) {
            SDL_WaitEvent(nullptr);
        } else {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(std::min(wait, 3600.0) * 1000)));
        }
    }
}

const Letterbox& SdlApp::letterbox() const {
    return impl_->box;
}
bool SdlApp::fullscreen() const {
    return impl_->fullscreen();
}
engine::Dropdown* SdlApp::openDropdown() const {
    return impl_->rt.ui().openDropdown();
}

void SdlApp::resize(int width, int height) {
    SDL_SetWindowSize(impl_->window, width, height);
    impl_->updateSize();
}

// ---------------------------------------------------------------- synthetic input

namespace {

// A left-button event at a window point, as the mouse would send it.
SDL_Event mouseButton(Uint32 type, Uint32 windowId, engine::Vec2 at, engine::Vec2 pointScale) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(at.x / pointScale.x);
    e.button.y = static_cast<Sint32>(at.y / pointScale.y);
    return e;
}

} // namespace

void SdlApp::postPress(engine::Vec2 at) {
    SDL_Event e = mouseButton(SDL_MOUSEBUTTONDOWN, impl_->windowId(), at, impl_->pointScale);
    SDL_PushEvent(&e);
}

void SdlApp::postRelease(engine::Vec2 at) {
    SDL_Event e = mouseButton(SDL_MOUSEBUTTONUP, impl_->windowId(), at, impl_->pointScale);
    SDL_PushEvent(&e);
}

void SdlApp::postMove(engine::Vec2 to) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = impl_->windowId();
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = static_cast<Sint32>(to.x / impl_->pointScale.x);
    e.motion.y = static_cast<Sint32>(to.y / impl_->pointScale.y);
    SDL_PushEvent(&e);
}

void SdlApp::postTouch(engine::Vec2 at) {
    engine::Vec2 size = impl_->box.window();
    for (Uint32 type : {Uint32{SDL_FINGERDOWN}, Uint32{SDL_FINGERUP}}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = at.x / size.x;
        e.tfinger.y = at.y / size.y;
        e.tfinger.pressure = 1;
        e.tfinger.windowID = impl_->windowId();
        SDL_PushEvent(&e);
        // SDL follows a real touch with a mouse copy of it; so does this one.
        SDL_Event copy{};
        copy.type = type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        copy.button.windowID = impl_->windowId();
        copy.button.which = SDL_TOUCH_MOUSEID;
        copy.button.button = SDL_BUTTON_LEFT;
        copy.button.state = type == SDL_FINGERDOWN ? SDL_PRESSED : SDL_RELEASED;
        copy.button.x = static_cast<Sint32>(at.x / impl_->pointScale.x);
        copy.button.y = static_cast<Sint32>(at.y / impl_->pointScale.y);
        SDL_PushEvent(&copy);
    }
}

void SdlApp::postMinimised(bool minimised) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = impl_->windowId();
    e.window.event = minimised ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&e);
}

void SdlApp::postWheel(float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = impl_->windowId();
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

void SdlApp::postKey(Key key) {
    SDL_Keycode code = key == Key::Escape ? SDLK_ESCAPE : key == Key::Backspace ? SDLK_BACKSPACE : SDLK_F11;
    for (Uint32 type : {Uint32{SDL_KEYDOWN}, Uint32{SDL_KEYUP}}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = impl_->windowId();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        SDL_PushEvent(&e);
    }
}

void SdlApp::postClose() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = impl_->windowId();
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}

// ---------------------------------------------------------------- pictures

Picture loadPicture(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    Picture p;
    p.width = rgba->w;
    p.height = rgba->h;
    p.rgba.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < p.height; ++y) {
        auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + p.width * 4, p.rgba.begin() + static_cast<std::ptrdiff_t>(y) * p.width * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return p;
}

bool savePng(const Picture& p, const std::string& path) {
    if (p.empty()) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p.rgba.data()), p.width,
                                                        p.height, 32, p.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// ---------------------------------------------------------------- the program

namespace {
constexpr const char* kNoDisplay =
    "escape-room: there is no display to open the game's window on. Play it from a desktop session, "
    "or under a virtual display (xvfb-run -a build/escape-room), or without a window "
    "(build/escape-room --headless --script FILE).";
}

int runSdl(engine::Runtime& rt, const SdlOptions& o) {
    // Without a display SDL falls back to drawing off screen: fine for a script or a screenshot,
    // but a player would wait for a window that never appears. Say so before SDL starts, whose
    // audio and session warnings would otherwise come first.
    const bool interactive = o.script.empty() && o.screenshot.empty() && o.frames < 0;
    const auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (interactive && unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        std::cerr << kNoDisplay << "\n";
        return 1;
    }
    // Opening the window and its renderer takes a while (the display's libraries load, the
    // renderer sets up); the first scene is read and built meanwhile, on a thread of its own,
    // which then decodes the pictures that fill its canvas. It starts once the video system and
    // the decoders are up: while a second thread runs, the C library locks each character it
    // reads from a file, and the video system's start reads its keyboard tables that way. The
    // window's opening changes nothing that thread reads; the scene goes live below.
    struct FirstScene {
        engine::Runtime::StagedScene scene;
        std::unique_ptr<PicturesAhead> pictures;
    };
    std::future<FirstScene> firstScene;
    SdlOptions options = o;
    if (!o.startScene.empty()) {
#ifdef __GLIBC__
        // One heap for both threads: the window's side then reuses what the scene's thread has
        // freed (its files' parse, a picture's first decoding), where a heap for each would keep
        // it apart and have the window touch fresh memory, which costs more than the locking.
        mallopt(M_ARENA_MAX, 1);
#endif
        options.decodersReady = [&firstScene, &rt, name = o.startScene] {
            firstScene = std::async(std::launch::async, [&rt, name] {
                FirstScene first{rt.stageScene(name), nullptr};
                first.pictures = PicturesAhead::decode(rt, first.scene.staged.objects);
                return first;
            });
        };
        options.decodersClosing = [&firstScene] {
            if (firstScene.valid()) firstScene.wait();
        };
    }
    std::unique_ptr<SdlApp> app;
    try {
        app = std::make_unique<SdlApp>(rt, options);
    } catch (const SdlError& e) {
        std::cerr << "escape-room: " << e.what() << " (--headless runs without a window)\n";
        return 1;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (interactive && driver && unset("SDL_VIDEODRIVER") &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::cerr << kNoDisplay << "\n";
        return 1;
    }
    if (firstScene.valid())
        if (int failed = loadStartScene([&] {
                FirstScene first = firstScene.get();
                rt.loadScene(std::move(first.scene));
                app->adopt(std::move(first.pictures));
            }))
            return failed;
    // A script may wait before its first frame, so the scene shows now; otherwise the first of
    // --frames, or the loop, draws it at once, and a picture drawn twice costs the start a frame.
    if (!o.script.empty() || o.frames == 0) app->present();

    if (!o.script.empty()) {
        auto afterFrame = [&] {
            if (!app->pumpEvents(false)) rt.device().quit(); // the window closed mid-script
            app->present();
        };
        auto screenshot = [&](const std::string& path) { return savePng(app->capture(), path); };
        auto result = runScriptFile(rt, o.script, std::cout, {afterFrame, o.ads, screenshot});
        if (result.exitCode) {
            std::cerr << result.error << "\n";
            return result.exitCode;
        }
    }

    long frames = o.frames;
    if (frames < 0 && !o.screenshot.empty() && o.script.empty()) frames = 1; // something to show
    for (long i = 0; i < frames; ++i)
        if (!app->step(false)) break;

    if (!o.screenshot.empty()) {
        if (!savePng(app->capture(), o.screenshot)) {
            std::cerr << "escape-room: cannot write the screenshot " << o.screenshot << ": " << SDL_GetError()
                      << "\n";
            return 1;
        }
        return 0;
    }
    if (o.frames >= 0) return 0;
    if (!rt.device().quitRequested()) app->run();
    return 0;
}

} // namespace backends
