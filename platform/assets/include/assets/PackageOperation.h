// The asynchronous operations of a package (initialisation, version request, manifest update), which
// the task layer can await. The package manager moves them on once per frame.
#pragma once

#include <string>

namespace Assets {

enum class OperationStatus { Running, Succeeded, Failed };

class PackageOperation {
public:
    virtual ~PackageOperation() = default;
    bool IsDone() const { return status_ != OperationStatus::Running; }
    OperationStatus Status() const { return status_; }
    // Empty unless the operation failed; then why.
    const std::string& Error() const { return error_; }

protected:
    void Succeed() { status_ = OperationStatus::Succeeded; }
    void Fail(std::string error) {
        error_ = std::move(error);
        status_ = OperationStatus::Failed;
    }

private:
    OperationStatus status_ = OperationStatus::Running;
    std::string error_;
};

// A request for the package's current version on its servers.
class VersionOperation : public PackageOperation {
public:
    // The version text, once the request has succeeded.
    const std::string& Version() const { return version_; }

protected:
    std::string version_;
};

}  // namespace Assets
