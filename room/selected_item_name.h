#pragma once
// The name of the selected item under the inventory bar, in its present form: each icon and
// icon variant of a slot carries an ItemName with the name of its form, and the one drawn on top
// (the last shown in the slot, as the slot shows the current form on top) names the item.

#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class Object;
class Text;
} // namespace engine

namespace room {

class ItemName : public engine::Component {
  public:
    std::string text;
};

class SelectedItemName : public engine::Component {
  public:
    engine::Object* ItemBar = nullptr; // its children holding item names are slots 1, 2, ...

    void onStart() override;
    void onUpdate() override;

  private:
    struct Form {
        const engine::Object* icon;
        const std::string* name;
    };
    std::vector<std::vector<Form>> forms_; // per slot, in drawing order
    engine::Text* label_ = nullptr;
    const std::string* shown_ = nullptr;
};

} // namespace room
