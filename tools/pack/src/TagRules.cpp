/*
 * Reads tag rules and matches their globs against asset locations. ParseTagRules cuts the text
 * into lines and each rule into a glob and its tags; TagsOf then gathers the tags of the rules
 * whose glob matches. GlobMatches builds a new Matcher for each comparison, whose Match and Work
 * call each other and share a table of answers.
 */
#include "pack/TagRules.h"

#include "runtime/AsciiText.h"
#include "runtime/Errors.h"

#include <algorithm>
#include <vector>

namespace Pack {
namespace {

// Whether glob[g..] matches text[t..]; each pair is worked out once, so a glob full of stars stays
// quick on any location.
class Matcher {
public:
    Matcher(std::string_view glob, std::string_view text)
        : glob_(glob), text_(text), known_((glob.size() + 1) * (text.size() + 1), 0) {}

    bool Match(std::size_t g, std::size_t t) {
        // 0 is not yet known, 1 a match, 2 no match. The reference survives the recursion because
        // the table never changes size, and each deeper call has a larger g, so no cell waits on
        // itself.
        char& known = known_[g * (text_.size() + 1) + t];
        if (known == 0) known = Work(g, t) ? 1 : 2;
        return known == 1;
    }

private:
    bool Work(std::size_t g, std::size_t t) {
        // The whole location must be used up: "*.txt" does not match "ui/a.txt".
        if (g == glob_.size()) return t == text_.size();
        // Test this before the single star, which would otherwise take the first '*' alone and
        // stop at a slash.
        if (glob_.substr(g).starts_with("**")) {
            // "**/" also matches no folder at all.
            if (g + 2 < glob_.size() && glob_[g + 2] == '/' && Match(g + 3, t)) return true;
            for (std::size_t skip = t; skip <= text_.size(); ++skip)
                if (Match(g + 2, skip)) return true;
            return false;
        }
        if (glob_[g] == '*') {
            for (std::size_t skip = t; skip <= text_.size(); ++skip) {
                if (Match(g + 1, skip)) return true;
                if (skip < text_.size() && text_[skip] == '/') break;
            }
            return false;
        }
        if (t == text_.size()) return false;
        if (glob_[g] == '?' ? text_[t] == '/' : glob_[g] != text_[t]) return false;
        return Match(g + 1, t + 1);
    }

    std::string_view glob_, text_;
    std::vector<char> known_;
};

}  // namespace

bool GlobMatches(std::string_view glob, std::string_view location) { return Matcher(glob, location).Match(0, 0); }

std::vector<TagRule> ParseTagRules(std::string_view text) {
    std::vector<TagRule> rules;
    int number = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so messages give the line's place in the file.
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A '#' cuts the line wherever it stands, so neither a glob nor a tag can contain one.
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
            // Catches ",a", "a,,b" and "a,": in the last, removing the comma leaves an empty rest
            // for one more round.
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
    // unique drops only neighbouring duplicates, so sorting must come first: "ui", "base", "ui"
    // becomes "base", "ui".
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    return tags;
}

}  // namespace Pack
