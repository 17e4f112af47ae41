#pragma once
// Pointer input for the UI toolkit. A backend translates its events into pointer down, move
// and up at canvas points (and wheel notches); everything a control does with them lives here,
// so every backend gets the same buttons, slider drags and dropdown lists:
//   - a press on a button taps it in the next frame's input phase;
//   - a press on a slider drags it until the pointer goes up: its value follows the pointer
//     across the slider's rectangle, set once a frame at the latest position;
//   - a press on a dropdown with options opens its option list, which is modal: a press in the
//     list and a release on a row (without dragging) chooses that row, a drag scrolls it, and a
//     press anywhere else only closes it;
//   - a press outside the canvas only closes an open list.
// The topmost control under the point takes the press (later in draw order lies on top; the
// open windows of the window stack come last, and an open modal window takes every press), and
// a slider takes it over a button on the same object. A control that leaves the screen (its
// object hidden, itself destroyed) is let go of.
//
// The headless driver's `tap` and `select` come through here too: tap() and tapAt() are the
// tap a press on a button makes, choose() the choice a release on a list row makes.

#include <vector>

#include "engine/option_list.h"
#include "engine/types.h"

namespace engine {

class Runtime;
class Object;
class Component;
class Slider;
class Dropdown;

class UiInput {
  public:
    explicit UiInput(Runtime& rt) : rt_(rt) {}
    UiInput(const UiInput&) = delete;
    UiInput& operator=(const UiInput&) = delete;

    void pointerDown(Vec2 canvasPoint);
    void pointerMove(Vec2 canvasPoint);
    void pointerUp(Vec2 canvasPoint);
    void scroll(float notches); // positive: away from the player; scrolls an open list

    // Taps the object's button now; nothing when it or a parent is inactive.
    bool tap(Object& o);
    // Taps the topmost active button under the point now, unless a tap shield lies over it.
    bool tapAt(Vec2 canvasPoint);
    // The topmost active button under the point, whatever lies over it.
    Object* buttonAt(Vec2 canvasPoint) const;
    // Taps queued by presses, applied in the frame's input phase.
    void queueTap(Vec2 canvasPoint);
    // Chooses option `index` of the dropdown as a player does in its list: the list closes,
    // then value, caption and the value-changed event follow. Nothing while it is hidden.
    void choose(Dropdown& dropdown, int index);

    // What a renderer draws over the scene.
    const OptionList& optionList() const { return list_; }
    Dropdown* openDropdown() const { return list_.dropdown(); }
    const Slider* dragged() const { return dragged_; }
    // Whether the next input phase has something to apply (a tap, a drag step).
    bool waiting() const { return !taps_.empty() || dragPending_; }

    // The runtime's side: the input phase of a frame, and a component about to be freed.
    void frameInput();
    void forget(const Component* c);

  private:
    void applyDrag();
    void letGoOfHidden();
    bool onCanvas(Vec2 p) const;

    Runtime& rt_;
    // The button a press at the point taps: the topmost, unless a tap shield lies over it.
    Object* pressedAt(Vec2 canvasPoint) const;

    std::vector<Vec2> taps_;
    Slider* dragged_ = nullptr;
    bool dragPending_ = false;
    Vec2 dragAt_;
    OptionList list_;
    bool listPress_ = false, listDragged_ = false;
    Vec2 listPressAt_, listLast_;
};

} // namespace engine
