#pragma once
// Immediate-mode drawing for the GUI pass: a tint colour and textures stretched over screen
// rectangles. The pass fills a draw list that the backend renders on top of the scene.

#include <cstdint>
#include <vector>

#include "engine/types.h"

namespace engine {

// A small RGB texture whose pixels are set by code.
class Texture {
  public:
    Texture(int width, int height)
        : w_(width), h_(height), pixels_(static_cast<std::size_t>(width * height) * 3, 0) {}
    int width() const { return w_; }
    int height() const { return h_; }
    void setPixel(int x, int y, Color c);
    Color pixel(int x, int y) const;
    // Marks the pixels as final; backends upload on the next draw.
    void apply() { ++version_; }
    std::uint64_t version() const { return version_; }
    const std::vector<std::uint8_t>& rgb() const { return pixels_; }

  private:
    int w_, h_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 0;
};

struct GuiDraw {
    Rect screen; // screen pixels
    Color tint;
    const Texture* texture;
    const void* owner; // the component that drew it, so its draws go when it does
};

class Gui {
  public:
    void setColor(Color c) { color_ = c; } // stays set until changed
    Color color() const { return color_; }
    void drawTexture(Rect screen, const Texture& t) { draws_.push_back({screen, color_, &t, owner_}); }
    const std::vector<GuiDraw>& draws() const { return draws_; }
    void beginPass() { draws_.clear(); } // keeps capacity: no allocation once warm
    // The runtime names the component whose GUI hook runs, and drops a component's draws
    // before its memory (and its textures) go.
    void setOwner(const void* owner) { owner_ = owner; }
    void forget(const void* owner) {
        std::erase_if(draws_, [owner](const GuiDraw& d) { return d.owner == owner; });
    }

  private:
    Color color_;
    const void* owner_ = nullptr;
    std::vector<GuiDraw> draws_;
};

} // namespace engine
