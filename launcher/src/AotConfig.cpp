#include "aot/AotConfig.h"

#include "aot/AotFileUtil.h"
#include "aot/NaltFrontSetting.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "runtime/Errors.h"
#include "runtime/UnicodeWhite.h"

#include <chrono>
#include <exception>
#include <string_view>

namespace Aot {
const char* AotConfig::FrontDocumentName() {
    switch (Engine::Application::Platform()) {
        case Engine::RuntimePlatform::Android: return "Android.json";
        case Engine::RuntimePlatform::IPhonePlayer: return "iOS.json";
        case Engine::RuntimePlatform::WebGLPlayer: return "WebGL.json";
        default: return "StandaloneWindows64.json";
    }
}

std::string AotConfig::GetHotFrontUrlPrefix() {
    std::string text;
    try {
        text = AotFileUtil::ReadFile(AotFileUtil::SAVE_FRONT);
    } catch (...) {
        Engine::Log::Exception(std::current_exception());
        text.clear();
    }
    if (text.starts_with("http")) {
        Engine::Log::Info("使用外置的Front地址：" + text);
        return std::string(Runtime::TrimUnicodeWhite(text));
    }
    auto setting = Engine::Resources::BuiltIn().Load<NaltFrontSetting>(NaltFrontSetting::ResourceName);
    if (!setting) throw Runtime::InvalidOperationError("the built-in settings resource \"NaltFrontSetting\" is missing");
    if (!setting->front) throw Runtime::InvalidOperationError("the built-in settings resource holds no front address");
    return std::string(Runtime::TrimUnicodeWhite(*setting->front));
}

std::string AotConfig::GetFrontUrl() {
    std::string url = GetHotFrontUrlPrefix();
    if (!url.ends_with('/')) url += '/';
    url += FrontDocumentName();
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    url += "?ts=" + std::to_string(seconds.count());
    return url;
}

}  // namespace Aot
