// Where an error goes that escaped a fire-and-forget task: nobody awaits such a task, so the error is
// handed to one process-wide handler (the engine installs one that writes to its log).
#pragma once

#include <exception>
#include <functional>

namespace Tasks {

using UnobservedErrorHandler = std::function<void(std::exception_ptr)>;

// Replaces the handler; an empty handler restores the default, which writes the error to stderr.
void SetUnobservedErrorHandler(UnobservedErrorHandler handler);

// Hands an error to the current handler. A handler that throws is ignored: reporting never fails.
void ReportUnobservedError(std::exception_ptr error) noexcept;

}  // namespace Tasks
