#include "pack/TagRules.h"

#include "runtime/AsciiText.h"
#include "runtime/Errors.h"

#include <algorithm>

namespace Pack {
namespace {

bool Match(std::string_view glob, std::string_view text) {
    while (!glob.empty()) {
        if (glob.starts_with("**")) {
            glob.remove_prefix(2);
            // "**/" also matches no folder at all.
            if (glob.starts_with('/') && Match(glob.substr(1), text)) return true;
            for (std::size_t skip = 0; skip <= text.size(); ++skip)
                if (Match(glob, text.substr(skip))) return true;
            return false;
        }
        if (glob.front() == '*') {
            glob.remove_prefix(1);
            for (std::size_t skip = 0; skip <= text.size(); ++skip) {
                if (Match(glob, text.substr(skip))) return true;
                if (skip < text.size() && text[skip] == '/') break;
            }
            return false;
        }
        if (text.empty()) return false;
        if (glob.front() == '?' ? text.front() == '/' : glob.front() != text.front()) return false;
        glob.remove_prefix(1);
        text.remove_prefix(1);
    }
    return text.empty();
}

}  // namespace

bool GlobMatches(std::string_view glob, std::string_view location) { return Match(glob, location); }

std::vector<TagRule> ParseTagRules(std::string_view text) {
    std::vector<TagRule> rules;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (const std::size_t comment = line.find('#'); comment != std::string_view::npos) line = line.substr(0, comment);
        line = Runtime::TrimAsciiWhite(line);
        if (line.empty()) continue;
        auto bad = [&](const std::string& why) {
            throw Runtime::FormatError("tags file line " + std::to_string(number) + ": " + why);
        };
        const std::size_t gap = line.find_first_of(" \t");
        if (gap == std::string_view::npos) bad("a rule is \"GLOB TAG[,TAG...]\", but no tag follows '" + std::string(line) + "'");
        TagRule rule;
        rule.glob = std::string(line.substr(0, gap));
        std::string_view tags = Runtime::TrimAsciiWhite(line.substr(gap));
        if (tags.find_first_of(" \t") != std::string_view::npos) bad("tags are separated by commas, not spaces");
        while (true) {
            const std::size_t comma = tags.find(',');
            std::string_view tag = tags.substr(0, comma);
            if (tag.empty()) bad("an empty tag");
            rule.tags.emplace_back(tag);
            if (comma == std::string_view::npos) break;
            tags.remove_prefix(comma + 1);
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

std::vector<std::string> TagsOf(const std::vector<TagRule>& rules, std::string_view location) {
    std::vector<std::string> tags;
    for (const auto& rule : rules)
        if (GlobMatches(rule.glob, location)) tags.insert(tags.end(), rule.tags.begin(), rule.tags.end());
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    return tags;
}

}  // namespace Pack
