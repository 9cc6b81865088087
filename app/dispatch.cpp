/*
 * Turns pointer and key events on the skinned window into actions. Each event first hit-tests the
 * point to set the hovered element in each of the three button tables, repainting only elements
 * whose hover changed. A press then acts by page through the main, advanced or color handling, and
 * a release always acts through the main table's release actions. Keys move a focus mark through
 * the page's focus order, and Space or Enter press and release at the focused element's center.
 * Profile edits go through LiveProfile::Update followed by a repaint.
 */
#include "app/dispatch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/dispatch_table.h"
#include "config/profile.h"
#include "config/profile_rules.h"
#include "core/product.h"
#include "skin/page_painter.h"

namespace zrv {
namespace {

namespace mb = main_button;
namespace ab = advanced_button;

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
// Each entry maps a range of main elements to one press action. kNoElement, a press on no element,
// starts a window drag.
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

enum class AdvancedPress {
    kImportMacros,
    kExportMacros,
    kAddMacro,
    kDeleteMacro,
    kRecord,
    kStoreRepeatCount,
    kRepeatMode,
    kMacroMode,
    kPointerSpeed,
    kWheelSpeed,
    kFireSlider,
    kFireUp,
    kFireDown
};
constexpr RangeAction<AdvancedPress> kAdvancedPressTable[] = {
    {ab::kImportMacros, ab::kImportMacros, AdvancedPress::kImportMacros},
    {ab::kExportMacros, ab::kExportMacros, AdvancedPress::kExportMacros},
    {ab::kAddMacro, ab::kAddMacro, AdvancedPress::kAddMacro},
    {ab::kDeleteMacro, ab::kDeleteMacro, AdvancedPress::kDeleteMacro},
    {ab::kRecord, ab::kRecord, AdvancedPress::kRecord},
    {ab::kStoreRepeatCount, ab::kStoreRepeatCount, AdvancedPress::kStoreRepeatCount},
    {ab::kRepeatMode, ab::kRepeatMode, AdvancedPress::kRepeatMode},
    {ab::kMacroMode, ab::kMacroMode, AdvancedPress::kMacroMode},
    {ab::kFirstPointerSpeed, ab::kLastPointerSpeed, AdvancedPress::kPointerSpeed},
    {ab::kFirstWheelSpeed, ab::kLastWheelSpeed, AdvancedPress::kWheelSpeed},
    {ab::kFireSlider, ab::kFireSlider, AdvancedPress::kFireSlider},
    {ab::kFireUp, ab::kFireUp, AdvancedPress::kFireUp},
    {ab::kFireDown, ab::kFireDown, AdvancedPress::kFireDown},
};

enum class Release { kHideReverting, kApply, kProfile, kMinimize, kHide, kReset, kChinese, kEnglish, kWebSite };
// These act on the element under the release point, whatever element the press was on.
constexpr RangeAction<Release> kReleaseTable[] = {
    {mb::kHideReverting, mb::kHideReverting, Release::kHideReverting},
    {mb::kApply, mb::kApply, Release::kApply},
    {mb::kFirstProfile, mb::kLastProfile, Release::kProfile},
    {mb::kMinimize, mb::kMinimize, Release::kMinimize},
    {mb::kHide, mb::kHide, Release::kHide},
    {mb::kReset, mb::kReset, Release::kReset},
    {mb::kChinese, mb::kChinese, Release::kChinese},
    {mb::kEnglish, mb::kEnglish, Release::kEnglish},
    {mb::kWebSite, mb::kWebSite, Release::kWebSite},
};
// One profile button per user profile.
static_assert(mb::kLastProfile - mb::kFirstProfile + 1 == kUserProfileCount);

}  // namespace

Dispatcher::Dispatcher(InterfaceState& ui, const WindowSkin& skin, LiveProfile& profile, Desktop desktop, DispatchParts parts,
                       DispatchActions actions)
    : ui_(ui), skin_(skin), profile_(profile), desktop_(desktop), parts_(parts), actions_(std::move(actions)) {}

void Dispatcher::Repaint() { desktop_.window.InvalidateWindow(); }

// table 0 is main, 1 color and 2 advanced. Main elements repaint on every page, while color and
// advanced ones repaint only on their own page. On the main page a function button also repaints
// its note element. An index out of range, such as kNoElement, repaints nothing.
void Dispatcher::InvalidateElement(int table, int32_t index) {
    const Page page = ui_.currentPage;
    const SkinLayout& l = skin_.layout;
    const SkinButton* shown[2] = {};
    if (table == 0 && index >= 0 && index < kMainButtonCount) {
        shown[0] = &l.MainButtons[static_cast<size_t>(index)];
        if (page == Page::Main && mb::IsFunction(index)) shown[1] = &l.MainButtons[static_cast<size_t>(mb::NoteOf(index))];
    } else if (table == 1 && page == Page::Color && index >= 0 && index < kColorButtonCount) {
        shown[0] = &l.ColorButtons[static_cast<size_t>(index)];
    } else if (table == 2 && page == Page::Advanced && index >= 0 && index < kAdvancedButtonCount) {
        shown[0] = &l.AdvancedButtons[static_cast<size_t>(index)];
    }
    for (const SkinButton* element : shown) {
        if (!element) continue;
        const Rect r{element->x, element->y, element->width, element->height};
        // The advanced page never paints over the macro editor's name box and lists.
        const Region region = page == Page::Advanced ? skin_.repaintRegion.Intersected(r) : Region::FromRect(r);
        if (!region.Empty()) desktop_.window.InvalidateRegion(region);
    }
}

void Dispatcher::InvalidateHoveredElements() {
    InvalidateElement(0, ui_.hover.main);
    InvalidateElement(1, ui_.hover.color);
    InvalidateElement(2, ui_.hover.advanced);
}

void Dispatcher::UpdateHover(Point p) {
    ui_.hover = HitTestAll(skin_.layout, ui_.currentPage, p);
    // previousHover_ holds what was last repainted, because ui_.hover has just been overwritten
    // with the new hit test.
    const int32_t now[] = {ui_.hover.main, ui_.hover.color, ui_.hover.advanced};
    int32_t* before[] = {&previousHover_.main, &previousHover_.color, &previousHover_.advanced};
    for (int t = 0; t < 3; ++t) {
        if (now[t] == *before[t]) continue;
        // Only the element left and the one entered look different.
        InvalidateElement(t, *before[t]);
        InvalidateElement(t, now[t]);
        // Each changed table paints at once, before the next table is compared.
        desktop_.window.UpdateWindow();
        *before[t] = now[t];
    }
}

void Dispatcher::OnMouseMove(Point p) { UpdateHover(p); }

void Dispatcher::OnButtonDown(Point p) {
    // The pointer's element is the one under the press, as the move before it would have set.
    UpdateHover(p);
    // Clicking a focusable element moves the focus there with the mark hidden.
    if (const FocusId clicked = FocusableAt(skin_.layout, ui_.currentPage, p); clicked != kNoFocus) SetFocus(clicked, false);
    const HoverIndices& h = ui_.hover;
    // The pressed look is set only when some element is under the pointer.
    if (h.main != kNoElement || h.color != kNoElement || h.advanced != kNoElement) {
        ui_.buttonPressed = true;
        InvalidateHoveredElements();
    }
    switch (ui_.currentPage) {
    case Page::Advanced: PressAdvanced(p); break;
    case Page::Color: PressColor(p); break;
    default: PressMain(p); break;
    }
}

void Dispatcher::OnButtonUp(Point p) {
    UpdateHover(p);
    ui_.buttonPressed = false;
    // What a release changes besides the pressed look repaints itself.
    InvalidateHoveredElements();
    // Release actions come only from the main table, even on the color and advanced pages.
    const int entry = ui_.hover.main;
    const Release* action = Lookup(kReleaseTable, entry);
    if (!action) return;
    switch (*action) {
    case Release::kHideReverting:
        // The hover is cleared before hiding, and the profile goes back to the one last applied.
        ui_.hover.main = kNoElement;
        parts_.profiles.RevertToLastApplied();
        if (actions_.hideToTray) actions_.hideToTray();
        Repaint();
        break;
    case Release::kApply: parts_.profiles.Apply(); break;
    case Release::kProfile:
        parts_.profiles.Choose(main_button::ProfileOf(entry));
        Repaint();
        break;
    case Release::kMinimize:
        ui_.hover.main = kNoElement;
        desktop_.window.MinimizeWindow();
        break;
    case Release::kHide:
        ui_.hover.main = kNoElement;
        if (actions_.hideToTray) actions_.hideToTray();
        break;
    case Release::kReset: parts_.profiles.ResetToFactory(); break;
    case Release::kChinese:
        if (actions_.switchLanguage) actions_.switchLanguage(Language::Chinese);
        break;
    case Release::kEnglish:
        if (actions_.switchLanguage) actions_.switchLanguage(Language::English);
        break;
    case Release::kWebSite: desktop_.launcher.OpenUrl(kMakerWebSite); break;
    }
}

void Dispatcher::InvalidateFocusMark() {
    // Nothing is repainted while the mark is hidden or when the focus is on a macro control, which
    // gets no skin mark here.
    if (!ui_.focusShown || ui_.focus == kNoFocus || ui_.focus.macroControl) return;
    const Rect r = FocusRect(skin_.layout, ui_.focus);
    // The mark is drawn around the element, up to its outer ring.
    const Rect around{r.x - kFocusMarkOutset, r.y - kFocusMarkOutset, r.width + 2 * kFocusMarkOutset,
                      r.height + 2 * kFocusMarkOutset};
    const Region region = ui_.currentPage == Page::Advanced ? skin_.repaintRegion.Intersected(around) : Region::FromRect(around);
    if (!region.Empty()) desktop_.window.InvalidateRegion(region);
}

void Dispatcher::SetFocus(FocusId id, bool shown) {
    // Returns early only when both the element and the mark's visibility are unchanged.
    if (id == ui_.focus && shown == ui_.focusShown) return;
    // A click on a window without the mark repaints nothing more than before.
    const bool markChanges = ui_.focusShown || shown;
    // The old mark's area is invalidated before the focus changes and the new one after, so both
    // get repainted.
    InvalidateFocusMark();
    // A macro control gets the native focus; leaving one for a skin element passes -1 to release
    // it.
    if (id.macroControl) desktop_.macroControls.FocusMacroControl(id.index);
    else if (ui_.focus.macroControl) desktop_.macroControls.FocusMacroControl(-1);
    ui_.focus = id;
    ui_.focusShown = shown;
    InvalidateFocusMark();
    if (markChanges) desktop_.window.UpdateWindow();
}

void Dispatcher::ClickFocused(FocusId id) {
    const Rect r = FocusRect(skin_.layout, id);
    // A key's click goes through the same press and release as the pointer, so hover, the pressed
    // look and the action all match a real click at this point.
    const Point center{r.x + r.width / 2, r.y + r.height / 2};
    OnButtonDown(center);
    OnButtonUp(center);
}

// Returns true for a key the window has used. Escape and F10 are also taken, without doing
// anything.
bool Dispatcher::FilterKey(Key key) {
    // The recorder has the keyboard: a key that still comes here neither moves nor clicks.
    if (parts_.recorder.RecordingActive()) return key != Key::Other;
    // An open function list has the keys first, as it has the pointer's clicks.
    if (desktop_.popups.FunctionMenuKey(key)) return true;
    const Page page = ui_.currentPage;
    const FocusMove* move = nullptr;
    static constexpr std::pair<Key, FocusMove> kMoves[] = {{Key::Tab, FocusMove::Next},  {Key::BackTab, FocusMove::Previous},
                                                           {Key::Left, FocusMove::Left}, {Key::Right, FocusMove::Right},
                                                           {Key::Up, FocusMove::Up},     {Key::Down, FocusMove::Down}};
    for (const auto& [k, m] : kMoves)
        if (k == key) move = &m;
    // Whenever one of these six keys is pressed, the key is taken, even when the focus does not
    // move.
    if (move) {
        // A macro control the user clicked into holds the focus: Tab goes on from there.
        if (const int32_t control = desktop_.macroControls.FocusedMacroControl(); page == Page::Advanced && control >= 0)
            ui_.focus = MacroControlFocus(control);
        // The slider's arrows step the interval as its minus and plus elements do.
        const FocusId slider{Page::Advanced, ab::kFireSlider};
        // On the slider, the arrow keys step the fire interval instead of moving the focus; Tab
        // and BackTab still leave it.
        const bool onSlider = page == Page::Advanced && ui_.focus == slider && key != Key::Tab && key != Key::BackTab;
        if (onSlider) {
            const bool down = key == Key::Left || key == Key::Down;
            ClickFocused({Page::Advanced, down ? ab::kFireDown : ab::kFireUp});
            // ClickFocused moved the focus to the arrow with the mark hidden, so the focus is put
            // back on the slider with the mark shown.
            SetFocus(slider, true);
        } else {
            SetFocus(MoveFocus(skin_.layout, page, ui_.focus, *move), true);
        }
        return true;
    }
    if (key == Key::Space || key == Key::Enter) {
        const std::vector<FocusId> order = FocusOrder(skin_.layout, page);
        const FocusId focused = ui_.focus;
        // Only an element in this page's focus order is clicked. A macro control, or a focus left
        // over from another page, is skipped, but the key is still taken.
        if (!focused.macroControl && std::find(order.begin(), order.end(), focused) != order.end()) {
            ClickFocused(focused);
            // The click hid the mark, so it is shown again on whatever now has the focus.
            SetFocus(ui_.focus, true);
        }
        return true;
    }
    return key == Key::Escape || key == Key::F10;
}

void Dispatcher::PressMain(Point p) {
    // Any press on the main page closes an open function list first, then acts on what is under
    // the pointer.
    parts_.functionMenu.CloseIfOpen();
    const int entry = ui_.hover.main;
    const MainPress* action = Lookup(kMainPressTable, entry);
    if (!action) return;
    auto edit = [this](auto change) {
        profile_.Update(change);
        Repaint();
    };
    switch (*action) {
    case MainPress::kSave:
        parts_.profiles.Save();
        Repaint();
        break;
    case MainPress::kAdvanced: ShowAdvancedPage(); break;
    case MainPress::kColor: ShowColorPage(); break;
    case MainPress::kImport: parts_.profiles.ImportWithDialog(); break;
    case MainPress::kExport: parts_.profiles.ExportWithDialog(); break;
    case MainPress::kFunctionMenu: parts_.functionMenu.Open(entry); break;
    case MainPress::kWheelOff: edit([](ProfileSettings& s) { s.WHEEL_STATUS = 0; }); break;
    case MainPress::kWheelOn: edit([](ProfileSettings& s) { s.WHEEL_STATUS = 1; }); break;
    case MainPress::kToggleLevel:
        // The element's offset from the first toggle is the level index: the third toggle gives
        // level 2.
        edit([&](ProfileSettings& s) { ToggleDpiLevelEnabled(s, entry - mb::kFirstLevelToggle); });
        break;
    case MainPress::kSelectLevel: edit([&](ProfileSettings& s) { SelectDpiLevel(s, entry - mb::kFirstLevelSelect); }); break;
    case MainPress::kDpiCell: edit([&](ProfileSettings& s) { SetDpiFromGridCell(s, entry - mb::kFirstDpiCell); }); break;
    case MainPress::kDrag: desktop_.window.StartWindowDrag(p); break;
    }
}

void Dispatcher::PressAdvanced(Point p) {
    // The tabs belong to the main table, so they are found through hover.main. The macro controls
    // are destroyed before the next page is shown.
    if (ui_.hover.main == mb::kMainTab) {
        LeaveAdvancedPage();
        ShowMainPage();
        return;
    }
    if (ui_.hover.main == mb::kColorTab) {
        LeaveAdvancedPage();
        ShowColorPage();
        return;
    }
    const int entry = ui_.hover.advanced;
    if (entry == kNoElement) {
        // The window is dragged only when neither table has an element under the pointer.
        if (ui_.hover.main == kNoElement) desktop_.window.StartWindowDrag(p);
        return;
    }
    const AdvancedPress* action = Lookup(kAdvancedPressTable, entry);
    if (!action) return;
    auto edit = [this](auto change) {
        profile_.Update(change);
        Repaint();
    };
    switch (*action) {
    case AdvancedPress::kImportMacros: parts_.exchange.ImportMacros(); break;
    case AdvancedPress::kExportMacros: parts_.exchange.ExportMacros(); break;
    case AdvancedPress::kAddMacro: parts_.editor.AddMacro(); break;
    case AdvancedPress::kDeleteMacro: parts_.editor.DeleteMacro(); break;
    case AdvancedPress::kRecord: parts_.recorder.ToggleRecording(); break;
    case AdvancedPress::kStoreRepeatCount: parts_.editor.StoreRepeatCountAndSave(); break;
    case AdvancedPress::kRepeatMode: parts_.editor.ToggleRepeatMode(); break;
    case AdvancedPress::kMacroMode: edit([](ProfileSettings& s) { s.MACRO_MODE2 = s.MACRO_MODE2 == 0 ? 1 : 0; }); break;
    case AdvancedPress::kPointerSpeed:
        // The element's offset from the first speed element is stored as the speed value.
        edit([&](ProfileSettings& s) { s.DPI_SPEED = static_cast<uint8_t>(entry - ab::kFirstPointerSpeed); });
        break;
    case AdvancedPress::kWheelSpeed:
        edit([&](ProfileSettings& s) { s.WHEEL_SPEED = static_cast<uint8_t>(entry - ab::kFirstWheelSpeed); });
        break;
    case AdvancedPress::kFireSlider: {
        const SkinButton& slider = skin_.layout.AdvancedButtons[ab::kFireSlider];
        // The press is measured from the slider's left edge, and FireTimeFromSlider gets the
        // slider's width to scale against.
        edit([&](ProfileSettings& s) { s.FIRE_TIME = FireTimeFromSlider(p.x - slider.x, slider.width); });
        break;
    }
    case AdvancedPress::kFireUp: edit([](ProfileSettings& s) { s.FIRE_TIME = StepFireTime(s.FIRE_TIME, 1); }); break;
    case AdvancedPress::kFireDown: edit([](ProfileSettings& s) { s.FIRE_TIME = StepFireTime(s.FIRE_TIME, -1); }); break;
    }
}

void Dispatcher::PressColor(Point p) {
    if (ui_.hover.main == mb::kMainTab) {
        ShowMainPage();
        return;
    }
    if (ui_.hover.main == mb::kAdvancedTab) {
        ShowAdvancedPage();
        return;
    }
    const int entry = ui_.hover.color;
    // The LED mode is the element's offset from the first mode element.
    if (entry >= color_button::kFirstLedMode && entry <= color_button::kLastLedMode) {
        profile_.Update([&](ProfileSettings& s) { s.LED_STATUS = static_cast<uint8_t>(entry - color_button::kFirstLedMode); });
        Repaint();
    } else if (entry == kNoElement && ui_.hover.main == kNoElement) {
        desktop_.window.StartWindowDrag(p);
    }
}

void Dispatcher::ShowAdvancedPage() {
    ui_.currentPage = Page::Advanced;
    // The whole repaint region is invalidated, and the native macro controls are created at the
    // layout's rectangles. The window paints before and again after the name list is filled.
    desktop_.window.InvalidateRegion(skin_.repaintRegion);
    const SkinLayout& l = skin_.layout;
    desktop_.macroControls.CreateMacroControls({l.RepeatBoxRect, l.NameBoxRect, l.MacroListRect, l.EventListRect});
    desktop_.window.UpdateWindow();
    parts_.editor.FillMacroNameList();
    desktop_.window.UpdateWindow();
}

void Dispatcher::ShowColorPage() {
    ui_.currentPage = Page::Color;
    // The preview starts on entering the color page unless it is already running; nothing here
    // stops it on leaving.
    parts_.preview.StartUnlessRunning();
    Repaint();
}

void Dispatcher::ShowMainPage() {
    ui_.currentPage = Page::Main;
    Repaint();
}

// Only leaving the advanced page destroys the macro controls, which the press handlers do before
// showing another page.
void Dispatcher::LeaveAdvancedPage() { desktop_.macroControls.DestroyMacroControls(); }

}  // namespace zrv
