// Easing curves: map the elapsed fraction of a tween (0..1) to the fraction of the way travelled.
#pragma once

namespace Tween {

enum class Ease { OutQuad };

// The curve a tween uses unless it is given another.
inline constexpr Ease DefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

}  // namespace Tween
