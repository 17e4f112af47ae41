#pragma once
// How the portrait canvas sits in a window of any shape: scaled as large as fits, centred,
// with bars on the two sides that are left over. Pure arithmetic, so it is testable alone.

#include <optional>

#include "engine/types.h"

namespace backends {

class Letterbox {
  public:
    Letterbox() = default;
    Letterbox(engine::Vec2 canvas, engine::Vec2 window);

    float scale() const { return scale_; }
    engine::Vec2 window() const { return window_; }
    engine::Vec2 canvas() const { return canvas_; }
    // Where the canvas lies in the window, in window pixels.
    engine::Rect area() const { return area_; }

    engine::Rect toWindow(engine::Rect canvasRect) const;
    engine::Vec2 toWindow(engine::Vec2 canvasPoint) const;
    // The canvas point under a window point, even outside the canvas (a drag may leave it).
    engine::Vec2 toCanvas(engine::Vec2 windowPoint) const;
    // The canvas point under a window point; nothing in the bars.
    std::optional<engine::Vec2> canvasPointAt(engine::Vec2 windowPoint) const;

  private:
    engine::Vec2 canvas_{1, 1}, window_{1, 1};
    float scale_ = 1;
    engine::Rect area_{0, 0, 1, 1};
};

} // namespace backends
