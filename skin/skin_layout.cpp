/*
 * Loads the per-language skin layout INI files into a SkinLayout. Each entry goes through
 * ReadSkinEntry, which checks that the file exists, reads the key as a string and splits it into
 * seven comma fields. Store then turns those fields into a button or a rectangle. LoadSkinLayout
 * reads main, color, advanced and warning in that order and stops at the first missing file.
 * Message boxes and the exit are left to the caller's SkinLoadActions.
 */
#include "skin/skin_layout.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

#include "config/ini.h"
#include "core/file_path.h"
#include "core/parse_int.h"
#include "core/texts.h"
#include "core/utf8_path.h"
#include "ports/log.h"

namespace zrv {
namespace {

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "é" is two bytes but counts
// as one.
size_t CodePointCount(std::string_view text) {
    size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool LayoutFileExists(const std::string& path) {
    // A path of kSkinValueBuffer code points or more counts as missing, just like an absent file.
    if (CodePointCount(path) >= kSkinValueBuffer) return false;
    std::error_code ec;
    // The error_code overload does not throw; a directory or an unreadable path gives false.
    return std::filesystem::is_regular_file(PathFromUtf8(path), ec);
}

// Field 0 is not read and field 6 is ignored; fields 1 to 4 are x, y, width and height, and field
// 5 is the label.
void Store(SkinButton& entry, const SkinFields& f) {
    entry.x = ParseIntLikeWtoiClamped(f[1]);
    entry.y = ParseIntLikeWtoiClamped(f[2]);
    entry.width = ParseIntLikeWtoiClamped(f[3]);
    entry.height = ParseIntLikeWtoiClamped(f[4]);
    entry.label = f[5];
}

// The fields give a position and a size, stored as edges: x 10 and width 50 give left 10 and right
// 60.
void Store(SkinRect& rect, const SkinFields& f) {
    const int64_t x = ParseIntLikeWtoiClamped(f[1]);
    const int64_t y = ParseIntLikeWtoiClamped(f[2]);
    // The sums are taken in 64 bits so that oversized values cannot overflow.
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    rect.left = static_cast<int32_t>(x);
    rect.top = static_cast<int32_t>(y);
    rect.right = clamp(x + ParseIntLikeWtoiClamped(f[3]));
    rect.bottom = clamp(y + ParseIntLikeWtoiClamped(f[4]));
}

template <size_t N>
bool ReadButtons(const std::string& path, std::array<SkinButton, N>& table, Language language, const SkinLoadActions& actions) {
    // Stops at the first missing file; entries read before that keep their new values.
    for (size_t i = 0; i < N; ++i) {
        auto fields = ReadSkinEntry(path, "BUTTONPOS", static_cast<int>(i), language, actions);
        if (!fields) return false;
        Store(table[i], *fields);
    }
    return true;
}

}  // namespace

// An unclosed field reads as empty: "a,b" has one comma, so field 0 is "a", and "b" is dropped
// because no comma closes field 1.
SkinFields SplitSkinValue(std::string_view value, bool& tooManyCommas) {
    SkinFields fields;
    size_t commas = 0;
    for (char c : value)
        if (c == ',') ++commas;
    // Commas past the sixth stay inside field 6 together with the text around them.
    tooManyCommas = commas > 6;
    // A value without commas is kept whole in field 0, as FUN_STRING names are read.
    if (commas == 0) {
        fields[0] = std::string(value);
        return fields;
    }
    size_t start = 0;
    for (size_t k = 0; k < 6; ++k) {
        const size_t comma = value.find(',', start);
        if (comma == std::string_view::npos) return fields;  // an unclosed field reads as empty
        fields[k] = std::string(value.substr(start, comma - start));
        start = comma + 1;
    }
    fields[6] = std::string(value.substr(start));
    return fields;
}

std::optional<SkinFields> ReadSkinEntry(const std::string& filePath, std::string_view section, int index, Language language,
                                        const SkinLoadActions& actions) {
    const std::string key = std::to_string(index);
    // Existence is checked again at every entry, so a file that vanishes in the middle of a load
    // also stops it.
    if (!LayoutFileExists(filePath)) {
        LogWarning(LogArea::Skin, "the skin layout file " + filePath + " is missing");
        if (actions.showMessage) actions.showMessage(TextsOf(language).missingFile);
        if (actions.exitProgram) actions.exitProgram();
        return std::nullopt;
    }
    // Values are cut to the buffer, so at most 259 characters are split.
    const std::string value = ReadIniString(filePath, section, key, kSkinValueBuffer);
    bool tooManyCommas = false;
    SkinFields fields = SplitSkinValue(value, tooManyCommas);
    if (tooManyCommas) LogWarning(LogArea::Skin, filePath + ": [" + std::string(section) + "] " + key + " has too many fields");
    // The fields are still returned after the warning, so the load goes on.
    if (tooManyCommas && actions.showMessage) actions.showMessage(TextsOf(language).badLayoutValue);
    return fields;
}

std::string SkinLayoutPath(const std::string& skinFolder, const SkinLayoutFile& file, Language language) {
    // Any language other than Chinese uses the English file.
    return JoinPath(skinFolder, language == Language::Chinese ? file.chinese : file.english);
}

bool LoadSkinLayout(const std::string& skinFolder, Language language, SkinLayout& layout, const SkinLoadActions& actions) {
    const std::string main = SkinLayoutPath(skinFolder, kSkinMainFile, language);
    if (!ReadButtons(main, layout.MainButtons, language, actions)) return false;
    // Name 0 is always emptied; keys start at 1. A name containing a comma keeps only its text
    // before the first comma.
    layout.FunctionNames[0].clear();
    for (int code = 1; code < kFunctionNameCount; ++code) {
        auto fields = ReadSkinEntry(main, "FUN_STRING", code, language, actions);
        if (!fields) return false;
        layout.FunctionNames[static_cast<size_t>(code)] = (*fields)[0];
    }

    if (!ReadButtons(SkinLayoutPath(skinFolder, kSkinColorFile, language), layout.ColorButtons, language, actions)) return false;

    const std::string advanced = SkinLayoutPath(skinFolder, kSkinAdvancedFile, language);
    if (!ReadButtons(advanced, layout.AdvancedButtons, language, actions)) return false;
    // Pairs each control's section and key with the SkinLayout member it fills, through a pointer
    // to member.
    struct ControlKey {
        std::string_view section;
        int index;
        SkinRect SkinLayout::*rect;
    };
    static constexpr ControlKey kControls[] = {
        {"EDIT", 3, &SkinLayout::RepeatBoxRect},
        {"EDIT", 4, &SkinLayout::NameBoxRect},
        {"MACRODISPLAY", 1, &SkinLayout::MacroListRect},
        {"MACRODISPLAY", 2, &SkinLayout::EventListRect},
    };
    for (const auto& c : kControls) {
        auto fields = ReadSkinEntry(advanced, c.section, c.index, language, actions);
        if (!fields) return false;
        Store(layout.*c.rect, *fields);
    }

    // The warning file is read last, and its result is the result of the whole load.
    return ReadButtons(SkinLayoutPath(skinFolder, kSkinWarningFile, language), layout.WarningButtons, language, actions);
}

}  // namespace zrv
