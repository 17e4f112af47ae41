#pragma once
// The option list a dropdown opens: where it lies on the canvas, how far it is scrolled, which
// option a point falls on. Geometry only, in canvas pixels, so that input and drawing agree.

#include <optional>

#include "engine/types.h"

namespace engine {

class Dropdown;

// The open option list of one dropdown: where it lies, how far it is scrolled, which option
// a point falls on.
class OptionList {
  public:
    // Opens below the dropdown (above it when there is more room there), scrolled so that the
    // chosen option shows.
    void open(Dropdown& dropdown, Vec2 canvasSize);
    void close() { dropdown_ = nullptr; }
    bool isOpen() const { return dropdown_ != nullptr; }
    Dropdown* dropdown() const { return dropdown_; }

    Rect area() const { return area_; }
    float rowHeight() const { return rowHeight_; }
    int fontSize() const { return fontSize_; }
    int count() const { return count_; }
    float scroll() const { return scroll_; }
    void scrollBy(float dy);

    // Row i at the current scroll; it may lie outside the area.
    Rect rowRect(int i) const;
    // The rows that show at least partly.
    int firstVisible() const;
    int lastVisible() const;
    std::optional<int> optionAt(Vec2 canvasPoint) const;

  private:
    Dropdown* dropdown_ = nullptr;
    Rect area_;
    float rowHeight_ = 0;
    int fontSize_ = 0;
    int count_ = 0;
    float scroll_ = 0;
};

} // namespace engine
