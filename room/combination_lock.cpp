/*
 * Holds the dial values of one lock and leaves the rules to the rule program: pressDial() and
 * answer() work on the same value list that this component draws from. The constructor sizes the
 * dials and the picture list from the lock's row, and showDialPicture() copies the current value's
 * picture to the button.
 */
#include "room/combination_lock.h"

#include <algorithm>
#include <cassert>

#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace room {

namespace {

LockId lockOf(const OwnerRules& rules) {
    assert(rules.owner && rules.owner->lock && "a lock type is registered only with its lock row");
    return *rules.owner->lock;
}

} // namespace

// The lists start with one empty entry per dial and per value; the scene's lists replace them.
CombinationLock::CombinationLock(std::shared_ptr<const OwnerRules> rules)
    : RuleComponent(std::move(rules)), lock_(lockOf(this->rules())),
      buttonNumber_(static_cast<std::size_t>(this->rules().program->lock(lock_).dials), 0) {
    boxButton.resize(buttonNumber_.size(), nullptr);
    boxPicture.resize(static_cast<std::size_t>(this->rules().program->lock(lock_).values));
}

void CombinationLock::onStart() {
    // Zeroed before the base start, so whatever that runs finds the dials at 0.
    std::fill(buttonNumber_.begin(), buttonNumber_.end(), 0);
    RuleComponent::onStart();
}

void CombinationLock::PushBotton(int button) {
    rules().program->pressDial(lock_, buttonNumber_, button, hostForCall());
    // Buttons count from 1 and dials from 0: button 3 redraws dial 2, after pressDial() has had
    // its turn.
    showDialPicture(button - 1);
}

void CombinationLock::AnswerButton() {
    rules().program->answer(lock_, buttonNumber_, hostForCall());
}

void CombinationLock::setDials(const std::vector<int>& values) {
    for (std::size_t d = 0; d < buttonNumber_.size() && d < values.size(); ++d) {
        // A dial already at its value keeps its picture; dials past the end of values stay as they
        // are.
        if (buttonNumber_[d] == values[d]) continue;
        buttonNumber_[d] = values[d];
        showDialPicture(static_cast<int>(d));
    }
}

void CombinationLock::showDialPicture(int dial) {
    auto& rt = runtime();
    const auto d = static_cast<std::size_t>(dial);
    // A negative value becomes a huge size_t and so fails the range check below too.
    const auto value = static_cast<std::size_t>(buttonNumber_[d]);
    // A scene list shorter than the lock needs is a scene fault: the tap ends here.
    engine::Object& button = engine::require(d < boxButton.size() ? boxButton[d] : nullptr, rt, "");
    engine::Image& image = engine::require(button.get<engine::Image>(), rt, "");
    if (value >= boxPicture.size()) throw engine::HandlerAbort{};
    image.picture = boxPicture[value];
}

} // namespace room
