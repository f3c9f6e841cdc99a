#include "aot/FrontConfig.h"

#include "runtime/Errors.h"

#include <nlohmann/json.hpp>

#include <cstddef>

namespace Aot {
namespace {

void ReadText(const nlohmann::json& document, const char* key, std::optional<std::string>& field) {
    auto it = document.find(key);
    if (it == document.end() || it->is_null()) return;
    if (!it->is_string()) throw Runtime::FormatError(std::string("front document: '") + key + "' is not text");
    field = it->get<std::string>();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the JSON number at `at` (the grammar of RFC 8259), or 0 when none begins there.
std::size_t NumberLength(std::string_view text, std::size_t at) {
    std::size_t i = at;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        return i > start;
    };
    if (i < text.size() && text[i] == '-') ++i;
    if (i < text.size() && text[i] == '0') {
        ++i;
    } else if (!digits()) {
        return 0;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits()) return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digits()) return 0;
    }
    return i - at;
}

// The document with every well-formed number outside strings written as 0. The record takes only
// texts, so this reads to the same record, or the same error, as the document itself would if the
// JSON library could hold every number it meets.
std::string WithNumbersAsZero(std::string_view document) {
    std::string out;
    out.reserve(document.size());
    bool inString = false;
    for (std::size_t i = 0; i < document.size(); ++i) {
        const char c = document[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < document.size()) {
                out += document[++i];
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') inString = true;
        const std::size_t length = (c == '-' || IsDigit(c)) ? NumberLength(document, i) : 0;
        if (length == 0) {
            out += c;
            continue;
        }
        out += '0';
        i += length - 1;
    }
    return out;
}

nlohmann::json Parse(std::string_view document) {
    try {
        try {
            return nlohmann::json::parse(document);
        } catch (const nlohmann::json::out_of_range&) {
            // A number beyond the double range (under a key that is ignored, or where text belongs):
            // the library cannot hold it, and what it stands for does not matter here.
            return nlohmann::json::parse(WithNumbersAsZero(document));
        }
    } catch (const nlohmann::json::exception& error) {
        throw Runtime::FormatError(std::string("front document is not well-formed JSON: ") + error.what());
    }
}

}  // namespace

FrontConfig ParseFrontConfig(std::string_view document) {
    // An empty body yields no record; the attempt counts as failed rather than leaving the package
    // set-up without server addresses.
    if (document.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw Runtime::FormatError("front document is empty");
    const nlohmann::json json = Parse(document);
    if (!json.is_object()) throw Runtime::FormatError("front document is not a JSON object");
    FrontConfig config;
    try {
        ReadText(json, "focusVersion", config.focusVersion);
        ReadText(json, "cdn", config.cdn);
        ReadText(json, "defaultHostServer", config.defaultHostServer);
        ReadText(json, "fallbackHostServer", config.fallbackHostServer);
    } catch (const nlohmann::json::exception& error) {
        throw Runtime::FormatError(std::string("front document: ") + error.what());
    }
    return config;
}

}  // namespace Aot
