// Text files under the application's persistent data folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Aot {

class AotFileUtil {
public:
    // The local override of the front address prefix.
    static constexpr const char* SAVE_FRONT = "front.cfg";

    // The whole text of RootPath/relativePath as UTF-8, without a leading byte-order mark; empty text
    // when no file is there. Raises Runtime::IOError when the file exists but cannot be opened or read
    // to its end.
    static std::string ReadFile(std::string_view relativePath);

    // Writes `content` as the whole file RootPath/relativePath, UTF-8 with a byte-order mark. The file is
    // written beside its target and then renamed over it, so a failed write leaves the old file whole.
    // Raises Runtime::IOError on failure.
    static void WriteFile(std::string_view relativePath, std::string_view content);

private:
    // The persistent data folder of the running application.
    static std::filesystem::path RootPath();
    static bool FileExist(const std::filesystem::path& fullPath);
};

}  // namespace Aot
