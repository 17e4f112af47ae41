/*
 * Lays out a dropdown's open list and maps points on the canvas back to rows or index letters.
 * open() fixes the panel, row height and option count that the other methods calculate with. Rows
 * are not stored: drawing and hit tests both derive them from the row number, row height and
 * scroll, so they agree. Scrolling and jumping both end in scrollBy(), which keeps the offset in
 * range.
 */
#include "engine/option_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace engine {

namespace {
constexpr float kMargin = 40;       // kept free between the list and the canvas edge
constexpr float kBannerStrip = 170; // the banners' strips at the top and bottom stay clear
constexpr float kMinRow = 90;       // a row a finger can hit
constexpr float kMaxRow = 110;      // twelve rows and more on the portrait canvas
constexpr float kMinWidth = 480;
constexpr float kIndexWidth = 96; // the letter index beside a long list
constexpr int kIndexFrom = 30;    // options from which a list gets the index
constexpr int kLetters = 26;
} // namespace

void OptionList::open(Dropdown& dropdown, Vec2 canvas) {
    dropdown_ = &dropdown;
    // The count is a snapshot: jumpTo() indexes the options by it, so they must not shrink while
    // the list is open.
    count_ = static_cast<int>(dropdown.options().size());
    Rect r = dropdown.object().canvasRect();
    rowHeight_ = std::clamp(r.h, kMinRow, kMaxRow);
    fontSize_ = dropdown.caption ? dropdown.caption->fontSize : static_cast<int>(rowHeight_ * 0.45f);
    fontSize_ = std::min(fontSize_, static_cast<int>(rowHeight_ * 0.5f));

    const float width = std::max(canvas.x - 2 * kMargin, std::min(kMinWidth, canvas.x));
    const float room = std::max(canvas.y - 2 * kBannerStrip, rowHeight_);
    // On a canvas 1920 high the room is 1580, so 30 rows of 100 are cut to 1580 while three rows
    // take 300. Because room is at least one row, the clamp's bounds stay in order, and an empty
    // list still gets a panel one row high.
    const float height = std::clamp(rowHeight_ * static_cast<float>(count_), rowHeight_, room);
    area_ = {(canvas.x - width) / 2, (canvas.y - height) / 2, width, height};
    index_ =
        count_ >= kIndexFrom ? Rect{area_.x + area_.w - kIndexWidth, area_.y, kIndexWidth, area_.h} : Rect{};

    scroll_ = 0;
    // Centres the chosen row where the ends of the list allow it: row 10 of 30, at 100 each in a
    // panel of 1580, gives 1000 - 740 = 260.
    scrollBy(static_cast<float>(dropdown.value()) * rowHeight_ - (height - rowHeight_) / 2);
    lastJump_ = -1;
}

Rect OptionList::letterRect(int letter) const {
    const float h = index_.h / static_cast<float>(kLetters);
    return {index_.x, index_.y + h * static_cast<float>(letter), index_.w, h};
}

std::optional<char> OptionList::letterAt(Vec2 p) const {
    if (!isOpen() || index_.w <= 0 || !index_.contains(p.x, p.y)) return std::nullopt;
    // The clamp keeps a rounding error at the lower edge from giving a letter past Z.
    const int i = std::clamp(static_cast<int>((p.y - index_.y) / (index_.h / kLetters)), 0, kLetters - 1);
    return static_cast<char>('A' + i);
}

void OptionList::jumpTo(char letter) {
    if (!dropdown_ || count_ == 0 || rowHeight_ <= 0) return;
    const auto& options = dropdown_->options();
    const auto startsWith = [&](int i) {
        const std::string& t = options[static_cast<std::size_t>(i)].text;
        const std::size_t at = t.find_first_not_of(' ');
        return at != std::string::npos && std::toupper(static_cast<unsigned char>(t[at])) ==
                                              std::toupper(static_cast<unsigned char>(letter));
    };
    // Go on from the last jump while the list has not been scrolled since: near the end the top
    // row cannot be the one jumped to.
    const int from = lastJump_ >= 0 && scroll_ == jumpScroll_
                         ? lastJump_
                         : static_cast<int>(std::lround(scroll_ / rowHeight_)) - 1 + count_;
    // When there is no jump to go on from, the first row tried is the top one: scroll 500 with
    // rows of 100 starts at row 5. After a jump, the last row tried is the one jumped to, so a
    // sole match is found again.
    for (int step = 1; step <= count_; ++step) {
        const int i = (from + step) % count_;
        if (startsWith(i)) {
            scroll_ = 0;
            scrollBy(static_cast<float>(i) * rowHeight_);
            lastJump_ = i;
            // Kept after clamping: with 30 rows of 100 in a panel of 1580, a jump to row 28 stops
            // at 1420, not 2800. Comparing against 1420 is how the next call sees that nobody has
            // scrolled.
            jumpScroll_ = scroll_;
            return;
        }
    }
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

// Scroll 250 in a panel of 1580 with rows of 100 gives ceil(18.3) - 1 = 18. A row that merely
// touches the lower edge is left out. An empty list gives -1, below firstVisible(), so a loop over
// the two does nothing.
int OptionList::lastVisible() const {
    if (rowHeight_ <= 0) return -1;
    return std::clamp(static_cast<int>(std::ceil((scroll_ + area_.h) / rowHeight_)) - 1, -1, count_ - 1);
}

std::optional<int> OptionList::optionAt(Vec2 p) const {
    if (!isOpen() || !area_.contains(p.x, p.y) || rowHeight_ <= 0) return std::nullopt;
    // The index covers the right end of the rows, and points there belong to letterAt().
    if (index_.w > 0 && index_.contains(p.x, p.y)) return std::nullopt;
    int i = static_cast<int>(std::floor((p.y - area_.y + scroll_) / rowHeight_));
    if (i < 0 || i >= count_) return std::nullopt;
    return i;
}

} // namespace engine
