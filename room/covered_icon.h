#pragma once
// A bar icon that steps aside while one of its variants (an earlier form's picture, a child
// object) shows over it: the pictures stand on the slot without a backdrop, so the later form
// would show through around the earlier one (two keys crossed, a dry lamp alight). It switches
// its Image's own switch, never its object's, so nothing is traced.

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
    engine::Image* image_ = nullptr;
    std::vector<const engine::Object*> variants_; // children with a picture of their own
};

} // namespace room
