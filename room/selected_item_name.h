#pragma once
// The item in hand, on the inventory bar's top line: "In hand: " (in the device's language) and
// the name of the selected item in its present form, with its icon beside it. Each icon and icon
// variant of a slot carries an ItemName with the name of its form, and the one drawn on top (the
// last shown in the slot, as the slot shows the current form on top) names the item. The icon
// comes and goes by its picture's own switch, so nothing of it is traced.

#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class Image;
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
    engine::Object* Icon = nullptr;    // an Image showing the icon of the item in hand

    void onStart() override;
    void onUpdate() override;

  private:
    struct Form {
        const engine::Object* icon;
        const engine::Image* picture; // may be null
        const std::string* name;
    };
    std::vector<std::vector<Form>> forms_; // per slot, in drawing order
    engine::Text* label_ = nullptr;
    engine::Image* icon_ = nullptr;
    const Form* shown_ = nullptr;
    std::string prefix_;
};

} // namespace room
