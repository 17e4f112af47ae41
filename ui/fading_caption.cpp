/*
 * Derives a caption's opacity from its age since show(), and resets to the unseen state through
 * hide() both on attaching and once the fade has run out.
 */
#include "ui/fading_caption.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/ui.h"

namespace game {

void FadingCaption::attach(engine::Object& pictureOn, engine::Object* wordsOn) {
    picture_ = pictureOn.get<engine::Image>();
    words_ = wordsOn ? wordsOn->get<engine::Text>() : nullptr;
    hide();
}

void FadingCaption::show(double now) {
    shownAt_ = now;
    setOpacity(1);
}

void FadingCaption::hide() {
    shownAt_ = -1;
    setOpacity(0);
}

bool FadingCaption::fade(double now, double holdSeconds, double fadeSeconds) {
    if (!shown()) return false;
    const double age = now - shownAt_;
    if (age < holdSeconds) return false;
    // With a hold of 2 and a fade of 0.5, an age of 2.25 leaves 1 - 0.25 / 0.5 = 0.5. The floor of
    // 1e-3 keeps a zero fade time from dividing by zero.
    const double left = 1 - (age - holdSeconds) / std::max(fadeSeconds, 1e-3);
    if (left > 0) {
        setOpacity(static_cast<float>(left));
        return false;
    }
    hide();
    return true;
}

void FadingCaption::setOpacity(float a) {
    opacity_ = a;
    if (picture_) {
        picture_->color.a = a;
        picture_->enabled = a > 0;
    }
    if (words_) words_->color.a = a;
}

} // namespace game
