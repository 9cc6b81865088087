/*
 * Keeps the per-program profile rules in a small INI-like text file and answers which rule applies
 * to the program in front. AppRulesText writes an [AppProfiles] section holding Paused, then a
 * [Rules] section of escaped name=profile lines. ParseAppRules reads that back, and also reads
 * files that keep the rules beside Paused with no [Rules] header. ChangeAppRulesFile reads the
 * file, applies a change such as WithRule and replaces the file whole, so an error at any step
 * leaves the file as it was. Names compare without regard to ASCII case in lookups, in edits and
 * when duplicates are merged during parsing.
 */
#include "config/app_rules.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "config/profile.h"
#include "ports/file_io.h"

namespace zrv {
namespace {

constexpr std::string_view kHeader = "[AppProfiles]";
constexpr std::string_view kRulesHeader = "[Rules]";
constexpr std::string_view kPausedKey = "Paused";
// CheckProgramName's error text repeats this 255.
constexpr size_t kMaxNameBytes = 255;
// What a backslash may stand before in a rule's name.
constexpr std::string_view kEscapable = "\\=[]#; ";

// Folds only the ASCII letters; bytes of 0x80 and above are outside 'A'..'Z' whether char is
// signed or not, so UTF-8 names compare byte for byte.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds the same way as SameProgramName, so RuleCollector's map treats two names as duplicates
// exactly when they compare equal.
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = Lower(c);
    return folded;
}

// Strips spaces, tabs and carriage returns, so CRLF files read like LF files; an all-blank line
// becomes empty.
std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The whole text must be the number: "3" gives 3, while "3x" and "" give nothing. A leading minus
// is accepted, so "-1" gives -1 and callers reject it by range.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The reader ends a name at '=', takes '[' and ']' for a section, a leading '#' or ';' for a
// comment, and trims blanks: each of those, and the backslash itself, is written after a backslash.
std::string EscapedName(std::string_view name) {
    const size_t first = name.find_first_not_of(' ');
    const size_t last = name.find_last_not_of(' ');
    std::string text;
    text.reserve(name.size() + 2);
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool edgeBlank = c == ' ' && (first == std::string_view::npos || i < first || i > last);
        // Only a leading '#' or ';' would read as a comment, so later ones are left bare.
        const bool comment = i == 0 && (c == '#' || c == ';');
        if (edgeBlank || comment || c == '\\' || c == '=' || c == '[' || c == ']') text.push_back('\\');
        text.push_back(c);
    }
    return text;
}

// name is owned because unescaping changes it; value views into the parsed line and is valid only
// while that text lives.
struct RuleLine {
    std::string name;
    std::string_view value;
};

// A trimmed line of the rules' section: the name up to the first '=' no backslash takes.
Expected<RuleLine> SplitRuleLine(std::string_view line) {
    RuleLine split;
    size_t kept = 0;  // the name without the blanks before '='
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '=') {
            split.name.resize(kept);
            split.value = Trimmed(line.substr(i + 1));
            return split;
        }
        if (c == '\\') {
            // A backslash at the end of the line, or before any other character, is refused rather
            // than kept literally.
            if (i + 1 == line.size() || kEscapable.find(line[i + 1]) == std::string_view::npos)
                return MakeError("a backslash stands only before \\ = [ ] # ; or a blank");
            split.name.push_back(line[++i]);
            kept = split.name.size();
            continue;
        }
        split.name.push_back(c);
        if (c != ' ' && c != '\t') kept = split.name.size();
    }
    return MakeError("no '='");
}

// Lines are compared after trimming, so "  [Rules]\r" matches anywhere in the text.
bool HasLine(std::string_view text, std::string_view wanted) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (Trimmed(text.substr(0, end)) == wanted) return true;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return false;
}

