#include "app/dispatch.h"

#include "app/dispatch_table.h"
#include "config/profile_rules.h"
#include "config/settings.h"
#include "core/texts.h"
#include "ports/log.h"

namespace zrv {
namespace {

enum class Release { kHideReverting, kApply, kProfile, kMinimize, kHide, kReset, kChinese, kEnglish, kWebSite };

namespace mb = main_button;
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

}  // namespace

HoverIndices HitTestAll(const SkinLayout& layout, int page, Point p) {
    return {HitTest(layout.MainButtons, page == kMainPage ? main_button::kLastHitOnMainPage : main_button::kLastCommon, p),
            HitTest(layout.ColorButtons, color_button::kLastHit, p),
            HitTest(layout.AdvancedButtons, advanced_button::kLastHit, p)};
}

Dispatcher::Dispatcher(ProgramState& state, Desktop desktop, LedPreview& preview, MacroEditor& editor, DispatchActions actions)
    : state_(state), desktop_(desktop), preview_(preview), editor_(editor), actions_(std::move(actions)) {}

void Dispatcher::Repaint() { desktop_.window.InvalidateWindow(); }

void Dispatcher::UpdateHover(Point p) {
    state_.hover = HitTestAll(state_.layout, state_.currentPage, p);
    const int32_t now[] = {state_.hover.main, state_.hover.color, state_.hover.advanced};
    int32_t* before[] = {&state_.previousHover.main, &state_.previousHover.color, &state_.previousHover.advanced};
    for (int t = 0; t < 3; ++t) {
        if (now[t] == *before[t]) continue;
        // The advanced page never paints over the macro editor's name box and lists.
        if (state_.currentPage == kAdvancedPage) desktop_.window.InvalidateRegion(state_.repaintRegion);
        else desktop_.window.InvalidateWindow();
        desktop_.window.UpdateWindow();
        *before[t] = now[t];
    }
}

void Dispatcher::OnMouseMove(Point p) { UpdateHover(p); }

void Dispatcher::OnButtonDown(Point p) {
    // The pointer's element is the one under the press, as the move before it would have set.
    UpdateHover(p);
    const HoverIndices& h = state_.hover;
    if (h.main != kNoElement || h.color != kNoElement || h.advanced != kNoElement) {
        state_.buttonPressed = true;
        desktop_.window.InvalidateWindow();
    }
    switch (state_.currentPage) {
    case kAdvancedPage: PressAdvanced(p); break;
    case kColorPage: PressColor(p); break;
    default: PressMain(p); break;
    }
}

void Dispatcher::OnButtonUp(Point p) {
    UpdateHover(p);
    state_.buttonPressed = false;
    desktop_.window.InvalidateWindow();
    const int entry = state_.hover.main;
    const Release* action = Lookup(kReleaseTable, entry);
    if (!action) return;
    switch (*action) {
    case Release::kHideReverting: {
        // Only the DPI level survives of what was changed since the last apply.
        state_.hover.main = kNoElement;
        SaveDpiLevel(state_.configPath, kLastAppliedProfile, state_.profile.Get());
        LoadLiveProfile(state_.configPath, kLastAppliedProfile);
        if (actions_.hideToTray) actions_.hideToTray();
        Repaint();
        break;
    }
    case Release::kApply:
        if (actions_.apply) actions_.apply();
        break;
    case Release::kProfile:
        state_.curConfig = main_button::ProfileOf(entry);
        LoadLiveProfile(state_.configPath, state_.curConfig);
        Repaint();
        break;
    case Release::kMinimize:
        state_.hover.main = kNoElement;
        desktop_.window.MinimizeWindow();
        break;
    case Release::kHide:
        state_.hover.main = kNoElement;
        if (actions_.hideToTray) actions_.hideToTray();
        break;
    case Release::kReset: ResetToFactory(); break;
    case Release::kChinese:
        if (actions_.switchLanguage) actions_.switchLanguage(Language::Chinese);
        break;
    case Release::kEnglish:
        if (actions_.switchLanguage) actions_.switchLanguage(Language::English);
        break;
    case Release::kWebSite: desktop_.launcher.OpenUrl(kMakerWebSite); break;
    }
}

bool Dispatcher::FilterKey(int key) const { return key == kKeyEscape || key == kKeyReturn || key == kKeyF10; }

void Dispatcher::OnSystemCommand(int command) {
    if ((command & 0xFFF0) == kAboutCommand) {
        const Texts& texts = TextsOf(state_.language);
        if (!actions_.autostartEnabled || !actions_.setAutostart)
            return desktop_.dialogs.MessageBox(texts.aboutTitle, texts.aboutText);
        const bool on = actions_.autostartEnabled();
        const bool wanted = desktop_.dialogs.AboutBox(texts.aboutTitle, texts.aboutText, texts.autostartLabel, on);
        if (wanted == on) return;
        if (const Status done = actions_.setAutostart(wanted); !done) {
            LogWarning(LogArea::App, done.error().what);
            desktop_.dialogs.MessageBox(texts.aboutTitle, texts.autostartFailed);
        }
    } else if ((command & 0xFFF0) == kSysCommandMinimize) {
        desktop_.window.MinimizeWindow();
    } else if ((command & 0xFFF0) == kSysCommandClose) {
        if (actions_.hideToTray) actions_.hideToTray();
    }
}

void Dispatcher::ReportSaveFailure(const Status& saved, const std::string& path) {
    if (saved) return;
    if (gatherReports_) {
        gatheredFailure_ = true;
        return;
    }
    desktop_.dialogs.MessageBox(state_.programName, FormatText(TextsOf(state_.language).settingsUnwritableFormat, path));
}

void Dispatcher::ShowAdvancedPage() {
    state_.currentPage = kAdvancedPage;
    desktop_.window.InvalidateRegion(state_.repaintRegion);
    const SkinLayout& l = state_.layout;
    desktop_.macroControls.CreateMacroControls({l.RepeatBoxRect, l.NameBoxRect, l.MacroListRect, l.EventListRect});
    desktop_.window.UpdateWindow();
    editor_.FillMacroNameList();
    desktop_.window.UpdateWindow();
}

void Dispatcher::ShowColorPage() {
    state_.currentPage = kColorPage;
    preview_.StartUnlessRunning();
    Repaint();
}

void Dispatcher::ShowMainPage() {
    state_.currentPage = kMainPage;
    Repaint();
}

void Dispatcher::LeaveAdvancedPage() { desktop_.macroControls.DestroyMacroControls(); }

void Dispatcher::OpenFunctionMenu(int entry) {
    state_.editedButton = entry;
    const SkinButton& element = state_.layout.MainButtons[static_cast<size_t>(entry)];
    const Point origin = desktop_.window.WindowOrigin();
    // A hand-edited layout may hold any 32-bit numbers; the anchor stays at the screen's limits.
    state_.popupAnchor = {Saturate32(int64_t{origin.x} + element.x), Saturate32(int64_t{origin.y} + element.y + element.height)};

    if (NeedsPrimaryClickWarning(state_.profile.Get(), main_button::ButtonOf(entry))) {
        const int answer = desktop_.popups.ShowWarning({state_.popupAnchor, state_.layout.WarningButtons, state_.language});
        if (answer == kWarningCancel) return;
    }

    FunctionMenuRequest request;
    request.anchor = state_.popupAnchor;
    request.language = state_.language;
    request.texts.functionNames = state_.layout.FunctionNames;
    {
        std::lock_guard lock(state_.macros.mutex);
        for (int i = 0; i < state_.macros.userCount && i < kUserMacroSlots; ++i)
            request.texts.userMacroNames.push_back(MacroName(state_.macros.slot[static_cast<size_t>(i)]));
    }
    request.choose = [this](int32_t code) { ChooseFunction(code); };
    state_.buttonMenuOpen = true;
    desktop_.popups.OpenFunctionMenu(request);
}

void Dispatcher::ChooseFunction(int32_t code) {
    const int button = main_button::ButtonOf(state_.editedButton);
    state_.profile.Update([&](ProfileSettings& p) { SetButtonFunctionKeepingPrimary(p, button, code); });
    Repaint();
}

void Dispatcher::LoadLiveProfile(const std::string& path, int n) {
    ProfileSettings profile;
    LoadProfile(path, n, false, state_.storedLanguage, profile);
    state_.profile.Set(profile);
}

// A file that cannot be read changes nothing and says so.
void Dispatcher::ImportProfile() {
    const Texts& texts = TextsOf(state_.language);
    const auto path = desktop_.dialogs.ChooseFile({false, state_.programFolder, texts.profileFileFilter, ""});
    if (!path) return;
    const Expected<ProfileSettings> imported = zrv::ImportProfile(*path, kExchangeProfile);
    if (!imported) {
        desktop_.dialogs.MessageBox(state_.programName, FormatText(texts.importFailedFormat, *path));
        return;
    }
    state_.profile.Set(*imported);
    Repaint();
}

// The file is replaced whole or not at all; a failure says so.
void Dispatcher::ExportProfile() {
    const Texts& texts = TextsOf(state_.language);
    const auto path = desktop_.dialogs.ChooseFile({true, state_.programFolder, texts.profileFileFilter, "ini"});
    if (!path) return;
    if (!SaveProfile(*path, kExchangeProfile, state_.profile.Get()))
        desktop_.dialogs.MessageBox(state_.programName, FormatText(texts.exportFailedFormat, *path));
    Repaint();
}

void Dispatcher::ResetToFactory() {
    // The reset would replace the macros a recording is writing into.
    if (editor_.RecordingActive()) return;
    ProfileSettings profile = state_.profile.Get();
    ResetHooks hooks;
    hooks.resetMacros = actions_.resetMacros;
    // The apply sends the reset profile, so it is made live first.
    hooks.apply = [&] {
        state_.profile.Set(profile);
        if (actions_.apply) actions_.apply();
    };
    // The apply step writes the same file: one message for the whole reset.
    gatherReports_ = true;
    gatheredFailure_ = false;
    const Status reset = zrv::ResetToFactory(state_.configPath, state_.curConfig, state_.storedLanguage, profile, hooks);
    gatherReports_ = false;
    if (gatheredFailure_) ReportSaveFailure(MakeError("the apply step"), state_.configPath);
    else ReportSaveFailure(reset, state_.configPath);
    state_.profile.Set(profile);
    Repaint();
}

}  // namespace zrv
