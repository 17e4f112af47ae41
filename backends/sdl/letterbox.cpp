/*
 * Maps points and rectangles between a fixed canvas and a window of another shape. The constructor
 * works out one scale and the centred area, and the conversions only read them, so a resized
 * window needs a new Letterbox.
 */
#include "backends/sdl/letterbox.h"

#include <algorithm>
#include <cmath>

namespace backends {

Letterbox::Letterbox(engine::Vec2 canvas, engine::Vec2 window) : canvas_(canvas), window_(window) {
    // An empty canvas or window gets scale 0, which also avoids dividing by zero here; toCanvas
    // checks for it before it divides.
    if (canvas_.x <= 0 || canvas_.y <= 0 || window_.x <= 0 || window_.y <= 0) {
        scale_ = 0;
        area_ = {0, 0, 0, 0};
        return;
    }
    // The tighter side decides: 1080 x 1920 in a 1920 x 1080 window gives 0.5625, an area 607.5
    // wide and side bars of 656.25.
    scale_ = std::min(window_.x / canvas_.x, window_.y / canvas_.y);
    float w = canvas_.x * scale_, h = canvas_.y * scale_;
    area_ = {(window_.x - w) / 2, (window_.y - h) / 2, w, h};
}

engine::Rect Letterbox::toWindow(engine::Rect r) const {
    return {area_.x + r.x * scale_, area_.y + r.y * scale_, r.w * scale_, r.h * scale_};
}

engine::Vec2 Letterbox::toWindow(engine::Vec2 p) const {
    return {area_.x + p.x * scale_, area_.y + p.y * scale_};
}

engine::Vec2 Letterbox::toCanvas(engine::Vec2 p) const {
    if (scale_ <= 0) return {};
    return {(p.x - area_.x) / scale_, (p.y - area_.y) / scale_};
}

std::optional<engine::Vec2> Letterbox::canvasPointAt(engine::Vec2 windowPoint) const {
    if (!area_.contains(windowPoint.x, windowPoint.y)) return std::nullopt;
    engine::Vec2 c = toCanvas(windowPoint);
    // Float rounding at the far edges must not hand out a point just outside the canvas.
    c.x = std::clamp(c.x, 0.f, std::nextafter(canvas_.x, 0.f));
    c.y = std::clamp(c.y, 0.f, std::nextafter(canvas_.y, 0.f));
    return c;
}

} // namespace backends
