#include "aot/NaltFrontSetting.h"

#ifndef TESSEL_FRONT_PREFIX
#error "TESSEL_FRONT_PREFIX names the built-in front address prefix and is set by the build"
#endif

namespace Aot {

void AddBuiltInResources(Engine::Resources& resources) {
    auto setting = std::make_shared<NaltFrontSetting>();
    setting->front = TESSEL_FRONT_PREFIX;
    resources.Add(NaltFrontSetting::ResourceName, setting);
}

}  // namespace Aot
