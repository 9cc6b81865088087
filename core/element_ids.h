// The indices of the skin's elements that the program acts on or paints: the one
// vocabulary of the dispatch and the painters. Ranges are inclusive.
#pragma once

#include "core/elements.h"

namespace zrv {

// No element under the pointer.
inline constexpr int kNoElement = 255;

namespace main_button {
// 0..19 are on every page; the rest belong to the main page.
inline constexpr int kSave = 0;
inline constexpr int kHideReverting = 2;  // hides to the tray, dropping unapplied edits
inline constexpr int kApply = 3;
inline constexpr int kFirstProfile = 4;  // profiles 1..5
inline constexpr int kLastProfile = 8;
inline constexpr int kMainTab = 9;
inline constexpr int kAdvancedTab = 10;
inline constexpr int kColorTab = 11;
inline constexpr int kMinimize = 12;
inline constexpr int kHide = 13;
inline constexpr int kImport = 14;
inline constexpr int kExport = 15;
inline constexpr int kReset = 16;
inline constexpr int kChinese = 17;
inline constexpr int kEnglish = 18;
inline constexpr int kWebSite = 19;
inline constexpr int kLastCommon = 19;
inline constexpr int kCommonCount = kLastCommon + 1;

inline constexpr int kFirstFunction = 25;  // UI buttons 0..5
inline constexpr int kLastFunction = 30;
inline constexpr int kFirstButtonName = 31;  // the mouse button's name beside each function element
inline constexpr int kWheelOff = 41;
inline constexpr int kWheelOn = 42;
inline constexpr int kFirstLevelToggle = 46;  // DPI levels 0..3
inline constexpr int kLastLevelToggle = 49;
inline constexpr int kFirstLevelSelect = 54;
inline constexpr int kLastLevelSelect = 57;
inline constexpr int kFirstDpiCell = 66;  // 4 levels x 12 cells, level by level
inline constexpr int kLastDpiCell = 113;
inline constexpr int kLastHitOnMainPage = 114;
inline constexpr int kFirstFunctionNote = 115;  // the note of each function element
inline constexpr int kFirstUnlabelled = 54;     // elements from here on carry no painted label

constexpr int ProfileOf(int element) { return element - kFirstProfile + 1; }
constexpr int ButtonOf(int functionElement) { return functionElement - kFirstFunction; }
constexpr bool IsFunction(int element) { return element >= kFirstFunction && element <= kLastFunction; }
constexpr int ButtonNameOf(int functionElement) { return functionElement - kFirstFunction + kFirstButtonName; }
constexpr int NoteOf(int functionElement) { return functionElement - kFirstFunction + kFirstFunctionNote; }
}  // namespace main_button

namespace color_button {
inline constexpr int kFirstLedMode = 0;  // LED_STATUS 0..3
inline constexpr int kLastLedMode = 3;
inline constexpr int kLastHit = 4;
inline constexpr int kDpiText = 9;  // shows the applied DPI of the current level
inline constexpr int kLamp = 11;
}  // namespace color_button

namespace advanced_button {
inline constexpr int kImportMacros = 0;
inline constexpr int kExportMacros = 1;
inline constexpr int kAddMacro = 2;
inline constexpr int kDeleteMacro = 3;
inline constexpr int kRecord = 4;
inline constexpr int kStoreRepeatCount = 5;
inline constexpr int kRepeatMode = 6;
inline constexpr int kMacroMode = 7;
inline constexpr int kFirstPointerSpeed = 8;  // DPI_SPEED 0..9
inline constexpr int kLastPointerSpeed = 17;
inline constexpr int kFirstWheelSpeed = 18;  // WHEEL_SPEED 0..9
inline constexpr int kLastWheelSpeed = 27;
inline constexpr int kFireSlider = 30;
inline constexpr int kFireUp = 31;
inline constexpr int kFireDown = 32;
inline constexpr int kFireTime = 33;
inline constexpr int kLastHit = 37;
inline constexpr int kDownCount = 43;
inline constexpr int kUpCount = 44;
}  // namespace advanced_button

namespace warning_button {
inline constexpr int kConfirm = 0;
inline constexpr int kCancel = 1;
inline constexpr int kMessage = 2;
}  // namespace warning_button

// Painted labels: MainButtons 0..19 on every page, then the page's own table with index
// label - 20 (the main page goes on with its own MainButtons).
inline constexpr int kFirstPageLabel = main_button::kCommonCount;
inline constexpr int kMainLabelCount = main_button::kFirstUnlabelled;
inline constexpr int kAdvancedLabelCount = kFirstPageLabel + kAdvancedButtonCount;
inline constexpr int kColorLabelCount = kFirstPageLabel + kColorButtonCount;

static_assert(main_button::kFirstFunctionNote + (main_button::kLastFunction - main_button::kFirstFunction) < kMainButtonCount);
static_assert(main_button::kLastDpiCell - main_button::kFirstDpiCell + 1 == 4 * 12);
static_assert(main_button::kLastHitOnMainPage < kMainButtonCount && main_button::kLastHitOnMainPage < kNoElement);
static_assert(color_button::kLamp < kColorButtonCount && color_button::kLastHit < kColorButtonCount);
static_assert(advanced_button::kUpCount < kAdvancedButtonCount && advanced_button::kLastHit < kAdvancedButtonCount);
static_assert(warning_button::kCancel < kWarningButtonCount);

}  // namespace zrv
