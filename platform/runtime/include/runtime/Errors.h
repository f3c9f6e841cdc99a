// The error kinds the runtime and every layer above it raise. Callers catch by kind; the text says what
// went wrong and with which value.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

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
// An instance member was used without an instance.
TESSEL_RUNTIME_ERROR(TargetError, Error)
// A module image (file or memory) that cannot be loaded as a module.
TESSEL_RUNTIME_ERROR(BadImageFormatError, Error)

#undef TESSEL_RUNTIME_ERROR

class Type;

// An assembly's type listing failed in part. `Types()` is the whole listing in registration order with
// the types that failed to load left null; `LoaderMessages()` says why each of them failed.
class ReflectionTypeLoadError : public Error {
public:
    ReflectionTypeLoadError(const std::string& message, std::vector<const Type*> types,
                            std::vector<std::string> loaderMessages);

    const std::vector<const Type*>& Types() const noexcept { return types; }
    const std::vector<std::string>& LoaderMessages() const noexcept { return loaderMessages; }

private:
    std::vector<const Type*> types;
    std::vector<std::string> loaderMessages;
};

}  // namespace Runtime
