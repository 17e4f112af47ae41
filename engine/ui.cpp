/*
 * Holds what the controls do once input reaches them: buttons test their shape and run bindings,
 * sliders clamp their value, and dropdowns keep caption and choice in step. Sliders and dropdowns
 * store the new value before any handler runs, and handler lists are copied first, so a handler
 * may alter the originals. The last function gives the registry the names under which scenes set
 * these fields.
 */
#include "engine/ui.h"

#include <algorithm>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/runtime.h"

namespace engine {

bool Button::covers(const Rect& rect, Vec2 p) const {
    return outlineCovers(outline, rect, p);
}

bool outlineCovers(const std::vector<double>& outline, const Rect& rect, Vec2 p) {
    // Rect::contains excludes the right and bottom edges, so an empty rectangle holds no point and
    // the divisions below never meet a zero width or height.
    if (!rect.contains(p.x, p.y)) return false;
    const std::size_t n = outline.size() / 2;
    if (n < 3) return true;
    // Even-odd rule: a ray to the right crosses the outline an odd number of times from inside.
    const double x = (p.x - rect.x) / rect.w, y = (p.y - rect.y) / rect.h;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = outline[2 * i], yi = outline[2 * i + 1];
        const double xj = outline[2 * j], yj = outline[2 * j + 1];
        // The first test passes only if the edge's ends lie on different sides of y, so yj - yi is
        // never zero and level edges are skipped. For the triangle 0,0 1,0 0,1 and the point
        // 0.25,0.25, the slanted edge is crossed at x = 0.75, to the right, and the left edge at
        // 0, which doesn't count: one crossing, inside.
        if ((yi > y) != (yj > y) && x < xi + (y - yi) * (xj - xi) / (yj - yi)) inside = !inside;
    }
    return inside;
}

void Button::tap() {
    if (!interactable) return;
    // Copy: a binding may end this scene's objects, this button among them.
    auto bindings = onTap;
    Object* self = &object();
    for (auto& b : bindings)
        runtime().run(b, self);
}

void Slider::setValueQuietly(double v) {
    // std::clamp needs its low bound first, so a slider running from min 10 to max 0 is still
    // limited to 0..10.
    value_ = std::clamp(v, std::min(min, max), std::max(min, max));
}

void Slider::setValue(double v) {
    double before = value_;
    setValueQuietly(v);
    // Compared after clamping: a slider already at its max of 1 that is set to 5 stays at 1 and
    // fires nothing.
    if (value_ == before) return;
    auto bindings = onValueChanged;
    for (auto& b : bindings)
        runtime().run(b, &object(), value_);
}

void Dropdown::onCreate() {
    // Options added from code before this hook take precedence over the scene's list. Those from
    // the scene have no picture, so refreshing empties the caption image's picture.
    if (!initialOptions.empty() && options_.empty()) {
        for (auto& t : initialOptions)
            options_.push_back({t, {}});
        refreshCaption();
    }
}

// Appends to the present options and keeps the chosen index where it still fits, without firing
// the value-changed event.
void Dropdown::addOptions(std::vector<Option> options) {
    for (auto& o : options)
        options_.push_back(std::move(o));
    refreshCaption();
}

void Dropdown::refreshCaption() {
    // With no options the old caption and value_ stay, and the clamp below is spared an upper
    // bound of -1. After a list is cleared and refilled with three options, a value_ of 4 becomes
    // 2.
    if (options_.empty()) return;
    value_ = std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
    if (caption) caption->text = options_[static_cast<std::size_t>(value_)].text;
    if (captionImage) captionImage->picture = options_[static_cast<std::size_t>(value_)].picture;
}

void Dropdown::select(int index) {
    if (index < 0 || index >= static_cast<int>(options_.size())) return;
    bool changed = index != value_;
    value_ = index;
    refreshCaption();
    // Choosing the current option again still rewrites the caption but notifies nobody.
    if (!changed) return;
    auto bindings = onValueChanged;
    auto handlers = listeners;
    // Listeners from code run before the scene's bindings. Each gets value_ as it stands at its
    // turn, so a select made inside a handler shows in the later calls.
    for (auto& h : handlers)
        runtime().runGuarded([&] { h(value_); });
    for (auto& b : bindings)
        runtime().run(b, &object(), value_);
}

void registerEngineTypes(Registry& r) {
    r.add<Window>("Window")
        .field("modal", &Window::modal)
        .field("framed", &Window::framed)
        .field("overlay", &Window::overlay);
    r.add<Image>("Image")
        .field("picture", &Image::picture)
        .field("enabled", &Image::enabled)
        .field("color", &Image::color);
    r.add<Text>("Text")
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("align", &Text::align)
        .field("color", &Text::color);
    r.add<Button>("Button")
        .field("onTap", &Button::onTap)
        .field("interactable", &Button::interactable)
        .field("label", &Button::label)
        .field("outline", &Button::outline);
    r.add<TapShield>("TapShield");
    // The scene's "value" goes to initial; onCreate then clamps it into value_, when min and max
    // are already assigned, so the order of the fields in the file doesn't matter.
    r.add<Slider>("Slider")
        .field("min", &Slider::min)
        .field("max", &Slider::max)
        .field("value", &Slider::initial)
        .field("onValueChanged", &Slider::onValueChanged);
    r.add<Dropdown>("Dropdown")
        .field("caption", &Dropdown::caption)
        .field("captionImage", &Dropdown::captionImage)
        .field("options", &Dropdown::initialOptions)
        .field("onValueChanged", &Dropdown::onValueChanged);
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("playOnStart", &AudioSource::playOnStart)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

} // namespace engine
