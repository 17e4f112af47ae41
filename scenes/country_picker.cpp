/*
 * Fills the country dropdown from the table at start and shows the flag, name and code of the
 * chosen row. Options go in by table order, so the index the dropdown reports is also the table
 * row that OnCountriesListChange reads.
 */
#include "scenes/country_picker.h"

#include "engine/runtime.h"
#include "engine/ui.h"

namespace game {

void Example::onStart() {
    auto& list = engine::require(CountryList, runtime(), "");
    list.clearOptions();
    list.listeners.push_back([this](int index) { OnCountriesListChange(index); });
    table_ = engine::CountryTable::load(runtime().assetPath(engine::kCountryTableFile));
    std::vector<engine::Dropdown::Option> options;
    options.reserve(table_.size());
    for (const auto& country : table_.entries())
        options.push_back({country.name, country.flagPicture});
    list.addOptions(std::move(options)); // the scene leaves the value at 0: " Andorra"
    OnCountriesListChange(0);
}

void Example::OnCountriesListChange(int flagIndex) {
    // Checked before the cast, which would turn -1 into a huge index; an empty table fails here
    // too, leaving flag and text unchanged.
    if (flagIndex < 0 || flagIndex >= static_cast<int>(table_.size())) return;
    const auto& country = table_.entries()[static_cast<std::size_t>(flagIndex)];
    engine::require(Flag, runtime(), "").picture = country.flagPicture;
    engine::require(CountryName, runtime(), "").text = country.name + ", " + country.code;
}

} // namespace game
