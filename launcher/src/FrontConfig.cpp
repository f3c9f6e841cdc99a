#include "aot/FrontConfig.h"

#include "runtime/Errors.h"

#include <nlohmann/json.hpp>

namespace Aot {
namespace {

void ReadText(const nlohmann::json& document, const char* key, std::optional<std::string>& field) {
    auto it = document.find(key);
    if (it == document.end() || it->is_null()) return;
    if (!it->is_string()) throw Runtime::FormatError(std::string("front document: '") + key + "' is not text");
    field = it->get<std::string>();
}

}  // namespace

FrontConfig ParseFrontConfig(std::string_view document) {
    // An empty body yields no record; the attempt counts as failed rather than leaving the package
    // set-up without server addresses.
    if (document.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw Runtime::FormatError("front document is empty");
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(document);
    } catch (const nlohmann::json::parse_error& error) {
        throw Runtime::FormatError(std::string("front document is not well-formed JSON: ") + error.what());
    }
    if (!json.is_object()) throw Runtime::FormatError("front document is not a JSON object");
    FrontConfig config;
    ReadText(json, "focusVersion", config.focusVersion);
    ReadText(json, "cdn", config.cdn);
    ReadText(json, "defaultHostServer", config.defaultHostServer);
    ReadText(json, "fallbackHostServer", config.fallbackHostServer);
    return config;
}

}  // namespace Aot
