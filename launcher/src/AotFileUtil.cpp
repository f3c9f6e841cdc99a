#include "aot/AotFileUtil.h"

#include "engine/Application.h"
#include "runtime/Errors.h"
#include "runtime/FileStream.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace Aot {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::filesystem::path Under(const std::filesystem::path& root, std::string_view relativePath) {
    return std::filesystem::path(root.string() + "/" + std::string(relativePath));
}

std::string Reason() { return std::strerror(errno); }

}  // namespace

std::filesystem::path AotFileUtil::RootPath() { return Engine::Application::PersistentDataPath(); }

bool AotFileUtil::FileExist(const std::filesystem::path& fullPath) {
    std::error_code error;
    return std::filesystem::is_regular_file(fullPath, error);
}

std::string AotFileUtil::ReadFile(std::string_view relativePath) {
    auto path = Under(RootPath(), relativePath);
    if (!FileExist(path)) return {};
    // Every read is checked: a file that opens but fails part way raises, and no prefix of it is used.
    auto file = Runtime::FileStream::OpenRead(path);
    std::string content;
    std::array<std::uint8_t, 16 * 1024> chunk{};
    while (const std::size_t count = file.Read(chunk)) content.append(reinterpret_cast<const char*>(chunk.data()), count);
    if (content.starts_with(kByteOrderMark)) content.erase(0, kByteOrderMark.size());
    return content;
}

void AotFileUtil::WriteFile(std::string_view relativePath, std::string_view content) {
    auto path = Under(RootPath(), relativePath);
    auto partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) throw Runtime::IOError("cannot create " + partial.string() + ": " + Reason());
        out << kByteOrderMark << content;
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw Runtime::IOError("cannot write " + partial.string() + ": " + Reason());
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw Runtime::IOError("cannot replace " + path.string() + ": " + error.message());
    }
}

}  // namespace Aot
