// A stream over a file, opened either to read an existing file or to write a new one (replacing any
// file of that name). It keeps no buffer of its own: binary readers and writers buffer for it.
#pragma once

#include "runtime/Stream.h"

#include <filesystem>

namespace Runtime {

class FileStream final : public Stream {
public:
    // Opens the existing file at `path` for reading. Raises IOError, naming the path and the reason,
    // when it is missing, unreadable or a folder.
    static FileStream OpenRead(const std::filesystem::path& path);
    // Creates the file at `path` for writing, or empties the file already there. Raises IOError,
    // naming the path and the reason, when it cannot.
    static FileStream Create(const std::filesystem::path& path);

    FileStream(FileStream&& other) noexcept;
    FileStream& operator=(FileStream&& other) noexcept;
    // Closes the file; a failure to close goes unreported here, so call Close() to learn of it.
    ~FileStream() override;

    // Raise IOError naming the path and the reason when the system call fails.
    std::size_t Read(std::span<std::uint8_t> buffer) override;
    void Write(std::span<const std::uint8_t> bytes) override;
    std::uint64_t Position() const override;
    void SetPosition(std::uint64_t position) override;
    std::uint64_t Length() const override;
    // Raises IOError when the system reports that written data may not have reached the file.
    void Close() override;

private:
    FileStream(int descriptor, std::filesystem::path path, bool writable);

    int Descriptor() const;
    [[noreturn]] void Fail(const char* doing, int error) const;

    int descriptor;
    std::filesystem::path path;
    bool writable;
};

}  // namespace Runtime
