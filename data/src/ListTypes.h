// The growable list type of each element type the data layer has met, so that a list can be made
// for an element type known only at run time (C++ cannot name std::vector<E> from E's description).
#pragma once

#include "runtime/Object.h"

namespace Tessel::Data::Detail {

// Remembers `listType` as the growable list of its element type when it is one (generic, with the
// untyped list operations, not fixed-length) and none is known yet.
void NoteListType(const Runtime::Type& listType);

// A new empty growable list of `elementType`. Raises InvalidOperationError when no list of that
// element type is known: none was met, and no member of a loaded type holds one.
Runtime::Object NewGrowableList(const Runtime::Type& elementType);

}  // namespace Tessel::Data::Detail
