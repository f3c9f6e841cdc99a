// How far the binary form lets a count be trusted: shared by the list reader and the table file
// reader, so that a damaged count is refused the same way in both.
#pragma once

#include "runtime/BinaryReader.h"
#include "runtime/Instance.h"
#include "runtime/Type.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Tessel::Data::Detail {

// Items that take no bytes (records without serialized members) cannot be bounded by the bytes left,
// so a list or a table holds at most this many of them; the writers refuse more, so that all they
// write reads.
inline constexpr std::size_t maxFreeItems = 1024;

// The fewest bytes a value of `type` takes in the binary form under the codecs registered now.
std::size_t MinBytesOf(const Runtime::Type& type);

// Raises IOError, naming `holder` ("list", "table"), unless `count` items of `itemType` can be read
// from what is left: `count` times their fewest bytes, or at most maxFreeItems when they take none.
void RequireRoom(Runtime::BinaryReader& reader, std::int32_t count, const Runtime::Type& itemType, std::string_view holder);

// Raises InvalidOperationError, naming `operation`, when `count` items of `itemType` take no bytes
// and are more than a reader accepts.
void RequireReadable(std::size_t count, const Runtime::Type& itemType, std::string_view operation);

// Reads the serialized members of `record`, a new record of its exact type, as ReadRecord does for
// the record it makes; a table reads into the records it makes itself.
void ReadRecordInto(Runtime::BinaryReader& reader, Runtime::Instance record);

}  // namespace Tessel::Data::Detail
