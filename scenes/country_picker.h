#pragma once
// The consent scene's country picker: every country of the table with its flag, the chosen
// one shown large with its name and code.

#include "engine/component.h"
#include "engine/country_table.h"

namespace engine {
class Dropdown;
class Image;
class Text;
} // namespace engine

namespace game {

class Example : public engine::Component {
  public:
    engine::Image* Flag = nullptr;
    engine::Text* CountryName = nullptr;
    engine::Dropdown* CountryList = nullptr; // its caption is the consent check's KUNI

    void onStart() override;
    // flagIndex is a position in the country table.
    void OnCountriesListChange(int flagIndex);

  private:
    engine::CountryTable table_;
};

} // namespace game
