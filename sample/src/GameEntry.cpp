#include "GameEntry.h"

#include "aot/AotConfig.h"
#include "engine/Log.h"
#include "runtime/ModuleLoader.h"
#include "tessel/StringConvert.h"

#include <cstdint>
#include <numeric>
#include <vector>

namespace Aot2Hot {

void GameEntry::OnCreate() {
    // Both the front record and the conversions are the client's own copies: the module brings none.
    auto stageList = Tessel::StringConvert::To<std::vector<std::int32_t>>(stages);
    auto total = std::accumulate(stageList.begin(), stageList.end(), std::int64_t{0});
    Engine::Log::Info("Aot2Hot game module runs: front version " +
                      Aot::AotConfig::frontConfig.focusVersion.value_or("") + ", " +
                      std::to_string(stageList.size()) + " stages (" + Tessel::StringConvert::ToString(stageList) +
                      ") worth " + std::to_string(total));
}

}  // namespace Aot2Hot

TESSEL_MODULE_INIT {
    auto& assembly = Runtime::RegisterAssembly("Aot2Hot");
    assembly.Class<Aot2Hot::GameEntry>("Aot2Hot.GameEntry")
        .Base<Engine::Behaviour>()
        .Field("stages", &Aot2Hot::GameEntry::stages);
}
