// Waits for an asset package operation or downloader and tells whether it succeeded. A failure counts
// the same whether the operation reports it by its status or the wait raises it.
#pragma once

#include "assets/PackageDownloader.h"
#include "assets/PackageOperation.h"
#include "tasks/Awaiters.h"
#include "tasks/Task.h"

#include <memory>

namespace Aot {

inline bool IsSuccess(Assets::OperationStatus status) { return status == Assets::OperationStatus::Succeeded; }
inline bool IsSuccess(Assets::DownloadStatus status) { return status == Assets::DownloadStatus::Succeeded; }

template <class Op>
Tasks::Task<bool> WaitForSuccess(std::shared_ptr<Op> operation) {
    bool succeeded = false;
    try {
        co_await Tasks::Await(operation);
        succeeded = IsSuccess(operation->Status());
    } catch (...) {
        succeeded = false;
    }
    co_return succeeded;
}

}  // namespace Aot
