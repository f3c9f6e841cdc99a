// The launcher's configuration: the package name, the front configuration record and the front URL rule.
#pragma once

#include "aot/FrontConfig.h"

#include <cstdint>
#include <string>

namespace Aot {

class AotConfig {
public:
    static constexpr const char* PACKAGE_NAME = "DefaultPackage";

    // Defaults until the front document has been parsed; the parsed record afterwards.
    static inline FrontConfig frontConfig{};

    // The prefix, one "/", the platform's document name, "?ts=" and the current UTC time in whole
    // seconds since 1970. Raises Runtime::InvalidOperationError when the built-in settings resource is
    // missing or holds no prefix.
    static std::string GetFrontUrl();

    // The document the front server keeps for the running platform.
    static const char* FrontDocumentName();

private:
    // The override file's text when it begins with "http", else the built-in prefix, trimmed of Unicode
    // white space. A file that cannot be read is logged (exception level) and counts as absent.
    static std::string GetHotFrontUrlPrefix();
};

}  // namespace Aot
