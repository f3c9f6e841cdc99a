// What a request does with its body: how much of it may arrive, and whether it goes to a file instead of
// memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace Http {

struct RequestOptions {
    // A body longer than this ends the request as a data failure when the byte past it arrives, so an
    // endless or oversized answer cannot grow the client's memory or disk without bound.
    std::uint64_t maxBodyBytes = 64ull << 20;
    // When set, the body is written to this file (created or replaced) instead of being kept in memory,
    // and its CRC32 is computed as it arrives. The file is flushed to the device before the request
    // succeeds, and removed when the request fails or is aborted; it is written on the client's network
    // thread, so the player loop never waits for the disk.
    std::optional<std::filesystem::path> bodyFile;
};

}  // namespace Http
