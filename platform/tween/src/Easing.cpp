#include "tween/Easing.h"

namespace Tween {

float Evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::OutQuad: return t * (2 - t);
    }
    return t;
}

}  // namespace Tween
