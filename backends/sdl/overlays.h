#pragma once
// What the desktop front end lays over the scene: the option list a dropdown opens, and the
// simulated advertisements. Geometry only, in canvas pixels, so input and drawing agree.

#include <optional>

#include "engine/types.h"

namespace engine {
class Dropdown;
}

namespace backends {

// The open option list of one dropdown: where it lies, how far it is scrolled, which option
// a point falls on.
class OptionList {
  public:
    // Opens below the dropdown (above it when there is more room there), scrolled so that the
    // chosen option shows.
    void open(engine::Dropdown& dropdown, engine::Vec2 canvasSize);
    void close() { dropdown_ = nullptr; }
    bool isOpen() const { return dropdown_ != nullptr; }
    engine::Dropdown* dropdown() const { return dropdown_; }

    engine::Rect area() const { return area_; }
    float rowHeight() const { return rowHeight_; }
    int fontSize() const { return fontSize_; }
    int count() const { return count_; }
    float scroll() const { return scroll_; }
    void scrollBy(float dy);

    // Row i at the current scroll; it may lie outside the area.
    engine::Rect rowRect(int i) const;
    // The rows that show at least partly.
    int firstVisible() const;
    int lastVisible() const;
    std::optional<int> optionAt(engine::Vec2 canvasPoint) const;

  private:
    engine::Dropdown* dropdown_ = nullptr;
    engine::Rect area_;
    float rowHeight_ = 0;
    int fontSize_ = 0;
    int count_ = 0;
    float scroll_ = 0;
};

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
