// How the window stack looks: what lies behind a modal window is dimmed, and every framed
// window gets a soft shadow and a frame of the room's dark wood with a thin gilt line inside,
// as the room's own window has.

#include "backends/sdl/overlays.h"
#include "backends/sdl/renderer.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/window_stack.h"

namespace backends {

namespace {

const engine::Color kDim{0.02f, 0.015f, 0.01f, 0.62f};
const engine::Color kShadow{0, 0, 0, 0.22f};
const engine::Color kEdge{0.07f, 0.045f, 0.03f, 1};
const engine::Color kWood{0.24f, 0.165f, 0.1f, 1};
const engine::Color kWoodLight{0.32f, 0.22f, 0.13f, 1};
const engine::Color kGilt{0.72f, 0.57f, 0.23f, 1};
constexpr float kFrame = 22; // canvas pixels of wood

const engine::Window* windowOf(const engine::WindowStack& stack, const engine::Object& root) {
    for (const engine::Window* w : stack.open())
        if (&w->object() == &root) return w;
    return nullptr;
}

// A window as wide or tall as the canvas is framed where the player sees it: between the
// banners' areas.
engine::Rect framedArea(engine::Rect r, engine::Vec2 canvas) {
    const float top = ad_layout::kBannerHeight, bottom = canvas.y - ad_layout::kBannerHeight;
    if (r.y < top) r.h -= top - r.y, r.y = top;
    if (r.y + r.h > bottom) r.h = bottom - r.y;
    if (r.x < 0) r.w += r.x, r.x = 0;
    if (r.x + r.w > canvas.x) r.w = canvas.x - r.x;
    return r;
}

} // namespace

void Renderer::drawWindowBehind(const engine::Object& root) {
    const engine::Window* w = windowOf(rt_.windows(), root);
    if (!w) return;
    const engine::Vec2 canvas = box_.canvas();
    if (w->modal && !w->overlay) fill({0, 0, canvas.x, canvas.y}, kDim);
    if (!w->framed) return;
    const engine::Rect r = framedArea(root.canvasRect(), canvas);
    for (float spread : {12.f, 6.f}) // a shadow that fades outwards, a little below
        fill({r.x - spread, r.y - spread + 12, r.w + 2 * spread, r.h + 2 * spread}, kShadow);
}

void Renderer::drawWindowFrame(const engine::Object& root) {
    const engine::Window* w = windowOf(rt_.windows(), root);
    if (!w || !w->framed) return;
    const engine::Rect r = framedArea(root.canvasRect(), box_.canvas());
    if (r.w <= 2 * kFrame || r.h <= 2 * kFrame) return;
    frame(r, kFrame, kWood);
    frame({r.x + 4, r.y + 4, r.w - 8, r.h - 8}, 5, kWoodLight); // the lit bevel
    frame(r, 3, kEdge);
    frame({r.x + kFrame - 4, r.y + kFrame - 4, r.w - 2 * kFrame + 8, r.h - 2 * kFrame + 8}, 4, kGilt);
}

} // namespace backends
