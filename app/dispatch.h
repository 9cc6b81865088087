// Input on the main window: hit-testing of the skin's element tables, the pages and what
// each element does on press and release, dragging the frameless window, the key filter
// and the system menu's commands. Everything reaches the desktop through its ports.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/led_preview.h"
#include "app/macro_editor.h"
#include "app/program_state.h"
#include "core/element_ids.h"
#include "core/language.h"
#include "core/result.h"
#include "ports/desktop.h"
#include "skin/popup.h"
#include "skin/skin_layout.h"

namespace zrv {

inline constexpr const char* kMakerWebSite = "https://www.norvane.example/";

// First entry i in 0..last whose rectangle holds p (left and top inside, right and bottom
// outside), else kNoElement.
template <size_t N>
int HitTest(const std::array<SkinButton, N>& table, int last, Point p) {
    for (int i = 0; i <= last && i < static_cast<int>(N); ++i) {
        const SkinButton& b = table[static_cast<size_t>(i)];
        if (p.x >= b.x && p.y >= b.y && int64_t{p.x} < int64_t{b.x} + b.width && int64_t{p.y} < int64_t{b.y} + b.height) return i;
    }
    return kNoElement;
}

// The three tables at p: MainButtons up to kLastHitOnMainPage on the main page and the common
// elements elsewhere, ColorButtons and AdvancedButtons up to their kLastHit on every page.
HoverIndices HitTestAll(const SkinLayout& layout, int page, Point p);

// What the dispatch asks of the rest of the window.
struct DispatchActions {
    std::function<void()> apply;        // ApplyProfile of the live profile
    std::function<void()> resetMacros;  // Reset's macro step
    std::function<void()> hideToTray;   // minimise, hide, tray icon
    // The autostart entry; without them the About box has no switch.
    std::function<bool()> autostartEnabled = nullptr;
    std::function<Status(bool on)> setAutostart = nullptr;
    // The language elements; the new language's layout, macros, menus and title.
    std::function<void(Language)> switchLanguage = nullptr;
};

class Dispatcher {
public:
    Dispatcher(ProgramState& state, Desktop desktop, LedPreview& preview, MacroEditor& editor, DispatchActions actions);

    void OnMouseMove(Point p);
    void OnButtonDown(Point p);
    void OnButtonUp(Point p);
    // True when the key is swallowed: Escape, Enter and F10 never reach the window.
    bool FilterKey(int key) const;
    // About box (16, with the autostart switch), minimise, close (hides to the tray); others do nothing.
    void OnSystemCommand(int command);
    // A write the user asked for failed (it is logged where it failed): said once per
    // action, in the interface language.
    void ReportSaveFailure(const Status& saved, const std::string& path);

private:
    void UpdateHover(Point p);
    void PressMain(Point p);
    void PressAdvanced(Point p);
    void PressColor(Point p);
    void ShowAdvancedPage();
    void ShowColorPage();
    void ShowMainPage();
    void LeaveAdvancedPage();
    void OpenFunctionMenu(int entry);
    void ChooseFunction(int32_t code);
    void LoadLiveProfile(const std::string& path, int n);
    void ImportProfile();
    void ExportProfile();
    void ResetToFactory();
    void Repaint();

    ProgramState& state_;
    Desktop desktop_;
    LedPreview& preview_;
    MacroEditor& editor_;
    DispatchActions actions_;
    // Set while an action that reports its own failure runs its apply step.
    bool gatherReports_ = false;
    bool gatheredFailure_ = false;
};

}  // namespace zrv
