#pragma once
// The desktop front end: a resizable window showing the portrait canvas letterboxed, mouse
// and touch as taps, F11 for full screen, audio through SDL2_mixer, and the main loop.
// Nothing here exposes SDL, so callers and tests stay free of its headers.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/sdl/letterbox.h"
#include "engine/types.h"

namespace engine {
class Runtime;
class Dropdown;
} // namespace engine

namespace backends {

class SimulatedAdNetwork;
class PicturesAhead;

struct SdlOptions {
    std::string startScene; // loaded first; empty keeps whatever the runtime holds
    std::string script;     // driver commands run between frames ("-" reads standard input)
    std::string screenshot; // PNG of the window after the script or the frames; then the run ends
    long frames = -1;       // run this many frames (after the script), then end
    int windowWidth = 0;    // 0 x 0: as large as fits the display
    int windowHeight = 0;
    std::string title = "escape-room";
    std::string fontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    bool audio = true;
    SimulatedAdNetwork* ads = nullptr; // drawn over the scene, closed by its button; none: no ads drawn
    bool highDpi = false;              // draw at the display's own pixel density (a phone's browser)
    // Called once the video system and the picture decoders are set up, before the window
    // opens: from then on pictures may be decoded on another thread (PicturesAhead) while the
    // window opens. Before the decoders close, decodersClosing waits for that thread.
    std::function<void()> decodersReady, decodersClosing;
};

class SdlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// RGBA pixels, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    struct Pixel {
        int r, g, b, a;
    };
    Pixel at(int x, int y) const {
        auto i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    bool empty() const { return rgba.empty(); }
};

// Reads a picture file (PNG); empty when it cannot be read.
Picture loadPicture(const std::string& path);
bool savePng(const Picture& picture, const std::string& path);

class SdlApp {
  public:
    // Opens the window (and the audio device, when there is one). Throws SdlError when no
    // window can be opened.
    SdlApp(engine::Runtime& rt, const SdlOptions& options);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Handles waiting events, runs one frame, draws and shows it. False once the game is to
    // end (the window closed, or the game quit). Without player input only window events count,
    // so a scripted run stays repeatable.
    bool step(bool playerInput = true);
    // Handles waiting events without running a frame; false once the window closed.
    bool pumpEvents(bool playerInput = true);
    // Draws the current state and shows it.
    void present();
    // Draws the current state into the back buffer only.
    void draw();
    // Draws the current state and reads back what the window shows.
    Picture capture();
    // The interactive loop: a frame every 1/60 s of real time while anything moves, asleep
    // until an event or the next delayed call while nothing does, until the game ends.
    void run();
    // How many times the window has been drawn and shown.
    std::uint64_t presents() const;
    // Pictures decoded on another thread for the next frame to take (renderer.h).
    void adopt(std::unique_ptr<PicturesAhead> pictures);

    const Letterbox& letterbox() const;
    bool fullscreen() const;
    void resize(int width, int height);
    engine::Dropdown* openDropdown() const; // the dropdown whose list is open, if any

    // Input as the system delivers it, through SDL's own event queue, in window pixels.
    enum class Key { Escape, Backspace, F11 };
    void postPress(engine::Vec2 at);
    void postMove(engine::Vec2 to);
    void postRelease(engine::Vec2 at);
    void postClick(engine::Vec2 at) {
        postPress(at);
        postRelease(at);
    }
    void postTouch(engine::Vec2 at);    // one finger down and up
    void postMinimised(bool minimised); // the desktop's "to the background" and back
    void postWheel(float notches);      // positive: away from the player
    void postKey(Key key);
    void postClose();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs the game in a window as the options say; returns the process exit code.
int runSdl(engine::Runtime& rt, const SdlOptions& options);

} // namespace backends
