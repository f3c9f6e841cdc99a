// The front configuration: a version text and a CDN address carried for the hot-update code, and the
// main and fallback asset server addresses. Read from the per-platform front document.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Aot {

struct FrontConfig {
    std::optional<std::string> focusVersion = "0.0.0";
    std::optional<std::string> cdn;
    std::optional<std::string> defaultHostServer;
    std::optional<std::string> fallbackHostServer;

    friend bool operator==(const FrontConfig&, const FrontConfig&) = default;
};

// Fills a record from a front document: a JSON object whose keys of the field names give text values.
// Absent keys and null values keep the field's default; other keys are ignored. Raises
// Runtime::FormatError for an empty or malformed document, a document that is not an object, or a field
// whose value is not text.
FrontConfig ParseFrontConfig(std::string_view document);

}  // namespace Aot
