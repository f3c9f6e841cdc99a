// A bundle: a zip archive whose entries are assets, named by location. Read from a file or from a stream
// (a memory buffer among them); a person can open the same file with any zip tool.
#pragma once

#include "runtime/Stream.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Assets {

namespace Detail {
struct Archive;
}

class Bundle {
public:
    // Raises Runtime::IOError when the file cannot be read, Runtime::FormatError when it is no zip archive.
    static std::shared_ptr<Bundle> FromFile(const std::filesystem::path& file);
    // Reads the archive through `stream`, which the bundle keeps. Raises as FromFile.
    static std::shared_ptr<Bundle> FromStream(std::shared_ptr<Runtime::Stream> stream);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    std::vector<std::string> Locations() const;
    bool Contains(std::string_view location) const;
    // The bytes of the entry at `location`. Raises Runtime::IOError when there is none or
    // when the entry is damaged.
    std::vector<std::uint8_t> Read(std::string_view location) const;

private:
    explicit Bundle(std::unique_ptr<Detail::Archive> archive);
    std::unique_ptr<Detail::Archive> archive_;
};

// A bundle being read on a worker thread.
class BundleRequest {
public:
    // Starts reading the archive through `stream` on a worker thread.
    static std::shared_ptr<BundleRequest> FromStream(std::shared_ptr<Runtime::Stream> stream);

    bool IsDone() const;
    // The bundle once done; raises the error that reading it raised.
    std::shared_ptr<Bundle> Result() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace Assets
