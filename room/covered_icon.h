#pragma once
// A bar icon with its variants (earlier forms' pictures, child objects drawn over it in order):
// only the topmost shown one is drawn. The pictures stand on the slot without a backdrop, so a
// later form would show through around an earlier one (two keys crossed, a dry lamp alight). It
// switches the Images' own switches, never their objects', so nothing is traced.

#include <vector>

#include "engine/component.h"

namespace engine {
class Image;
class Object;
} // namespace engine

namespace room {

class CoveredIcon : public engine::Component {
  public:
    void onStart() override;
    void onUpdate() override;

  private:
    struct Layer {
        const engine::Object* object;
        engine::Image* image;
    };
    std::vector<Layer> layers_; // the icon, then the variants, bottom to top
};

} // namespace room
