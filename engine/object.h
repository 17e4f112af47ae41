#pragma once
// Object: a named node of a scene with an active switch, a parent, children, a local
// position and rotation, an optional UI rectangle size, and components.

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/types.h"

namespace engine {

class Runtime;
class SceneLoader;

class Object {
  public:
    Object(Runtime& rt, std::string name) : runtime_(&rt), name_(std::move(name)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    Runtime& runtime() const { return *runtime_; }

    bool activeSelf() const { return active_; }
    // Kept current as switches and parents change: the frame asks it of every component.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Traces "show NAME" / "hide NAME" when the switch changes.
    void setActive(bool active);

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }

    Vec3 localPosition() const { return position_; }
    // Places the object at once; traces "move NAME X Y Z" on every call.
    void setLocalPosition(Vec3 p);
    // Tween steps and scene loading place without a trace line.
    void placeQuietly(Vec3 p);
    float rotationZ() const { return rotationZ_; } // degrees, counter-clockwise on screen
    void setRotationZ(float degrees) { rotationZ_ = degrees; }

    // Size of the object's UI rectangle in canvas units (0 x 0: not a rectangle).
    Vec2 size() const { return size_; }
    void setSize(Vec2 s);
    // Position of the rectangle's centre in canvas pixels (parents' positions added).
    Vec2 canvasCentre() const;
    Rect canvasRect() const;

    bool persistent() const { return persistent_; }
    bool dead() const { return dead_; }
    // An open window of the window stack: drawn (and pressed) in the stack's order, after the rest.
    bool stacked() const { return stacked_; }

    template <class C> C* get() const {
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* p = dynamic_cast<C*>(c.get())) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Runtime;
    friend class SceneLoader;
    friend class WindowStack;
    // Recomputes activeInHierarchy_ here and below; unless `all`, stops where it is unchanged.
    void refreshActiveInHierarchy(bool all);

    Runtime* runtime_;
    std::string name_;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool dead_ = false;
    bool stacked_ = false;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Vec3 position_;
    float rotationZ_ = 0;
    Vec2 size_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