// Rules as they are read: a name given twice keeps its last profile, at its first place.
class RuleCollector {
public:
    // "Game=2" then "game=4" leave one rule, spelled "Game", at its first place with profile 4.
    // The stored indices stay valid because rules are only appended.
    void Add(std::string name, int profile) {
        const auto [place, fresh] = places_.try_emplace(Folded(name), rules.rules.size());
        if (fresh) rules.rules.push_back({std::move(name), profile});
        else rules.rules[place->second].profile = profile;
    }
    // Public, so that the parser sets paused and moves the rules out at the end.
    AppRules rules;

private:
    std::unordered_map<std::string, size_t> places_;
};

}  // namespace

// The length is counted in bytes; bytes below 0x20 and 0x7F are refused, and bytes of 0x80 and up
// pass.
Status CheckProgramName(std::string_view name) {
    if (name.empty()) return MakeError("a program name is needed");
    if (name.size() > kMaxNameBytes) return MakeError("a program name is at most 255 bytes");
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return MakeError("a program name holds no control characters");
    return {};
}

// Names of different lengths never match, because std::equal is given both ranges.
bool SameProgramName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Rules are tried in order, each against the app id, window class, instance and executable; the
// first rule that matches any non-empty name wins, so the order of rules decides between two that
// both match.
std::optional<AppRule> RuleFor(const AppRules& rules, const ActiveProgram& program) {
    if (rules.paused || program.ours) return std::nullopt;
    for (const AppRule& rule : rules.rules)
        for (const std::string* name : {&program.appId, &program.windowClass, &program.instance, &program.executable})
            if (!name->empty() && SameProgramName(*name, rule.program)) return rule;
    return std::nullopt;
}

// Unlike RuleFor, this tries the executable before the instance; it returns empty when every name
// is empty.
std::string RuleNameOf(const ActiveProgram& program) {
    if (program.ours) return {};
    for (const std::string* name : {&program.appId, &program.windowClass, &program.executable, &program.instance})
        if (!name->empty()) return *name;
    return {};
}

Expected<AppRules> WithRule(AppRules rules, std::string_view program, int profile) {
    if (const Status name = CheckProgramName(program); !name) return name.error();
    if (profile < 0 || profile > kUserProfileCount) return MakeError("the profile is 1 to 5 (0 removes the rule)");
    const auto same = [program](const AppRule& rule) { return SameProgramName(rule.program, program); };
    const auto found = std::find_if(rules.rules.begin(), rules.rules.end(), same);
    // Removing a rule that does not exist is an error rather than a no-op, so the caller learns
    // that the name matched nothing.
    if (profile == 0) {
        if (found == rules.rules.end()) return MakeError("there is no rule for " + std::string(program));
        rules.rules.erase(found);
    } else if (found != rules.rules.end()) {
        found->profile = profile;
    } else {
        // A new rule keeps the caller's spelling and goes last; a changed rule keeps its first
        // spelling.
        rules.rules.push_back({std::string(program), profile});
    }
    return rules;
}

// {paused=false, cs2→3} gives "[AppProfiles]\nPaused=0\n\n[Rules]\ncs2=3\n".
std::string AppRulesText(const AppRules& rules) {
    std::string text(kHeader);
    text.append("\n").append(kPausedKey).append(rules.paused ? "=1\n" : "=0\n");
    text.append("\n").append(kRulesHeader).append("\n");
    for (const AppRule& rule : rules.rules)
        text.append(EscapedName(rule.program)).append("=").append(std::to_string(rule.profile)).append("\n");
    return text;
}

