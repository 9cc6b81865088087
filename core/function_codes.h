// Button function codes: the value of each K entry of a profile. Every range and single
// code is named here once; the profile's device mapping, the popups, the labels and the
// device threads all look them up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace zrv {

inline constexpr int32_t kNoFunctionCode = 0;

// Mouse buttons 1..5; button 1 is the primary click that some button must always keep.
inline constexpr int32_t kFirstMouseButtonCode = 1;
inline constexpr int32_t kLastMouseButtonCode = 5;
inline constexpr int32_t kDpiSwitchCode = 6;

// The function list offers these codes as its rows 1..6.
inline constexpr int32_t kFirstDirectCode = kFirstMouseButtonCode;
inline constexpr int32_t kLastDirectCode = kDpiSwitchCode;

// The mouse's own functions 7..13, sent as code - 4.
inline constexpr int32_t kFirstBuiltInCode = 11;
inline constexpr int32_t kLastBuiltInCode = 17;
inline constexpr int32_t kBuiltInCodeShift = 4;
inline constexpr int32_t kReportRateCode = 14;
// The further DPI-level functions: like kDpiSwitchCode the program follows the level the mouse reports.
inline constexpr int32_t kFirstDpiFunctionCode = 15;
inline constexpr int32_t kLastDpiFunctionCode = 16;
// The function list's second-level list of built-in functions stops before 17.
inline constexpr int32_t kLastListedBuiltInCode = 16;

// Codes with a side on the computer: the mouse only reports the press.
inline constexpr int32_t kFirstConsumerKeyCode = 21;  // ConsumerKeyTable entries 0..9
inline constexpr int32_t kLastConsumerKeyCode = 30;
inline constexpr int32_t kFirstPresetMacroCode = 31;  // built-in macros 0..7
inline constexpr int32_t kLastPresetMacroCode = 38;
inline constexpr int32_t kCalculatorCode = 39;
inline constexpr int32_t kTerminalCode = 40;
inline constexpr int32_t kFirstUserMacroCode = 41;  // user macros 0..11
inline constexpr int32_t kLastUserMacroCode = 52;

inline constexpr int kUserMacroCount = kLastUserMacroCode - kFirstUserMacroCode + 1;
inline constexpr int kConsumerKeyCount = kLastConsumerKeyCode - kFirstConsumerKeyCode + 1;

enum class FunctionKind {
    None,         // 0
    MouseButton,  // 1..5
    DpiSwitch,    // 6
    BuiltIn,      // 11..17
    ConsumerKey,  // 21..30
    PresetMacro,  // 31..38
    Calculator,   // 39
    Terminal,     // 40
    UserMacro,    // 41..52
    Unassigned,   // 7..10, 18..20, 53 and above, and negative codes
};

struct FunctionRange {
    int32_t first;  // inclusive
    int32_t last;   // inclusive
    FunctionKind kind;
};

// The assigned codes in ascending order; a code in none of them is unassigned.
inline constexpr FunctionRange kFunctionRanges[] = {
    {kNoFunctionCode, kNoFunctionCode, FunctionKind::None},
    {kFirstMouseButtonCode, kLastMouseButtonCode, FunctionKind::MouseButton},
    {kDpiSwitchCode, kDpiSwitchCode, FunctionKind::DpiSwitch},
    {kFirstBuiltInCode, kLastBuiltInCode, FunctionKind::BuiltIn},
    {kFirstConsumerKeyCode, kLastConsumerKeyCode, FunctionKind::ConsumerKey},
    {kFirstPresetMacroCode, kLastPresetMacroCode, FunctionKind::PresetMacro},
    {kCalculatorCode, kCalculatorCode, FunctionKind::Calculator},
    {kTerminalCode, kTerminalCode, FunctionKind::Terminal},
    {kFirstUserMacroCode, kLastUserMacroCode, FunctionKind::UserMacro},
};

// A code in two ranges would take the first's kind only.
constexpr bool RangesAscendAndAreDisjoint() {
    for (size_t i = 0; i < std::size(kFunctionRanges); ++i) {
        if (kFunctionRanges[i].first > kFunctionRanges[i].last) return false;
        if (i > 0 && kFunctionRanges[i - 1].last >= kFunctionRanges[i].first) return false;
    }
    return true;
}
static_assert(RangesAscendAndAreDisjoint());

// The one classification of a code; every other question about a code's range asks it.
constexpr FunctionKind FunctionKindOf(int32_t code) {
    for (const FunctionRange& range : kFunctionRanges)
        if (code >= range.first && code <= range.last) return range.kind;
    return FunctionKind::Unassigned;
}

constexpr bool IsUserMacroCode(int32_t code) { return FunctionKindOf(code) == FunctionKind::UserMacro; }

// Slot / entry of a code of its kind; only for codes FunctionKindOf puts in that kind.
constexpr int UserMacroSlotOf(int32_t code) { return code - kFirstUserMacroCode; }
constexpr int32_t UserMacroCodeOf(int slot) { return kFirstUserMacroCode + slot; }
constexpr int PresetMacroOf(int32_t code) { return code - kFirstPresetMacroCode; }
constexpr int ConsumerKeyOf(int32_t code) { return code - kFirstConsumerKeyCode; }

// Codes after which the program takes the DPI level the mouse reports.
constexpr bool IsDpiLevelCode(int32_t code) {
    return code == kDpiSwitchCode || (code >= kFirstDpiFunctionCode && code <= kLastDpiFunctionCode);
}
// The report-rate and further DPI-level switches are functions of the mouse itself.
static_assert(FunctionKindOf(kReportRateCode) == FunctionKind::BuiltIn);
static_assert(FunctionKindOf(kFirstDpiFunctionCode) == FunctionKind::BuiltIn);
static_assert(FunctionKindOf(kLastDpiFunctionCode) == FunctionKind::BuiltIn);

}  // namespace zrv
