/*
 * Parses the command line into a single CommandLine and builds its help text. It also turns a
 * command into one line for a running instance and back, and prints the five profiles as a text
 * table. kOptions is the one list of option names that parsing, encoding and decoding all look up.
 * Numbers and names are checked by the same helpers on both paths, so a decoded line is refused
 * for the same reasons as typed arguments.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "config/app_rules.h"
#include "config/profile.h"
#include "config/settings.h"
#include "core/function_codes.h"
#include "core/texts.h"

namespace zrv {
namespace {

using Action = CommandLine::Action;

// argument is both the mark that a value is needed and the placeholder printed when it is missing,
// as in "--export needs FILE".
struct Option {
    std::string_view name;
    Action action;
    const char* argument;  // nullptr: none
};
constexpr Option kOptions[] = {
    {"profile", Action::Profile, "N"},
    {"show", Action::Show, nullptr},
    {"hide", Action::Hide, nullptr},
    {"quit", Action::Quit, nullptr},
    {"export", Action::Export, "FILE"},
    {"import", Action::Import, "FILE"},
    {"list", Action::List, nullptr},
    {"version", Action::Version, nullptr},
    {"help", Action::Help, nullptr},
    {"app-profile", Action::AppProfile, "NAME N"},
    {"app-profiles", Action::AppProfiles, nullptr},
};

// A linear search by exact name; nullptr for an unknown option.
const Option* Find(std::string_view name) {
    for (const Option& o : kOptions)
        if (o.name == name) return &o;
    return nullptr;
}

Expected<int> ProfileNumber(std::string_view text) {
    int n = 0;
    // from_chars must consume the whole text, so "3x", "" and " 3" fail, as does any number
    // outside 1..kUserProfileCount.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n < 1 || n > kUserProfileCount)
        return MakeError("--profile needs a number from 1 to " + std::to_string(kUserProfileCount) + ", not '" +
                         std::string(text) + "'");
    return n;
}

// --app-profile NAME N: N 1..5, or 0 to remove the rule.
Expected<CommandLine> AppProfileRule(std::string_view name, std::string_view number, Language language) {
    // -1 starts outside the range. Unlike ProfileNumber, 0 is accepted here and means removing the
    // rule.
    int n = -1;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
    if (error != std::errc() || end != number.data() + number.size() || n < 0 || n > kUserProfileCount)
        return MakeError("--app-profile needs a profile from 1 to " + std::to_string(kUserProfileCount) +
                         " (0 removes the rule), not '" + std::string(number) + "'");
    // Only the name's refusal is told in the window's language; the number's refusal stays in
    // English.
    if (!CheckProgramName(name)) return MakeError("--app-profile: " + std::string(TextsOf(language).appBadName));
    CommandLine command;
    command.action = Action::AppProfile;
    command.profile = n;
    command.program = std::string(name);
    return command;
}

// Profile gets its number checked. Any other option with an argument takes the value as a file
// name, refused only when empty. An option without an argument ignores the value.
Expected<CommandLine> WithArgument(const Option& option, std::string_view value) {
    CommandLine command;
    command.action = option.action;
    if (option.action == Action::Profile) {
        const Expected<int> n = ProfileNumber(value);
        if (!n) return n.error();
        command.profile = *n;
    } else if (option.argument) {
        if (value.empty()) return MakeError("--" + std::string(option.name) + " needs a file name");
        command.file = std::string(value);
    }
    return command;
}

}  // namespace

Expected<CommandLine> ParseCommandLine(const std::vector<std::string>& args, Language language) {
    std::optional<CommandLine> result;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Each argument must start with "--" and have a name after it, so a lone "--" or a bare
        // file name is refused.
        if (arg.size() < 3 || arg.substr(0, 2) != "--") return MakeError("unknown argument '" + args[i] + "'");
        arg.remove_prefix(2);
        std::optional<std::string_view> inlineValue;
        // Splits at the first "=", so "--export=a=b" names the file "a=b". "--export=" gives an
        // empty value, which WithArgument refuses.
        if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const Option* option = Find(arg);
        if (!option) return MakeError("unknown option '--" + std::string(arg) + "'");
        // A second option is refused even when it repeats the first.
        if (result) return MakeError("only one of the options can be given");
        std::string_view value;
        if (option->action == Action::AppProfile) {
            // Two values: the name (maybe after '='), then the number.
            std::string_view name;
            // NAME comes from "--app-profile=cs2" or from the next argument, while N is always the
            // argument after that. With ["--app-profile", "cs2"], i reaches 1, so the check below
            // refuses the line for the missing N.
            if (inlineValue) name = *inlineValue;
            else if (i + 1 < args.size()) name = args[++i];
            if (i + 1 >= args.size()) return MakeError("--app-profile needs NAME N");
            Expected<CommandLine> command = AppProfileRule(name, args[++i], language);
            if (!command) return command.error();
            result = std::move(*command);
            continue;
        }
        if (option->argument) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return MakeError("--" + std::string(option->name) + " needs " + option->argument);
            }
        } else if (inlineValue) {
            return MakeError("--" + std::string(option->name) + " takes no value");
        }
        Expected<CommandLine> command = WithArgument(*option, value);
        if (!command) return command.error();
        result = std::move(*command);
    }
    // With no arguments, the result is the default CommandLine, whose action is Start.
    return result.value_or(CommandLine{});
}

std::string UsageText(std::string_view programName) {
    const std::string name(programName);
    return "Usage: " + name +
           " [OPTION]\n"
           "Configures the Norvane / Halvex gaming mouse. Without an option the window opens.\n"
           "When the program already runs, the option acts in the running window.\n\n"
           "  --profile N    apply profile N (1..5), as its profile button and Apply would\n"
           "  --import FILE  load a profile file (*.ini) and apply it\n"
           "  --export FILE  save the current profile to FILE\n"
           "  --list         show the five profiles: DPI levels and button functions\n"
           "  --show         show the window\n"
           "  --hide         hide the window to the tray\n"
           "  --quit         end the running program\n"
           "  --app-profile NAME N  give the program NAME (its executable, window class or\n"
           "                 app id) profile N (1..5) while it is in front; N 0 removes it\n"
           "  --app-profiles list the application profiles\n"
           "  --version      show the version\n"
           "  --help         show this help\n\n"
           "Without a running program --profile, --import and --hide start it in the tray.\n"
           "Exit status: 0 done, 1 the action failed (no mouse, a file not read or written),\n"
           "2 a wrong command line.\n";
}

std::string EncodeCommand(const CommandLine& command) {
    for (const Option& o : kOptions) {
        if (o.action != command.action) continue;
        // The number comes before the program name so that the name runs to the end of the line,
        // spaces and all, as DecodeCommand reads it.
        if (command.action == Action::Profile) return std::string(o.name) + " " + std::to_string(command.profile);
        if (command.action == Action::AppProfile)
            return std::string(o.name) + " " + std::to_string(command.profile) + " " + command.program;
        if (o.argument) return std::string(o.name) + " " + command.file;
        return std::string(o.name);
    }
    // Start has no option of its own and is sent as "show".
    return "show";  // Start: a plain second start shows the window
}

std::optional<CommandLine> DecodeCommand(std::string_view line) {
    const size_t space = line.find(' ');
    const Option* option = Find(line.substr(0, space));
    if (option && option->action == Action::AppProfile) {
        if (space == std::string_view::npos) return std::nullopt;
        const std::string_view rest = line.substr(space + 1);
        const size_t second = rest.find(' ');
        if (second == std::string_view::npos) return std::nullopt;
        // Decoding's refusals are only turned into nullopt, so English is enough here.
        Expected<CommandLine> command = AppProfileRule(rest.substr(second + 1), rest.substr(0, second), Language::English);
        if (!command) return std::nullopt;
        return std::move(*command);
    }
    // An option that needs a value must be followed by a space, and one without a value must not:
    // "profile" and "show x" are both refused. A file value keeps any spaces after the first one.
    if (!option || (option->argument != nullptr) != (space != std::string_view::npos)) return std::nullopt;
    Expected<CommandLine> command =
        WithArgument(*option, space == std::string_view::npos ? std::string_view() : line.substr(space + 1));
    if (!command) return std::nullopt;
    return std::move(*command);
}

std::string ProfileTable(const std::string& configPath, int storedLanguage, const SkinLayout& layout) {
    const int current = ReadCurrentProfileNumber(configPath);
    std::string table = "Profile  DPI levels                   Buttons 1-6\n";
    for (int n = 1; n <= kUserProfileCount; ++n) {
        ProfileSettings p;
        // Each profile is loaded from the settings file into a default ProfileSettings.
        LoadProfile(configPath, n, false, storedLanguage, p);
        std::string line = (n == current ? "*" : " ") + std::to_string(n) + "       ";
        std::string dpi;
        for (size_t level = 0; level < p.DPI_SET.size(); ++level) {
            std::string value = std::to_string(DpiValue(p.DPI_SET[level]));
            // A disabled level is put in brackets and the selected level gets "<": a disabled
            // current level of 800 prints "(800)<".
            if (!p.DPI_SET_EN[level]) value = "(" + value.append(")");
            if (static_cast<int>(level) == p.DPI_LEVEL) value += "<";
            dpi += value + " ";
        }
        // Pads the DPI column to at least 29 characters so the button names line up under the
        // header; a longer column is left whole and pushes them right.
        dpi.resize(std::max<size_t>(dpi.size(), 29), ' ');
        line += dpi;
        for (size_t b = 0; b < p.K.size(); ++b) {
            const int32_t code = p.K[b];
            std::string name =
                code >= 0 && code < kFunctionNameCount ? layout.FunctionNames[static_cast<size_t>(code)] : std::string();
            // A user macro code is named by its slot counted from 1, overriding any name from the
            // table. A code with no name at all prints as "#" and its number.
            if (IsUserMacroCode(code)) name = "Macro " + std::to_string(UserMacroSlotOf(code) + 1);
            if (name.empty()) name = "#" + std::to_string(code);
            line += (b ? " | " : "") + name;
        }
        table += line + "\n";
    }
    table += "(* the current profile, < the current DPI level, (...) a disabled level)\n";
    return table;
}

}  // namespace zrv