Expected<AppRules> ParseAppRules(std::string_view text) {
    // Files from before the rules had a section of their own keep them beside Paused, as
    // written: that writer wrote Paused first and no comments, so a later Paused and a line
    // that looks like a comment but holds a rule were rules.
    const bool sectioned = HasLine(text, kRulesHeader);
    enum class Section { None, Settings, Rules } section = Section::None;
    RuleCollector collected;
    bool pausedRead = false;
    // number counts blank and comment lines too, so errors name the file's own line.
    for (int number = 1; !text.empty(); ++number) {
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const auto damaged = [number](const std::string& why) {
            return MakeError("line " + std::to_string(number) + ": " + why);
        };
        if (line.empty()) continue;
        const bool comment = line.front() == ';' || line.front() == '#';
        if (section == Section::None) {
            if (comment) continue;
            if (line != kHeader) return damaged("the file starts with something other than " + std::string(kHeader));
            section = Section::Settings;
            continue;
        }
        // In sectioned files a line starting with '#' or ';' is always a comment; in older files
        // such a line falls through and may be a rule.
        if (sectioned && comment) continue;
        // [Rules] switches sections only once; a second [Rules] is read as a rule line and fails
        // with "no '='".
        if (sectioned && line == kRulesHeader && section == Section::Settings) {
            section = Section::Rules;
            continue;
        }
        if (section == Section::Rules) {
            Expected<RuleLine> rule = SplitRuleLine(line);
            if (!rule) return damaged(rule.error().what);
            if (const Status ok = CheckProgramName(rule->name); !ok) return damaged(ok.error().what);
            const std::optional<int> value = WholeNumber(rule->value);
            if (!value || *value < 1 || *value > kUserProfileCount) return damaged("the profile is 1 to 5");
            collected.Add(std::move(rule->name), *value);
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            if (comment) continue;
            return damaged("no '='");
        }
        const std::string_view name = Trimmed(line.substr(0, equals));
        const std::optional<int> value = WholeNumber(Trimmed(line.substr(equals + 1)));
        const bool pausedValue = value && (*value == 0 || *value == 1);
        // In a sectioned file only Paused may stand before [Rules]; if it is repeated, the last
        // one wins.
        if (sectioned) {
            if (name != kPausedKey) return damaged("only Paused is set before " + std::string(kRulesHeader));
            if (!pausedValue) return damaged("Paused is 0 or 1");
            collected.rules.paused = *value == 1;
            continue;
        }
        // In an older file a later "Paused=1" is a rule for a program named Paused, while a later
        // "Paused=0" still clears the pause.
        if (name == kPausedKey && !comment && pausedValue && (*value == 0 || !pausedRead)) {
            collected.rules.paused = *value == 1;
            pausedRead = true;
            continue;
        }
        // In an older file a comment-looking line that holds a valid rule stays a rule: "#game=2"
        // gives a rule for "#game".
        const bool ruleLike = CheckProgramName(name) && value && *value >= 1 && *value <= kUserProfileCount;
        if (comment && !ruleLike) continue;
        if (const Status ok = CheckProgramName(name); !ok) return damaged(ok.error().what);
        if (!ruleLike) return damaged("the profile is 1 to 5");
        collected.Add(std::string(name), *value);
    }
    return std::move(collected.rules);
}

Expected<AppRules> ReadAppRules(const std::string& path) {
    const Expected<std::optional<std::string>> read = ReadWholeFile(path);
    if (!read) return read.error();
    // No file means no rules and no pause.
    if (!*read) return AppRules{};
    Expected<AppRules> rules = ParseAppRules(**read);
    if (!rules) return MakeError(path + ", " + rules.error().what);
    return rules;
}

Status WriteAppRules(const std::string& path, const AppRules& rules) { return ReplaceFileAtomically(path, AppRulesText(rules)); }

// Reads the file on each call so that edits made since it was last read are kept; an error from
// the change returns before anything is written.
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

// Names are listed unescaped; with no rules the text is replaced by "no application profiles", and
// the pause note follows it either way.
std::string AppRulesListing(const AppRules& rules) {
    std::string text;
    for (const AppRule& rule : rules.rules)
        text.append(rule.program).append(" \u2192 ").append(std::to_string(rule.profile)).append("\n");
    if (rules.rules.empty()) text = "no application profiles\n";
    if (rules.paused) text.append("(all paused)\n");
    return text;
}

}  // namespace zrv
