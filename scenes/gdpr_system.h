#pragma once
// The consent scene's controller. Players of the listed countries must accept a notice, after
// which their advertisements are non-personalised; declining only offers to quit. Everyone
// else goes straight on to the title.

#include <array>
#include <string_view>

#include "engine/component.h"

namespace engine {
class Object;
class Text;
} // namespace engine

namespace game {

// Display names exactly as the country table writes them, leading space included; checked in
// this order, first match wins.
inline constexpr std::array<std::string_view, 31> kNoticeCountries = {
    " Iceland",     " Ireland",       " United Kingdom of Great Britain",
    " Italy",       " Estonia",       " Austria",
    " Netherlands", " Cyprus",        " Greece",
    " Croatia",     " Sweden",        " Spain",
    " Slovakia",    " Slovenia",      " Dominican Republic",
    " Denmark",     " Germany",       " Norway",
    " Hungary",     " Finland",       " France",
    " Bulgaria",    " Belgium",       " Poland",
    " Portugal",    " Malta",         " Latvia",
    " Lithuania",   " Liechtenstein", " Romania",
    " Luxembourg",
};

class gdprSystem : public engine::Component {
  public:
    engine::Text* KUNI = nullptr;     // the picker's caption: the chosen country's name
    engine::Object* TANK = nullptr;   // shown as the fade to the title starts
    engine::Object* GDAD = nullptr;   // the notice, with Yes and No
    engine::Object* APPEND = nullptr; // the offer to quit, with Yes and No

    void Selectbutton();
    void YesButton();
    void NoButton();
    void AppYes();
    void AppNo();
    void PrivacyPolicyPUSH();
    void Save();
};

} // namespace game
