// The press tables of the three pages.
#include "app/dispatch.h"
#include "app/dispatch_table.h"
#include "config/profile_rules.h"
#include "config/settings.h"

namespace zrv {
namespace {

// The press actions of the main page; each row of kMainPressTable below names a first..last range
// of main elements, and the element's offset from the range's first one later picks the level,
// cell or button.
enum class MainPress {
    kSave,
    kAdvanced,
    kColor,
    kImport,
    kExport,
    kFunctionMenu,
    kWheelOff,
    kWheelOn,
    kToggleLevel,
    kSelectLevel,
    kDpiCell,
    kDrag
};
namespace mb = main_button;
// A main element in no row gives a null action, so PressMain does nothing for it; the kNoElement
// row covers a press on no main element, which starts the window drag.
constexpr RangeAction<MainPress> kMainPressTable[] = {
    {mb::kSave, mb::kSave, MainPress::kSave},
    {mb::kAdvancedTab, mb::kAdvancedTab, MainPress::kAdvanced},
    {mb::kColorTab, mb::kColorTab, MainPress::kColor},
    {mb::kImport, mb::kImport, MainPress::kImport},
    {mb::kExport, mb::kExport, MainPress::kExport},
    {mb::kFirstFunction, mb::kLastFunction, MainPress::kFunctionMenu},
    {mb::kWheelOff, mb::kWheelOff, MainPress::kWheelOff},
    {mb::kWheelOn, mb::kWheelOn, MainPress::kWheelOn},
    {mb::kFirstLevelToggle, mb::kLastLevelToggle, MainPress::kToggleLevel},
    {mb::kFirstLevelSelect, mb::kLastLevelSelect, MainPress::kSelectLevel},
    {mb::kFirstDpiCell, mb::kLastDpiCell, MainPress::kDpiCell},
    {kNoElement, kNoElement, MainPress::kDrag},
};

enum class AdvancedPress { kMacroCommand, kMacroMode, kPointerSpeed, kWheelSpeed, kFireSlider, kFireUp, kFireDown };
namespace ab = advanced_button;
constexpr RangeAction<AdvancedPress> kAdvancedPressTable[] = {
    {ab::kFirstMacroCommand, ab::kLastMacroCommand, AdvancedPress::kMacroCommand},
    {ab::kMacroMode, ab::kMacroMode, AdvancedPress::kMacroMode},
    {ab::kFirstPointerSpeed, ab::kLastPointerSpeed, AdvancedPress::kPointerSpeed},
    {ab::kFirstWheelSpeed, ab::kLastWheelSpeed, AdvancedPress::kWheelSpeed},
    {ab::kFireSlider, ab::kFireSlider, AdvancedPress::kFireSlider},
    {ab::kFireUp, ab::kFireUp, AdvancedPress::kFireUp},
    {ab::kFireDown, ab::kFireDown, AdvancedPress::kFireDown},
};

}  // namespace

// Any press on the main page first closes an open function list. The action comes from the hovered
// element kept in state, not from p; p is only used for the drag.
void Dispatcher::PressMain(Point p) {
    if (state_.buttonMenuOpen) {
        desktop_.popups.CloseFunctionMenu();
        state_.buttonMenuOpen = false;
    }
    const int entry = state_.hover.main;
    const MainPress* action = Lookup(kMainPressTable, entry);
    if (!action) return;
    // Each profile edit goes through the live profile's Update and is followed by a repaint; the
    // generic lambda lets every case pass its own change.
    auto edit = [this](auto change) {
        state_.profile.Update(change);
        Repaint();
    };
    switch (*action) {
    case MainPress::kSave:
        // Stored only; nothing reaches the mouse until it is applied.
        ReportSaveFailure(SaveProfile(state_.configPath, state_.curConfig, state_.profile.Get()), state_.configPath);
        // The repaint follows the save whether or not it failed.
        Repaint();
        break;
    case MainPress::kAdvanced: ShowAdvancedPage(); break;
    case MainPress::kColor: ShowColorPage(); break;
    case MainPress::kImport: ImportProfile(); break;
    case MainPress::kExport: ExportProfile(); break;
    case MainPress::kFunctionMenu: OpenFunctionMenu(entry); break;
    case MainPress::kWheelOff: edit([](ProfileSettings& s) { s.WHEEL_STATUS = 0; }); break;
    case MainPress::kWheelOn: edit([](ProfileSettings& s) { s.WHEEL_STATUS = 1; }); break;
    case MainPress::kToggleLevel:
        // The offset is the zero-based level: the third level toggle gives 2.
        edit([&](ProfileSettings& s) { ToggleDpiLevelEnabled(s, entry - mb::kFirstLevelToggle); });
        break;
    case MainPress::kSelectLevel: edit([&](ProfileSettings& s) { SelectDpiLevel(s, entry - mb::kFirstLevelSelect); }); break;
    // The cell's offset in its range is what SetDpiFromGridCell receives, e.g. the first cell
    // gives 0.
    case MainPress::kDpiCell: edit([&](ProfileSettings& s) { SetDpiFromGridCell(s, entry - mb::kFirstDpiCell); }); break;
    case MainPress::kDrag: desktop_.window.StartWindowDrag(p); break;
    }
}

// On the advanced page the tabs still come from the main table and are checked before any advanced
// element; LeaveAdvancedPage runs before the next page is shown.
void Dispatcher::PressAdvanced(Point p) {
    if (state_.hover.main == mb::kMainTab) {
        LeaveAdvancedPage();
        ShowMainPage();
        return;
    }
    if (state_.hover.main == mb::kColorTab) {
        LeaveAdvancedPage();
        ShowColorPage();
        return;
    }
    const int entry = state_.hover.advanced;
    // With no advanced element hovered, only a press on no main element either starts the drag; a
    // main element that is not a tab does nothing.
    if (entry == kNoElement) {
        if (state_.hover.main == kNoElement) desktop_.window.StartWindowDrag(p);
        return;
    }
    const AdvancedPress* action = Lookup(kAdvancedPressTable, entry);
    if (!action) return;
    auto edit = [this](auto change) {
        state_.profile.Update(change);
        Repaint();
    };
    switch (*action) {
    case AdvancedPress::kMacroCommand: editor_.RunElement(entry); break;
    // Any value other than 0 turns into 0, and 0 turns into 1.
    case AdvancedPress::kMacroMode: edit([](ProfileSettings& s) { s.MACRO_MODE2 = s.MACRO_MODE2 == 0 ? 1 : 0; }); break;
    case AdvancedPress::kPointerSpeed:
        // The speed is the element's offset in its range: the fourth pointer speed element stores
        // 3.
        edit([&](ProfileSettings& s) { s.DPI_SPEED = static_cast<uint8_t>(entry - ab::kFirstPointerSpeed); });
        break;
    case AdvancedPress::kWheelSpeed:
        edit([&](ProfileSettings& s) { s.WHEEL_SPEED = static_cast<uint8_t>(entry - ab::kFirstWheelSpeed); });
        break;
    case AdvancedPress::kFireSlider: {
        const SkinButton& slider = state_.layout.AdvancedButtons[ab::kFireSlider];
        // The press's distance from the slider's left edge, with the slider's width, sets the fire
        // time.
        edit([&](ProfileSettings& s) { s.FIRE_TIME = FireTimeFromSlider(p.x - slider.x, slider.width); });
        break;
    }
    // StepFireTime takes the current FIRE_TIME and a step of +1 or -1.
    case AdvancedPress::kFireUp: edit([](ProfileSettings& s) { s.FIRE_TIME = StepFireTime(s.FIRE_TIME, 1); }); break;
    case AdvancedPress::kFireDown: edit([](ProfileSettings& s) { s.FIRE_TIME = StepFireTime(s.FIRE_TIME, -1); }); break;
    }
}

// The color page checks its tabs from the main table too, but there is nothing to leave. Only LED
// mode elements change the profile; LED_STATUS becomes the offset in their range, and other color
// elements do nothing.
void Dispatcher::PressColor(Point p) {
    if (state_.hover.main == mb::kMainTab) {
        ShowMainPage();
        return;
    }
    if (state_.hover.main == mb::kAdvancedTab) {
        ShowAdvancedPage();
        return;
    }
    const int entry = state_.hover.color;
    if (entry >= color_button::kFirstLedMode && entry <= color_button::kLastLedMode) {
        state_.profile.Update(
            [&](ProfileSettings& s) { s.LED_STATUS = static_cast<uint8_t>(entry - color_button::kFirstLedMode); });
        Repaint();
    } else if (entry == kNoElement && state_.hover.main == kNoElement) {
        desktop_.window.StartWindowDrag(p);
    }
}

}  // namespace zrv
