#pragma once
// Swaps the text on its own object for a Japanese, Korean or Traditional Chinese one when the
// system language asks for it, once, as the scene starts. A font size of 0 keeps the scene's.

#include <string>

#include "engine/component.h"

namespace game {

class TextLocalizer : public engine::Component {
  public:
    std::string JapaneseText;
    int JapaneseFontSize = 0;
    std::string koreanText;
    int koreanFontSize = 0;
    std::string ChineseText;
    int ChineseFontSize = 0;

    void onStart() override;
};

} // namespace game
