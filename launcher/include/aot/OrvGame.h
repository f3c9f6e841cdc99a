// A marker type of the launcher module; it has no state and no behaviour.
#pragma once

namespace Aot {

class OrvGame {
public:
    OrvGame() = default;
};

}  // namespace Aot
