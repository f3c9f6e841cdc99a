#include "tasks/UnobservedErrors.h"

#include <cstdio>
#include <utility>

namespace Tasks {
namespace {

UnobservedErrorHandler& Handler() {
    static UnobservedErrorHandler handler;
    return handler;
}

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

void SetUnobservedErrorHandler(UnobservedErrorHandler handler) { Handler() = std::move(handler); }

void ReportUnobservedError(std::exception_ptr error) noexcept {
    try {
        if (Handler()) {
            Handler()(error);
        } else {
            WriteToStderr(error);
        }
    } catch (...) {
    }
}

}  // namespace Tasks
