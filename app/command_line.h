// The command line both executables share, and its one-line form for a running instance.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/language.h"
#include "core/result.h"
#include "skin/skin_layout.h"

namespace zrv {

struct CommandLine {
    enum class Action { Start, Profile, Show, Hide, Quit, Export, Import, List, Version, Help, AppProfile, AppProfiles };
    Action action = Action::Start;
    int profile = 0;      // Profile: 1..5; AppProfile: 1..5, 0 removes the rule
    std::string file;     // Export, Import
    std::string program;  // AppProfile: the rule's program name
    bool operator==(const CommandLine&) const = default;
};

// args without the program's own name; one action at most. A refused program name is told
// in `language`, the window's; the other refusals are in English.
Expected<CommandLine> ParseCommandLine(const std::vector<std::string>& args, Language language = Language::English);
std::string UsageText(std::string_view programName);

// "profile 3", "import /path", "app-profile 3 cs2": one line for the single-instance socket, without the newline.
std::string EncodeCommand(const CommandLine& command);
std::optional<CommandLine> DecodeCommand(std::string_view line);

// The five profiles: DPI levels (disabled ones in brackets, the current level marked) and
// the six buttons' functions by the layout's names.
std::string ProfileTable(const std::string& configPath, int storedLanguage, const SkinLayout& layout);

}  // namespace zrv
