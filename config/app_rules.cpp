#include "config/app_rules.h"

#include <algorithm>
#include <charconv>

#include "config/file_io.h"

namespace zrv {
namespace {

constexpr std::string_view kHeader = "[AppProfiles]";
constexpr std::string_view kPausedKey = "Paused";
constexpr size_t kMaxNameBytes = 255;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

Status CheckProgramName(std::string_view name) {
    if (name.empty()) return MakeError("a program name is needed");
    if (name.size() > kMaxNameBytes) return MakeError("a program name is at most 255 bytes");
    if (name.front() == '[' || name != Trimmed(name)) return MakeError("a program name does not start with '[' or a blank");
    for (const char c : name)
        if (c == '=' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return MakeError("a program name holds no '=' and no control characters");
    return {};
}

bool SameProgramName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::optional<AppRule> RuleFor(const AppRules& rules, const ActiveProgram& program) {
    if (rules.paused || program.ours) return std::nullopt;
    for (const AppRule& rule : rules.rules)
        for (const std::string* name : {&program.appId, &program.windowClass, &program.instance, &program.executable})
            if (!name->empty() && SameProgramName(*name, rule.program)) return rule;
    return std::nullopt;
}

std::string RuleNameOf(const ActiveProgram& program) {
    if (program.ours) return {};
    for (const std::string* name : {&program.appId, &program.windowClass, &program.executable, &program.instance})
        if (!name->empty()) return *name;
    return {};
}

Expected<AppRules> WithRule(AppRules rules, std::string_view program, int profile) {
    if (const Status name = CheckProgramName(program); !name) return name.error();
    if (profile < 0 || profile > kAppRuleProfileCount) return MakeError("the profile is 1 to 5 (0 removes the rule)");
    const auto same = [program](const AppRule& rule) { return SameProgramName(rule.program, program); };
    const auto found = std::find_if(rules.rules.begin(), rules.rules.end(), same);
    if (profile == 0) {
        if (found == rules.rules.end()) return MakeError("there is no rule for " + std::string(program));
        rules.rules.erase(found);
    } else if (found != rules.rules.end()) {
        found->profile = profile;
    } else {
        rules.rules.push_back({std::string(program), profile});
    }
    return rules;
}

std::string AppRulesText(const AppRules& rules) {
    std::string text(kHeader);
    text.append("\n").append(kPausedKey).append(rules.paused ? "=1\n" : "=0\n");
    for (const AppRule& rule : rules.rules)
        text.append(rule.program).append("=").append(std::to_string(rule.profile)).append("\n");
    return text;
}

Expected<AppRules> ParseAppRules(std::string_view text) {
    AppRules rules;
    bool header = false;
    for (int number = 1; !text.empty(); ++number) {
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const auto damaged = [number](const std::string& why) {
            return MakeError("line " + std::to_string(number) + ": " + why);
        };
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (!header) {
            if (line != kHeader) return damaged("the file starts with something other than " + std::string(kHeader));
            header = true;
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return damaged("no '='");
        const std::string_view name = Trimmed(line.substr(0, equals));
        const std::optional<int> value = WholeNumber(Trimmed(line.substr(equals + 1)));
        if (name == kPausedKey) {
            if (!value || (*value != 0 && *value != 1)) return damaged("Paused is 0 or 1");
            rules.paused = *value == 1;
            continue;
        }
        if (const Status ok = CheckProgramName(name); !ok) return damaged(ok.error().what);
        if (!value || *value < 1 || *value > kAppRuleProfileCount) return damaged("the profile is 1 to 5");
        // A name given twice keeps its last profile, at its first place.
        Expected<AppRules> added = WithRule(std::move(rules), name, *value);
        rules = std::move(*added);
    }
    return rules;
}

Expected<AppRules> ReadAppRules(const std::string& path) {
    const Expected<std::optional<std::string>> read = ReadWholeFile(path);
    if (!read) return read.error();
    if (!*read) return AppRules{};
    Expected<AppRules> rules = ParseAppRules(**read);
    if (!rules) return MakeError(path + ", " + rules.error().what);
    return rules;
}

Status WriteAppRules(const std::string& path, const AppRules& rules) { return ReplaceFileAtomically(path, AppRulesText(rules)); }

Expected<AppRules> ChangeAppRulesFile(const std::string& path, const AppRulesChange& change) {
    Expected<AppRules> rules = ReadAppRules(path);
    if (!rules) return rules.error();
    Expected<AppRules> edited = change(std::move(*rules));
    if (!edited) return edited.error();
    if (const Status written = WriteAppRules(path, *edited); !written)
        return MakeError("cannot write " + path + ": " + written.error().what);
    return edited;
}

Expected<AppRules> EditAppRulesFile(const std::string& path, std::string_view program, int profile) {
    return ChangeAppRulesFile(path, [program, profile](AppRules rules) { return WithRule(std::move(rules), program, profile); });
}

std::string AppRulesListing(const AppRules& rules) {
    std::string text;
    for (const AppRule& rule : rules.rules)
        text.append(rule.program).append(" \u2192 ").append(std::to_string(rule.profile)).append("\n");
    if (rules.rules.empty()) text = "no application profiles\n";
    if (rules.paused) text.append("(all paused)\n");
    return text;
}

}  // namespace zrv
