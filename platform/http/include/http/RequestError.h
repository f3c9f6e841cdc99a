// The error a finished request raises when asked to: an I/O error that also tells how the request failed.
#pragma once

#include "http/ResultKind.h"
#include "runtime/Errors.h"

#include <string>

namespace Http {

class RequestError : public Runtime::IOError {
public:
    RequestError(ResultKind kind, const std::string& text);

    ResultKind Kind() const noexcept { return kind_; }

private:
    ResultKind kind_;
};

}  // namespace Http
