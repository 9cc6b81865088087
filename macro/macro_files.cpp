#include "macro/macro_files.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>
#include "core/file_path.h"
#include "core/index.h"

#include "config/ini.h"
#include "core/parse_int.h"
#include "core/product.h"
#include "core/utf8_path.h"
#include "macro/key_codes.h"
#include "ports/log.h"

namespace zrv {
namespace {

constexpr std::string_view kSection = "Macros";
constexpr size_t kCountBuffer = 3;  // at most two digits are seen: "123" reads as 12
constexpr size_t kValueBuffer = kMacroValueChars + 1;
constexpr size_t kHeaderBytes = 44;  // name, repeatMode, repeatCount, eventCount

void AppendField(std::string& out, uint8_t byte) {
    out += static_cast<char>('0' + byte / 100);
    out += static_cast<char>('0' + byte / 10 % 10);
    out += static_cast<char>('0' + byte % 10);
}

uint8_t ReadField(std::string_view value, size_t index) {
    const size_t start = index * 3;
    if (start >= value.size()) return 0;
    return static_cast<uint8_t>(ParseIntLikeWtoi(value.substr(start, 3)));
}

// Fields are counted in characters: each non-ASCII character of a damaged value stands
// as one non-digit, so the fields after it keep their places.
std::string OneBytePerCharacter(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) out += c;
        else if ((b & 0xC0) != 0x80) out += '?';  // a lead byte; its continuation bytes are dropped
    }
    return out;
}

// Up to `capacity` macros, as many as the count names; a file without the count, or with
// a negative one, is an error.
Expected<std::vector<Macro>> ReadMacros(const std::string& path, int capacity) {
    Expected<IniSnapshot> file = IniSnapshot::Open(path);
    if (!file) return file.error();
    if (!file->FileFound()) return MakeError("the macro file " + path + " is missing");
    const std::string countText = file->Read(kSection, "macroNum", kCountBuffer);
    if (countText.empty()) return MakeError(path + " holds no macro count");
    const auto count = static_cast<int16_t>(ParseIntLikeWtoi(countText));
    // A negative count names no macros; read as none, the next save would hide every one.
    if (count < 0) return MakeError(path + " holds a negative macro count");
    // A file may name more macros than the region holds; the surplus is never read, so
    // no slot outside the region is written.
    const int n = std::clamp<int>(count, 0, capacity);
    std::vector<Macro> macros;
    macros.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) macros.push_back(DecodeMacro(file->Read(kSection, std::to_string(i), kValueBuffer)));
    return macros;
}

// Fills slots first.. from the file and returns how many; a file that cannot be read loads nothing.
int LoadInto(MacroTable& table, const std::string& path, int first, int capacity, const MacroMessage& message) {
    std::error_code error;
    if (!std::filesystem::exists(PathFromUtf8(path), error) && message) message(MacroProblem::MissingFile);
    const std::vector<Macro> macros = ReadMacros(path, capacity).value_or({});
    for (size_t i = 0; i < macros.size(); ++i)
        EditMacro(table, first + static_cast<int>(i), [&](Macro& slot) { slot = macros[i]; });
    return static_cast<int>(macros.size());
}

}  // namespace

std::string EncodeMacro(const Macro& macro) {
    std::string out;
    out.reserve(kMacroValueChars);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&macro);
    for (size_t i = 0; i < kHeaderBytes; ++i) AppendField(out, bytes[i]);
    for (int k = 0; k < kMacroEventSlots; ++k) {
        const MacroEvent e = GetEvent(macro, k);
        AppendField(out, UsageToVirtualKey(e.code));
        AppendField(out, e.action);
        AppendField(out, static_cast<uint8_t>(e.delay & 0xFF));
        AppendField(out, static_cast<uint8_t>(e.delay >> 8));
    }
    return out;
}

