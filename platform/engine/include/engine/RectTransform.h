// The on-screen rectangle of a scene object: where it sits, how large it is, and its 3D scale.
#pragma once

#include "engine/Vector.h"

namespace Engine {

class SceneObject;

class RectTransform {
public:
    explicit RectTransform(SceneObject& owner) : owner_(&owner) {}
    SceneObject& Owner() const { return *owner_; }

    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
    Vector3 localScale = Vector3::One();

private:
    SceneObject* owner_;
};

}  // namespace Engine
