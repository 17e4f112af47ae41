#pragma once
// Where the simulated advertisements lie over the scene. Geometry only, in canvas pixels, so
// input and drawing agree. (The option list a dropdown opens is the UI toolkit's:
// engine/option_list.h.)

#include "engine/types.h"

namespace backends {

// Where the simulated network's pieces sit on the canvas.
namespace ad_layout {
constexpr float kBannerHeight = 150; // a phone's smart banner, in canvas pixels
inline engine::Rect topBanner(engine::Vec2 canvas) {
    return {0, 0, canvas.x, kBannerHeight};
}
inline engine::Rect bottomBanner(engine::Vec2 canvas) {
    return {0, canvas.y - kBannerHeight, canvas.x, kBannerHeight};
}
inline engine::Rect closeButton(engine::Vec2 canvas) {
    return {canvas.x - 170, 50, 120, 120};
}
} // namespace ad_layout

} // namespace backends
