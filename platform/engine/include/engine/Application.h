// Facts about the running application, and the quit request. The facade reads the current player.
#pragma once

#include <filesystem>
#include <string_view>

namespace Engine {

enum class RuntimePlatform { Android, IPhonePlayer, WebGLPlayer, WindowsPlayer };

std::string_view RuntimePlatformName(RuntimePlatform platform);

class Application {
public:
    static RuntimePlatform Platform();
    // The per-user folder where the application may keep files across runs.
    static const std::filesystem::path& PersistentDataPath();
    // Asks the application to quit; the player stops at the end of the current frame.
    static void Quit();
    static bool IsQuitRequested();
};

}  // namespace Engine
