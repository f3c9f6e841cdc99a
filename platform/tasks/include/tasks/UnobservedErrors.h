// Where an error goes that escaped a fire-and-forget task: nobody awaits such a task, so the error is
// handed to the handler of the scheduler that runs on this thread (a player installs one that writes to
// its log), or written to stderr when there is none.
#pragma once

#include <exception>
#include <functional>

namespace Tasks {

using UnobservedErrorHandler = std::function<void(std::exception_ptr)>;

// Hands an error to the current scheduler's handler. A handler that throws is ignored: reporting never
// fails.
void ReportUnobservedError(std::exception_ptr error) noexcept;

}  // namespace Tasks
