// The operations that the client keeps for hot-update code although nothing in the client calls them:
// explicit instantiations of the framework's templates for the argument types that code uses, the
// keeper components' operations, and the GUI, task and conversion calls of the GM panel. The table of
// their addresses is exported from the client and marked used, so no link step drops an entry.
// docs/ARCHITECTURE.md ("Keeper") lists the entries our platform has no counterpart for.
#pragma once

#include <cstddef>
#include <span>

namespace Keeper {

struct KeptOperation {
    const char* name;
    // Points at a constant that holds the operation's address (a function or member pointer).
    const void* address;
};

// Every kept operation, in keep-list order.
std::span<const KeptOperation> KeptOperations();

}  // namespace Keeper

extern "C" {
extern const Keeper::KeptOperation TesselKeptOperations[];
extern const std::size_t TesselKeptOperationCount;
}
