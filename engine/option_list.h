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
    // Opens as a tall panel across the canvas (below the banners' strip, at least twelve rows on
    // the portrait canvas), scrolled so that the chosen option shows. A long list gets a letter
    // index down its right side.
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

    // The letter index: empty for a short list. Letters A to Z from top to bottom.
    Rect indexArea() const { return index_; }
    Rect letterRect(int letter) const; // 0 for A
    std::optional<char> letterAt(Vec2 canvasPoint) const;
    // Scrolls the next option whose text starts with `letter` (after the one at the top, going
    // round) to the top; the list keeps its own order, so a letter may be met several times.
    void jumpTo(char letter);

  private:
    Dropdown* dropdown_ = nullptr;
    Rect area_;
    float rowHeight_ = 0;
    int fontSize_ = 0;
    int count_ = 0;
    float scroll_ = 0;
    Rect index_;
    int lastJump_ = -1;
    float jumpScroll_ = 0;
};

} // namespace engine
