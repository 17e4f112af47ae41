#include "engine/option_list.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/ui.h"

namespace engine {

namespace {
constexpr float kMargin = 40; // kept free between the list and the canvas edge
constexpr float kMinRow = 90; // a row a finger can hit
constexpr float kMaxRow = 160;
constexpr float kMinWidth = 480;
} // namespace

void OptionList::open(Dropdown& dropdown, Vec2 canvas) {
    dropdown_ = &dropdown;
    count_ = static_cast<int>(dropdown.options().size());
    Rect r = dropdown.object().canvasRect();
    rowHeight_ = std::clamp(r.h, kMinRow, kMaxRow);
    fontSize_ = dropdown.caption ? dropdown.caption->fontSize : static_cast<int>(rowHeight_ * 0.45f);

    float width = std::min(std::max(r.w, kMinWidth), canvas.x);
    float x = std::clamp(r.x, 0.f, canvas.x - width);
    float wanted = rowHeight_ * static_cast<float>(count_);
    float below = canvas.y - kMargin - (r.y + r.h);
    float above = r.y - kMargin;
    float height;
    float y;
    if (below >= std::min(wanted, 4 * rowHeight_) || below >= above) {
        height = std::clamp(wanted, 0.f, std::max(below, rowHeight_));
        y = r.y + r.h;
    } else {
        height = std::clamp(wanted, 0.f, std::max(above, rowHeight_));
        y = r.y - height;
    }
    area_ = {x, y, width, height};

    scroll_ = 0;
    scrollBy(static_cast<float>(dropdown.value()) * rowHeight_ - (height - rowHeight_) / 2);
}

void OptionList::scrollBy(float dy) {
    float most = std::max(0.f, rowHeight_ * static_cast<float>(count_) - area_.h);
    scroll_ = std::clamp(scroll_ + dy, 0.f, most);
}

Rect OptionList::rowRect(int i) const {
    return {area_.x, area_.y + static_cast<float>(i) * rowHeight_ - scroll_, area_.w, rowHeight_};
}

int OptionList::firstVisible() const {
    if (rowHeight_ <= 0) return 0;
    return std::clamp(static_cast<int>(std::floor(scroll_ / rowHeight_)), 0, count_);
}

int OptionList::lastVisible() const {
    if (rowHeight_ <= 0) return -1;
    return std::clamp(static_cast<int>(std::ceil((scroll_ + area_.h) / rowHeight_)) - 1, -1, count_ - 1);
}

std::optional<int> OptionList::optionAt(Vec2 p) const {
    if (!isOpen() || !area_.contains(p.x, p.y) || rowHeight_ <= 0) return std::nullopt;
    int i = static_cast<int>(std::floor((p.y - area_.y + scroll_) / rowHeight_));
    if (i < 0 || i >= count_) return std::nullopt;
    return i;
}

} // namespace engine
