// A module that leaves marks: one when the dynamic loader maps it (its static initialiser runs), one
// when its init function runs. A refused image must leave neither.
#include "runtime/ModuleLoader.h"

#include <cstdlib>

namespace {

struct MappedMark {
    MappedMark() { ::setenv(MARK_VARIABLE, "1", 1); }
} mappedMark;

}  // namespace

TESSEL_MODULE_INIT { Runtime::RegisterAssembly(MARK_NAME); }
