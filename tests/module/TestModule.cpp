// A module as a hot-update library is one: it registers its assembly from its init function and uses
// the runtime that the host executable exports.
#include "runtime/ModuleLoader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Gem {
    std::int32_t carats = 0;
    std::string cut;
    std::vector<std::int32_t> facets;
};

struct Ring {
    std::shared_ptr<Gem> stone;
};

}  // namespace

TESSEL_MODULE_INIT {
    auto& assembly = Runtime::RegisterAssembly(TEST_MODULE_NAME);
    assembly.Class<Gem>("Tests.Module.Gem")
        .Field("carats", &Gem::carats)
        .Field("cut", &Gem::cut)
        .Field("facets", &Gem::facets);
    assembly.Class<Ring>("Tests.Module.Ring").Field("stone", &Ring::stone);
}
