// The application profiles: rules that give a program in front one of the five profiles.
// They live in a file of their own beside the settings file, written whole, so the settings
// file keeps its format.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/active_program.h"
#include "core/result.h"

namespace zrv {

struct AppRule {
    std::string program;  // an executable's file name, an X11 class or a Wayland app id
    int profile = 1;      // 1..5
    bool operator==(const AppRule&) const = default;
};

struct AppRules {
    std::vector<AppRule> rules;  // in the order they were added
    bool paused = false;         // every rule off at once
    bool operator==(const AppRules&) const = default;
};

// A name a rule can hold: not empty, at most 255 bytes (a file name's most) and no control
// characters, so that it travels on one line to a running program and is listed on one.
// The file keeps any other name as written.
Status CheckProgramName(std::string_view name);
// Names compare without regard to ASCII case.
bool SameProgramName(std::string_view a, std::string_view b);

// The rule for the program in front: none for our own window, while paused, or without a match.
std::optional<AppRule> RuleFor(const AppRules& rules, const ActiveProgram& program);

// The name a new rule for this program takes: its app id, else its window class, else its
// executable's name, else the first part of WM_CLASS; empty for our own window.
std::string RuleNameOf(const ActiveProgram& program);

// Adds the rule or changes the profile of the rule with that name (any case); profile 0
// removes it. A wrong name or profile is an error and changes nothing.
Expected<AppRules> WithRule(AppRules rules, std::string_view program, int profile);

std::string AppRulesText(const AppRules& rules);
// Only what AppRulesText writes, with hand edits (blanks, comments, values), and the files
// written before the rules had their own section; anything else is an error.
Expected<AppRules> ParseAppRules(std::string_view text);
// No file is no rule; a damaged file is an error (and stays as it is).
Expected<AppRules> ReadAppRules(const std::string& path);
Status WriteAppRules(const std::string& path, const AppRules& rules);
// Reads the file, changes the rules and writes the file whole; the rules now in effect. A
// refused change or a failed write leaves the file as it was.
using AppRulesChange = std::function<Expected<AppRules>(AppRules)>;
Expected<AppRules> ChangeAppRulesFile(const std::string& path, const AppRulesChange& change);
// The same for one rule (WithRule).
Expected<AppRules> EditAppRulesFile(const std::string& path, std::string_view program, int profile);
// "cs2 → 3" lines, one per rule, and the pause; for --app-profiles.
std::string AppRulesListing(const AppRules& rules);

}  // namespace zrv
