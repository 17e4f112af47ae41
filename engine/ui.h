#pragma once
// The UI toolkit: images, texts, buttons, sliders and dropdowns, each a component on an
// object whose rectangle (size, position) places it on the canvas.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/types.h"
#include "engine/window_stack.h"

namespace engine {

class Image : public Component {
  public:
    std::string picture; // asset name; empty draws a plain tinted card
    bool enabled = true; // the image's own switch, apart from its object's
    Color color;
};

class Text : public Component {
  public:
    std::string text;
    int fontSize = 32;
    Color color{0, 0, 0, 1};
    std::string align = "center"; // left, center, right
};

// Whether p (canvas) lies within rect and the outline drawn in it: x, y pairs in fractions of
// rect from its top left corner; fewer than three points: the whole rectangle.
bool outlineCovers(const std::vector<double>& outline, const Rect& rect, Vec2 p);

class Button : public Component {
  public:
    std::vector<Binding> onTap;
    bool interactable = true;
    std::string label; // what it is, in a few words: shown with the outlines of every button on request
    // The shape that takes taps, as x, y pairs in fractions of the object's rectangle from its
    // top left corner (a drawn thing's outline); empty: the whole rectangle.
    std::vector<double> outline;
    void tap();                                  // runs every binding in order
    bool covers(const Rect& rect, Vec2 p) const; // p (canvas) within rect and the outline
};

// Takes the presses over its object's rectangle, so that nothing drawn before it is tapped
// there (a close-up over the room behind it); it does nothing with them. What is drawn after it,
// its own buttons, still takes them.
class TapShield : public Component {};

class Slider : public Component {
  public:
    double min = 0, max = 1;
    std::vector<Binding> onValueChanged;
    double value() const { return value_; }
    void setValue(double v); // clamps; fires onValueChanged when it changes
    void setValueQuietly(double v);
    double initial = 1;
    void onCreate() override { setValueQuietly(initial); }

  private:
    double value_ = 1;
};

class Dropdown : public Component {
  public:
    struct Option {
        std::string text;
        std::string picture;
    };
    Text* caption = nullptr; // shows the chosen option's text
    Image* captionImage = nullptr;
    std::vector<Binding> onValueChanged;
    std::vector<std::string> initialOptions;

    void onCreate() override;
    void clearOptions() { options_.clear(); }
    void addOptions(std::vector<Option> options);
    const std::vector<Option>& options() const { return options_; }
    int value() const { return value_; }
    // As a player choosing option i: value, caption and the value-changed event follow.
    void select(int index);
    void refreshCaption();
    // Handlers registered from code (the scene's bindings run too).
    std::vector<std::function<void(int)>> listeners;

  private:
    std::vector<Option> options_;
    int value_ = 0;
};

// Registers the toolkit's types and the audio source.
void registerEngineTypes(Registry& r);

} // namespace engine
