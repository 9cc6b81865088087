#include "app/program_controller.h"

#include <chrono>

#include "app/command_routes.h"
#include "app/notice_texts.h"
#include "config/notice_switch.h"
#include "config/settings.h"
#include "core/texts.h"
#include "device/apply.h"
#include "device/discovery.h"
#include "macro/macro_files.h"
#include "ports/file_io.h"
#include "ports/log.h"
#include "skin/accessible_elements.h"
#include "skin/page_painter.h"

namespace zrv {
namespace {

// What a request hears while the program cannot act on it.
constexpr const char* kEndingRefusal = "the program is ending; nothing was changed";
constexpr const char* kNoMouseRefusal = "the mouse is not connected; nothing was changed";
constexpr const char* kStartingRefusal = "the program is still starting; nothing was changed";

}  // namespace

ProgramController::ProgramController(ProgramPaths paths, HidSystem& hid, SystemSettings& os, Desktop desktop, Clock& clock,
                                     Autostart& autostart, const ImageSource* images)
    : hid_(hid),
      os_(os),
      desktop_(desktop),
      clock_(clock),
      images_(images),
      state_(std::move(paths)),
      parts_(*this, state_, os, desktop, clock, autostart, images) {}

// The threads hold references to the state and the desktop; they end first.
ProgramController::~ProgramController() {
    desktop_.tray.SetTrayNotifySink(nullptr);
    desktop_.macroControls.SetMacroControlSink(nullptr);
    parts_.preview.Stop();
    threads_.reset();
}

bool ProgramController::Start() {
    // The threads run before the settings are read and the mouse is opened.
    threads_ = std::make_unique<DeviceThreads>(DeviceThreadContext{
        state_.device.link, state_.device.applied, state_.profile, state_.device.handOver, clock_, desktop_.ui, desktop_.launcher,
        state_.paths.configPath, state_.device.curConfig, &state_.macros.table, &state_.device.macroPlaying,
        [this] { parts_.appProfiles.OnBusyEnded(); }, [this](int level) { OnDpiLevelReported(level); }});
    parts_.recorder.SetEndedSink([this] { parts_.appProfiles.OnBusyEnded(); });

    // Replacements cut short by a kill leave their temporary file.
    RemoveStaleTemporaryFiles(state_.paths.configPath);
    // A settings file that is gone or cannot be read would give a profile of zeros, without
    // a primary click: the factory profile stands in, and one that is gone is made again.
    const Status usable = CheckSettingsFile(state_.paths.configPath);
    if (!usable) {
        LogWarning(LogArea::App, usable.error().what + "; starting from the factory profile");
        (void)WriteShippedProfiles(state_.paths.configPath);  // a failure is logged
    }
    state_.device.curConfig = ReadCurrentProfileNumber(state_.paths.configPath);
    noticesShown_ = NoticesShown(state_.paths.noticesPath);
    SetStoredLanguage(state_.ui, ReadLanguage(state_.paths.configPath));
    ProfileSettings profile = FactoryProfile;
    if (usable) LoadProfile(state_.paths.configPath, state_.device.curConfig, false, state_.ui.storedLanguage, profile);
    state_.profile.Set(profile);

    // A box waits in an event loop of its own, where a signal or --quit can end the
    // program; start-up then stops at the box.
    const Texts& texts = TextsOf(state_.ui.language);
    if (!parts_.languages.StartUp() || exited_) return false;
    if (!usable)
        desktop_.dialogs.MessageBox(state_.paths.programName,
                                    FormatText(texts.settingsUnreadableFormat, state_.paths.configPath));
    if (exited_) return false;

    const DiscoveryResult found = Discover(state_.device.link, hid_);
    state_.device.link.connected = found.found;
    if (!found.found) {
        desktop_.dialogs.MessageBox(state_.paths.programName, WithProductName(texts.plugInFormat));
        ExitSequence();
        return false;
    }
    // Without access rights to the device nodes nothing would reach the mouse; say why.
    if (!found.openedAny) {
        desktop_.dialogs.MessageBox(state_.paths.programName, WithProductName(texts.openFailedFormat));
        ExitSequence();
        return false;
    }

    clock_.SleepFor(std::chrono::milliseconds(5));
    (void)parts_.applier.Apply();  // the automatic apply only logs a failed write
    profileInEffect_ = state_.device.curConfig;
    // Rules that cannot be read stay off; the file stays for the user to mend.
    if (Expected<AppRules> rules = ReadAppRules(state_.paths.appRulesPath)) parts_.appProfiles.SetRules(std::move(*rules));
    else LogWarning(LogArea::App, rules.error().what + "; application profiles are off");
    desktop_.tray.SetTrayNotifySink([this](TrayNotify notify) { OnTrayIconClicked(notify); });
    desktop_.macroControls.SetMacroControlSink(&parts_.editor);
    parts_.tray.Add();
    state_.ui.currentPage = Page::Main;
    started_ = true;
    return true;
}

MacroMessage ProgramController::MacroMessages() {
    return [this](MacroProblem problem) {
        desktop_.dialogs.MessageBox(state_.paths.programName, MacroProblemText(problem, state_.ui.language));
    };
}

void ProgramController::ExitSequence() {
    if (exited_) return;
    exited_ = true;
    // No window would be left to stop the recording and release the keyboard.
    parts_.appProfiles.Stop();
    parts_.recorder.StopRecording();
    parts_.preview.Stop();
    parts_.tray.Remove();
    // A macro still playing would send its events and releases after HostExit; stopping
    // the threads first lets it release its keys and keeps HostExit the last report.
    threads_.reset();
    parts_.applier.Stop();
    ShutdownLink(state_.device.link, os_);
    desktop_.window.DestroyWindow();
}

void ProgramController::OnDeviceAddedOrRemoved(const DeviceNotification& notification) {
    if (exited_) return;
    if (!IsMouseNotification(state_.device.link, notification)) return;
    if (notification.event == DeviceNotification::Event::Arrival) {
        // Nothing is applied: the mouse keeps what it was last told.
        if (!state_.device.link.connected) state_.device.link.connected = Discover(state_.device.link, hid_).found;
    } else {
        state_.device.link.connected = false;
        ExitSequence();
    }
}

void ProgramController::OnResume() {
    if (!exited_) parts_.applier.ResendLastApplied();
}

void ProgramController::OnTrayIconClicked(TrayNotify notify) {
    if (exited_) return;
    switch (notify) {
    case TrayNotify::Activate: ShowFromTray(); break;
    case TrayNotify::ContextMenu:
        if (const std::optional<int32_t> chosen = parts_.tray.TrackMenu()) OnTrayCommand(*chosen);
        break;
    case TrayNotify::MenuShown: break;  // the tray draws it and reports the choice
    }
}

void ProgramController::OnTrayCommand(int32_t id) {
    if (!exited_) parts_.tray.OnCommand(id);
}

void ProgramController::ShowFromTray() {
    if (!exited_) parts_.tray.ShowWindow();
}

void ProgramController::HideToTray() {
    if (exited_) return;
    // A hidden window takes no Stop click; the keyboard is released now.
    parts_.recorder.StopRecording();
    // The first Tab after the next show starts at the first tab again.
    state_.ui.focus = kNoFocus;
    state_.ui.focusShown = false;
    if (parts_.tray.HideWindow() || noTrayTold_) return;
    // Shown whatever the notice switch says: it is not of the mouse, and the only way back.
    noTrayTold_ = true;
    const Texts& texts = TextsOf(state_.ui.language);
    LogWarning(LogArea::App, "no tray holds the icon; the hidden window comes back with another start");
    desktop_.notices.ShowNotice({texts.noTrayNoticeSummary, FormatText(texts.noTrayNoticeFormat, state_.paths.programName)});
}

void ProgramController::StartInTray() {
    if (!exited_) parts_.tray.StartInTray();
}

void ProgramController::SwitchLanguage(Language language) {
    if (exited_) return;
    parts_.languages.SwitchTo(language);
    if (!exited_) parts_.tray.MenuChanged();
}

void ProgramController::ResetUserMacrosToFactory() {
    const Status saved = ResetUserMacros(state_.macros.table, state_.paths.skinFolder, state_.paths.userFolder,
                                         state_.ui.language, MacroMessages(), [this] {
                                             if (state_.ui.currentPage != Page::Advanced) return;
                                             parts_.editor.FillMacroNameList();
                                             desktop_.window.InvalidateWindow();
                                         });
    // The factory macros are in the working file now; a failed write leaves them unsaved (it is logged).
    if (saved.ok()) parts_.editor.MacrosReloaded();
}

// Requests come through the channel at any time, also while a start-up box waits or the
// exit runs: only --quit is taken before start-up has finished, and nothing after the exit.
void ProgramController::OnActiveProgram(const ActiveProgram& program) {
    if (exited_) return;
    // The Shell extension's answer comes after the start: once it tells, it is followed.
    if (activeWindowFollow_ == ActiveWindowFollow::NeedsShellExtension) activeWindowFollow_ = ActiveWindowFollow::Followed;
    recentPrograms_.Saw(program);
    parts_.appProfiles.OnActiveProgram(program);
}

void ProgramController::OnDpiLevelReported(int level) {
    if (exited_ || level < 0 || level >= kDpiLevelCount) return;
    // The DPI the window shows for the level: what was last applied to it.
    Notify(DpiLevelNotice(state_.ui.language, level, DpiValueOfCode(state_.device.applied.dpiCode[static_cast<size_t>(level)])));
}

Status ProgramController::ApplyUsers() {
    parts_.appProfiles.OnUserApplied();
    Status applied = parts_.applier.Apply();
    ProfileInEffect(state_.device.curConfig, {});
    return applied;
}

Status ProgramController::EditAppRule(const std::string& program, int profile) {
    const Expected<AppRules> changed =
        ChangeAppRules([&program, profile](AppRules rules) { return WithRule(std::move(rules), program, profile); });
    if (!changed) return changed.error();
    return {};
}

Expected<AppRules> ProgramController::ChangeAppRules(const AppRulesChange& change) {
    Expected<AppRules> rules = ChangeAppRulesFile(state_.paths.appRulesPath, change);
    if (rules) parts_.appProfiles.SetRules(*rules);
    return rules;
}

void ProgramController::EditAppRules() {
    AppRulesEditor editor({state_.ui.language, parts_.appProfiles.Rules(), recentPrograms_.Names(), activeWindowFollow_,
                           state_.paths.appRulesPath, [this](const AppRulesChange& change) { return ChangeAppRules(change); }});
    editor.SetWindowPicker(windowPicker_, desktop_.ui);
    desktop_.dialogs.EditAppRules(editor);
}

void ProgramController::ProfileInEffect(int profile, const std::string& program) {
    if (profile == profileInEffect_ && program == programInEffect_) return;
    profileInEffect_ = profile;
    programInEffect_ = program;
    desktop_.notices.ProfileInEffect(profile, program);
}

void ProgramController::Notify(const Notice& notice) {
    if (noticesShown_) desktop_.notices.ShowNotice(notice);
}

Status ProgramController::RunCommand(const CommandLine& command) {
    if (exited_) return MakeError(kEndingRefusal);
    if (!started_ && RouteOf(command.action).waitsForMouse)
        return MakeError(state_.device.link.connected ? kStartingRefusal : kNoMouseRefusal);
    return parts_.commands.Run(command);
}

bool ProgramController::OpensSystemMenuAt(Point p) const { return !exited_ && parts_.systemMenu.OpensAt(p); }

void ProgramController::OnSystemCommand(SystemCommand command) {
    if (!exited_) parts_.systemMenu.OnCommand(command);
}

PaintInputs ProgramController::GatherPaintInputs() const {
    PaintInputs in;
    in.currentPage = state_.ui.currentPage;
    in.mainHover = state_.ui.hover.main;
    in.advancedHover = state_.ui.hover.advanced;
    in.colorHover = state_.ui.hover.color;
    in.buttonPressed = state_.ui.buttonPressed;
    in.profile = state_.profile.Get();
    // A rule's profile shows while the mouse has it; the user's choice stays CurConfig.
    in.currentProfile = parts_.appProfiles.InEffect() ? parts_.appProfiles.InEffect()->profile : state_.device.curConfig.load();
    for (size_t i = 0; i < in.appliedDpiCodes.size(); ++i) in.appliedDpiCodes[i] = state_.device.applied.dpiCode[i];
    {
        const MacroTable& macros = state_.macros.table;
        std::lock_guard lock(macros.mutex);
        // A code names its slot whatever the count says, as the record is played whatever it holds.
        for (int i = 0; i < kUserMacroCount; ++i)
            in.userMacroNames[static_cast<size_t>(i)] = MacroName(macros.slot[static_cast<size_t>(i)]);
        if (macros.currentMacro >= 0 && macros.currentMacro < kUserMacroSlots)
            in.currentMacroRepeatShown = ShowsRepeatOn(macros.slot[static_cast<size_t>(macros.currentMacro)].repeatMode);
    }
    in.recordingActive = parts_.recorder.RecordingActive();
    in.downCount = parts_.editor.DownCount();
    in.upCount = parts_.editor.UpCount();
    in.ledPreviewDark = parts_.preview.Dark();
    in.ledPreviewColor = parts_.preview.Color();
    in.language = state_.ui.language;
    in.storedLanguage = state_.ui.storedLanguage;
    in.maskSize = state_.skin.maskSize;
    // The macro editor's controls draw their own focus.
    if (state_.ui.focusShown && !state_.ui.focus.macroControl) in.focusMark = FocusRect(state_.skin.layout, state_.ui.focus);
    return in;
}

std::vector<AccessibleElement> ProgramController::AccessibleElements() const {
    std::vector<AccessibleElement> elements = AccessibleElementsOf(GatherPaintInputs(), state_.skin.layout);
    // The macro editor's controls are real ones and tell their own focus.
    if (!state_.ui.focus.macroControl)
        for (AccessibleElement& e : elements) e.focused = e.table == state_.ui.focus.table && e.index == state_.ui.focus.index;
    return elements;
}

void ProgramController::Paint(Canvas& backBuffer) const {
    if (!images_) return;
    PaintPage(*images_, backBuffer, GatherPaintInputs(), state_.skin.layout);
}

}  // namespace zrv
