#pragma once
// The hint window's hint: each tap of its button shows the next tier of help (a nudge, a
// pointer, the answer, then the nudge again) for the step the present flags are at, in the
// device's language, on the text of its own object. The steps come from the hint file
// (`hintFile` in the content folders, read once as the scene starts). Which tier was shown is
// the window's own business: it is neither a flag nor saved, and a new step starts at its nudge.

#include <memory>
#include <string>

#include "engine/component.h"

namespace game {

class HintBook;
struct HintStep;

class HintBox : public engine::Component {
  public:
    HintBox();
    ~HintBox() override;

    std::string hintFile = "room1_hints.toml";

    void onStart() override;
    void ShowHint();

  private:
    std::unique_ptr<HintBook> book_;
    const HintStep* shown_ = nullptr;
    int tier_ = -1;
};

} // namespace game
