#include "tasks/UnobservedErrors.h"

#include "tasks/Scheduler.h"

#include <cstdio>

namespace Tasks {
namespace {

void WriteToStderr(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unobserved task error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unobserved task error of unknown kind\n");
    }
}

}  // namespace

void ReportUnobservedError(std::exception_ptr error) noexcept {
    try {
        Scheduler* scheduler = Scheduler::TryCurrent();
        if (scheduler != nullptr && scheduler->UnobservedErrors()) {
            scheduler->UnobservedErrors()(error);
        } else {
            WriteToStderr(error);
        }
    } catch (...) {
    }
}

}  // namespace Tasks
