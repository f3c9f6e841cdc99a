// A module that leaves marks: a count of the times the dynamic loader mapped it (its static initialiser
// ran), and its assembly once its init function has run. A refused image must leave neither.
#include "runtime/ModuleLoader.h"

#include <cstdlib>
#include <string>

namespace {

struct MappedMark {
    MappedMark() {
        const char* count = std::getenv(MARK_VARIABLE);
        ::setenv(MARK_VARIABLE, std::to_string((count != nullptr ? std::atoi(count) : 0) + 1).c_str(), 1);
    }
} mappedMark;

}  // namespace

TESSEL_MODULE_INIT { Runtime::RegisterAssembly(MARK_NAME); }
