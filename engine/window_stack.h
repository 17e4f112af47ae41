#pragma once
// The UI toolkit's window stack. A root object with a Window lies over the rest of its scene
// while it is shown on the canvas (active, its rectangle on the canvas: a slide window that has
// moved off is closed), the window shown last on top. A modal window dims what lies behind it
// and takes every press; an overlay (the no-connection bar) lies over every window and takes
// none. Nothing is moved: the stack is drawing and input order only, so the scene's positions
// and traces stay what they were.

#include <cstdint>
#include <vector>

#include "engine/component.h"

namespace engine {

class Object;

class Window : public Component {
  public:
    bool modal = true;    // dims what is behind it and takes every press
    bool framed = true;   // drawn with a frame around its card
    bool overlay = false; // over every window, never modal

    std::uint64_t openedAt() const { return openedAt_; } // 0 while closed

  private:
    friend class WindowStack;
    std::uint64_t openedAt_ = 0;
};

class WindowStack {
  public:
    void track(Window& w);
    void forget(const Component* c);
    // Follows what is shown: a window newly on the canvas goes on top. Once a frame (and after a
    // scene loads), with the runtime's object change and move counts: while both stand where they
    // stood at the last look, no window can have come or gone, and it looks at nothing. Allocates
    // nothing once its lists have grown to the scene's windows.
    void update(std::uint64_t objectChanges, std::uint64_t moves);
    // Whether the last look saw these counts: no window has come or gone since unseen. (A hook
    // of the GUI pass, after the frame's look, may show or hide what the next look follows.)
    bool followed(std::uint64_t objectChanges, std::uint64_t moves) const {
        return !stale_ && objectChanges == seenChanges_ && moves == seenMoves_;
    }
    // The open windows, lowest first: windows by the order they opened, then overlays.
    const std::vector<Window*>& open() const { return open_; }
    bool isOpen(const Object& root) const;
    // The root of the topmost modal window, or null.
    const Object* modalRoot() const;

  private:
    std::vector<Window*> all_; // creation order, which breaks ties
    std::vector<Window*> open_;
    std::uint64_t opened_ = 0;
    std::uint64_t seenChanges_ = 0, seenMoves_ = 0;
    bool stale_ = true; // a window came or went since the last look
};

} // namespace engine
