// Small value vectors for transforms.
#pragma once

namespace Engine {

struct Vector2 {
    float x = 0, y = 0;
    friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    static constexpr Vector3 One(float v = 1) { return {v, v, v}; }
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace Engine