Macro DecodeMacro(std::string_view text) {
    const std::string characters = OneBytePerCharacter(text);
    const std::string_view value = characters;
    Macro macro;
    auto* bytes = reinterpret_cast<uint8_t*>(&macro);
    for (size_t i = 0; i < kHeaderBytes; ++i) bytes[i] = ReadField(value, i);
    for (int k = 0; k < kMacroEventSlots; ++k) {
        const size_t f = kHeaderBytes + 4 * static_cast<size_t>(k);
        MacroEvent e;
        e.code = VirtualKeyToUsage(ReadField(value, f));
        e.action = ReadField(value, f + 1);
        e.delay = static_cast<uint16_t>(ReadField(value, f + 2) | (ReadField(value, f + 3) << 8));
        SetEvent(macro, k, e);
    }
    return macro;
}

Expected<UserMacros> ReadUserMacros(const std::string& path) {
    Expected<std::vector<Macro>> macros = ReadMacros(path, kUserMacroSlots);
    if (!macros) return macros.error();
    return UserMacros{std::move(*macros)};
}

void UseUserMacros(MacroTable& table, const UserMacros& user) {
    const int n = std::min<int>(static_cast<int>(user.macros.size()), kUserMacroSlots);
    for (int i = 0; i < n; ++i) EditMacro(table, i, [&](Macro& slot) { slot = At(user.macros, i); });
    // The editor treats the first userCount slots as in use, so the count is held to the region.
    table.userCount = static_cast<int16_t>(n);
    table.currentMacro = n > 0 ? n - 1 : 0;
}

void LoadUserMacros(MacroTable& table, const std::string& path, const MacroMessage& message) {
    std::error_code error;
    if (!std::filesystem::exists(PathFromUtf8(path), error) && message) message(MacroProblem::MissingFile);
    UseUserMacros(table, ReadUserMacros(path).value_or({}));
}

void LoadPresetMacros(MacroTable& table, const std::string& path, const MacroMessage& message) {
    table.presetCount = static_cast<int16_t>(LoadInto(table, path, kPresetFirstSlot, kPresetMacroSlots, message));
}

Status SaveUserMacros(const MacroTable& table, const std::string& path) {
    const int count = std::clamp<int>(table.userCount, 0, kUserMacroSlots);
    IniKeyValues keys;
    keys.reserve(static_cast<size_t>(count) + 1);
    keys.emplace_back("macroNum", std::to_string(table.userCount));
    for (int i = 0; i < count; ++i) keys.emplace_back(std::to_string(i), EncodeMacro(SnapshotMacro(table, i)));
    Status status = WriteIniStrings(path, kSection, keys);
    if (!status) LogWarning(LogArea::Macro, status.error().what);
    return status;
}

std::string MacroFilePathFor(const std::string& programFolder, Language language) {
    return JoinPath(programFolder, language == Language::English ? kEnglishMacroFileName : kChineseMacroFileName);
}

std::string DefaultMacroFilePath(const std::string& skinFolder, Language language) {
    return JoinPath(skinFolder, language == Language::English ? "INI_EN/defMacro.dat" : "INI_CN/defMacro.dat");
}

std::string PresetMacroFilePath(const std::string& programFolder) { return JoinPath(programFolder, kPresetMacroFileName); }

int32_t InitialEventRow(const MacroTable& table) {
    const int32_t m = table.currentMacro;
    if (m < 0 || m >= kMacroSlots) return 0;
    const int events = At(table.slot, m).eventCount;
    return events > 0 ? 2 * events - 2 : 0;
}

int32_t MacroStartUp(MacroTable& table, const std::string& programFolder, Language language, std::string& macroFilePath,
                     const MacroMessage& message) {
    return MacroStartUp(table, programFolder, programFolder, language, macroFilePath, message);
}

int32_t MacroStartUp(MacroTable& table, const std::string& userFolder, const std::string& presetFolder, Language language,
                     std::string& macroFilePath, const MacroMessage& message) {
    macroFilePath = MacroFilePathFor(userFolder, language);
    LoadUserMacros(table, macroFilePath, message);
    LoadPresetMacros(table, PresetMacroFilePath(presetFolder), message);
    return InitialEventRow(table);
}

Status ResetUserMacros(MacroTable& table, const std::string& skinFolder, const std::string& programFolder, Language language,
                       const MacroMessage& message, const std::function<void()>& refresh) {
    LoadUserMacros(table, DefaultMacroFilePath(skinFolder, language), message);
    if (refresh) refresh();
    return SaveUserMacros(table, MacroFilePathFor(programFolder, language));
}

}  // namespace zrv
