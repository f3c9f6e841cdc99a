#include "runtime/FileStream.h"

#include "runtime/Errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <limits>
#include <system_error>
#include <utility>

namespace Runtime {

namespace {

std::string Reason(int error) { return std::error_code(error, std::generic_category()).message(); }

[[noreturn]] void FailOpen(const std::filesystem::path& path, const char* doing, int error) {
    throw IOError(fmt::format("cannot open '{}' {}: {}", path.string(), doing, Reason(error)));
}

}  // namespace

FileStream FileStream::OpenRead(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) FailOpen(path, "for reading", errno);
    struct stat status {};
    const int error = ::fstat(descriptor, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    if (error != 0) {
        ::close(descriptor);
        FailOpen(path, "for reading", error);
    }
    return FileStream(descriptor, path, false);
}

FileStream FileStream::Create(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) FailOpen(path, "for writing", errno);
    return FileStream(descriptor, path, true);
}

FileStream::FileStream(int descriptor_, std::filesystem::path path_, bool writable_)
    : descriptor(descriptor_), path(std::move(path_)), writable(writable_) {}

FileStream::FileStream(FileStream&& other) noexcept
    : Stream(other), descriptor(std::exchange(other.descriptor, -1)), path(std::move(other.path)),
      writable(other.writable) {}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
    if (this != &other) {
        if (descriptor >= 0) ::close(descriptor);
        descriptor = std::exchange(other.descriptor, -1);
        path = std::move(other.path);
        writable = other.writable;
    }
    return *this;
}

FileStream::~FileStream() {
    if (descriptor >= 0) ::close(descriptor);
}

int FileStream::Descriptor() const {
    if (descriptor < 0) throw InvalidOperationError(fmt::format("the file stream of '{}' is closed", path.string()));
    return descriptor;
}

void FileStream::Fail(const char* doing, int error) const {
    throw IOError(fmt::format("cannot {} '{}': {}", doing, path.string(), Reason(error)));
}

std::size_t FileStream::Read(std::span<std::uint8_t> buffer) {
    const int fd = Descriptor();
    if (writable) throw NotSupportedError(fmt::format("'{}' is open for writing, not reading", path.string()));
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) Fail("read", errno);
    }
}

void FileStream::Write(std::span<const std::uint8_t> bytes) {
    const int fd = Descriptor();
    if (!writable) throw NotSupportedError(fmt::format("'{}' is open for reading, not writing", path.string()));
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            Fail("write", errno);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
}

std::uint64_t FileStream::Position() const {
    const off_t position = ::lseek(Descriptor(), 0, SEEK_CUR);
    if (position < 0) Fail("find the position in", errno);
    return static_cast<std::uint64_t>(position);
}

void FileStream::SetPosition(std::uint64_t position) {
    const int fd = Descriptor();
    if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) Fail("seek in", EINVAL);
    if (::lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0) Fail("seek in", errno);
}

std::uint64_t FileStream::Length() const {
    struct stat status {};
    if (::fstat(Descriptor(), &status) != 0) Fail("find the length of", errno);
    return static_cast<std::uint64_t>(status.st_size);
}

void FileStream::Close() {
    if (descriptor < 0) return;
    // The descriptor is gone whatever close() answers; retrying could close another file's.
    if (::close(std::exchange(descriptor, -1)) != 0 && errno != EINTR) Fail("close", errno);
}

}  // namespace Runtime
