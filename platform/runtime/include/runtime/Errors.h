// The error kinds the runtime and every layer above it raise. Callers catch by kind; the text says what
// went wrong and with which value.
#pragma once

#include <stdexcept>
#include <string>

namespace Runtime {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

#define TESSEL_RUNTIME_ERROR(Name, Base) \
    class Name : public Base {           \
    public:                              \
        using Base::Base;                \
    };

TESSEL_RUNTIME_ERROR(NullReferenceError, Error)
TESSEL_RUNTIME_ERROR(ArgumentError, Error)
TESSEL_RUNTIME_ERROR(ArgumentOutOfRangeError, ArgumentError)
TESSEL_RUNTIME_ERROR(IndexOutOfRangeError, Error)
TESSEL_RUNTIME_ERROR(InvalidCastError, Error)
TESSEL_RUNTIME_ERROR(FormatError, Error)
TESSEL_RUNTIME_ERROR(OverflowError, Error)
TESSEL_RUNTIME_ERROR(InvalidOperationError, Error)
TESSEL_RUNTIME_ERROR(NotImplementedError, Error)
TESSEL_RUNTIME_ERROR(NotSupportedError, Error)
TESSEL_RUNTIME_ERROR(KeyNotFoundError, Error)
TESSEL_RUNTIME_ERROR(DuplicateKeyError, ArgumentError)
TESSEL_RUNTIME_ERROR(IOError, Error)
TESSEL_RUNTIME_ERROR(EndOfStreamError, IOError)

#undef TESSEL_RUNTIME_ERROR

}  // namespace Runtime
