// The tags file of tessel-pack: one rule a line, "GLOB TAG[,TAG...]", matched against asset locations;
// "**" crosses folders, "*" and "?" stay inside one; "#" starts a comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Pack {

struct TagRule {
    std::string glob;
    std::vector<std::string> tags;
};

// Raises Runtime::FormatError naming the line when a line is not such a rule.
std::vector<TagRule> ParseTagRules(std::string_view text);

bool GlobMatches(std::string_view glob, std::string_view location);

// The tags of every rule that matches `location`, sorted, each once.
std::vector<std::string> TagsOf(const std::vector<TagRule>& rules, std::string_view location);

}  // namespace Pack
