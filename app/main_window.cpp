#include "app/main_window.h"

#include <chrono>
#include <cstdlib>

#include "app/autostart.h"
#include "app/command_routes.h"
#include "app/notice_texts.h"
#include "config/file_io.h"
#include "config/notice_switch.h"
#include "config/settings.h"
#include "core/texts.h"
#include "device/apply.h"
#include "device/discovery.h"
#include "macro/macro_files.h"
#include "ports/log.h"
#include "skin/accessible_elements.h"
#include "skin/page_painter.h"

namespace zrv {
namespace {

std::string AutostartPath() { return AutostartPathOf(ConfigHomeOf(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))); }

// What a request hears while the program cannot act on it.
constexpr const char* kEndingRefusal = "the program is ending; nothing was changed";
constexpr const char* kNoMouseRefusal = "the mouse is not connected; nothing was changed";
constexpr const char* kStartingRefusal = "the program is still starting; nothing was changed";

}  // namespace

MainWindow::MainWindow(ProgramPaths paths, HidSystem& hid, SystemSettings& os, Desktop desktop, Clock& clock,
                       const ImageSource* images)
    : paths_(std::move(paths)),
      hid_(hid),
      os_(os),
      desktop_(desktop),
      clock_(clock),
      images_(images),
      preview_(ui_.currentPage, profile_, device_.applied, desktop.ui),
      editor_(paths_.programName, ui_, macros_, desktop,
              MacroEditorHooks{MacroMessages(), [this] { return language_.LoadedMenus().context.Popup(); },
                               [this] { return recorder_.RecordingActive(); }}),
      recorder_(paths_.programName, ui_, macros_, editor_, desktop, clock),
      exchange_(paths_, ui_, macros_, editor_, recorder_, desktop.dialogs, desktop.window),
      language_(paths_, ui_, skin_, macros_, editor_, desktop.dialogs, desktop.window, images,
                LanguageSwitchHooks{MacroMessages(), [this] { ExitSequence(); }, [this] { recorder_.StopRecording(); }}),
      tray_(desktop.tray, desktop.window, language_.WindowTitle(),
            TrayIconHooks{[this] { return language_.LoadedMenus().tray.Popup(); }, [this] { ExitSequence(); },
                          [this](int32_t id) { OnTrayCommand(id); }}),
      applier_(device_, profile_, os, desktop.ui, paths_.configPath,
               [this](const std::string& file) { Notify(LeftAloneNotice(ui_.language, file)); }),
      appSwitch_(AppSwitchHooks{[this](std::chrono::milliseconds delay, std::function<void()> fn) {
                                    desktop_.ui.PostToWindowThreadAfter(delay, std::move(fn));
                                },
                                [this] { return device_.macroPlaying || recorder_.RecordingActive(); },
                                [this](const AppRule& rule) {
                                    ProfileSettings profile = FactoryProfile;
                                    LoadProfile(paths_.configPath, rule.profile, false, ui_.storedLanguage, profile);
                                    applier_.SendInstead(profile);
                                    desktop_.window.InvalidateWindow();
                                    ProfileInEffect(rule.profile, rule.program);
                                    Notify(RuleProfileNotice(ui_.language, rule.profile, rule.program));
                                },
                                [this] {
                                    applier_.ResendLastApplied();
                                    desktop_.window.InvalidateWindow();
                                    ProfileInEffect(device_.curConfig, {});
                                    Notify(UsersProfileNotice(ui_.language, device_.curConfig));
                                },
                                [this] { return clock_.Now(); }}),
      profiles_(paths_, device_.curConfig, ui_, profile_, desktop.dialogs, desktop.window,
                ProfileCommandHooks{[this] { return ApplyUsers(); }, [this] { ResetUserMacrosToFactory(); },
                                    [this] { return recorder_.RecordingActive(); }}),
      functionMenu_(ui_, skin_, profile_, macros_.table, desktop.popups, desktop.window),
      systemMenu_(
          ui_, skin_, desktop.dialogs, desktop.window, [this] { HideToTray(); },
          SettingSwitch{
              [] { return AutostartEnabled(AutostartPath()); },
              [this](bool on) { return SetAutostart(AutostartPath(), paths_.programFolder + "/" + paths_.programName, on); }},
          SettingSwitch{[this] { return noticesShown_; },
                        [this](bool on) {
                            Status set = SetNoticesShown(paths_.noticesPath, on);
                            if (set) noticesShown_ = on;
                            return set;
                        }},
          [this] { EditAppRules(); }),
      commands_(profiles_, desktop.ui,
                CommandRunnerHooks{[this] { return ApplyUsers(); }, [this] { HideToTray(); }, [this] { ShowFromTray(); },
                                   [this] { ExitSequence(); },
                                   [this](const std::string& program, int profile) { return EditAppRule(program, profile); }}),
      dispatcher_(ui_, skin_, profile_, desktop, DispatchParts{preview_, editor_, recorder_, exchange_, functionMenu_, profiles_},
                  DispatchActions{[this] { HideToTray(); }, [this](Language language) { SwitchLanguage(language); }}) {}

// The threads hold references to the state and the desktop; they end first.
MainWindow::~MainWindow() {
    desktop_.tray.SetTrayNotifySink(nullptr);
    desktop_.macroControls.SetMacroControlSink(nullptr);
    preview_.Stop();
    threads_.reset();
}

bool MainWindow::Start() {
    // The threads run before the settings are read and the mouse is opened.
    threads_ = std::make_unique<DeviceThreads>(
        DeviceThreadContext{device_.link, device_.applied, profile_, device_.handOver, clock_, desktop_.ui, desktop_.launcher,
                            paths_.configPath, device_.curConfig, &macros_.table, &device_.macroPlaying,
                            [this] { appSwitch_.OnBusyEnded(); }, [this](int level) { OnDpiLevelReported(level); }});
    recorder_.SetEndedSink([this] { appSwitch_.OnBusyEnded(); });

    // Replacements cut short by a kill leave their temporary file.
    RemoveStaleTemporaryFiles(paths_.configPath);
    // A settings file that is gone or cannot be read would give a profile of zeros, without
    // a primary click: the factory profile stands in, and one that is gone is made again.
    const Status usable = CheckSettingsFile(paths_.configPath);
    if (!usable) {
        LogWarning(LogArea::App, usable.error().what + "; starting from the factory profile");
        (void)WriteShippedProfiles(paths_.configPath);  // a failure is logged
    }
    device_.curConfig = ReadCurrentProfileNumber(paths_.configPath);
    noticesShown_ = NoticesShown(paths_.noticesPath);
    SetStoredLanguage(ui_, ReadLanguage(paths_.configPath));
    ProfileSettings profile = FactoryProfile;
    if (usable) LoadProfile(paths_.configPath, device_.curConfig, false, ui_.storedLanguage, profile);
    profile_.Set(profile);

    // A box waits in an event loop of its own, where a signal or --quit can end the
    // program; start-up then stops at the box.
    const Texts& texts = TextsOf(ui_.language);
    if (!language_.StartUp() || exited_) return false;
    if (!usable) desktop_.dialogs.MessageBox(paths_.programName, FormatText(texts.settingsUnreadableFormat, paths_.configPath));
    if (exited_) return false;

    const DiscoveryResult found = Discover(device_.link, hid_);
    device_.link.connected = found.found;
    if (!found.found) {
        desktop_.dialogs.MessageBox(paths_.programName, WithProductName(texts.plugInFormat));
        ExitSequence();
        return false;
    }
    // Without access rights to the device nodes nothing would reach the mouse; say why.
    if (!found.openedAny) {
        desktop_.dialogs.MessageBox(paths_.programName, WithProductName(texts.openFailedFormat));
        ExitSequence();
        return false;
    }

    clock_.SleepFor(std::chrono::milliseconds(5));
    (void)applier_.Apply();  // the automatic apply only logs a failed write
    profileInEffect_ = device_.curConfig;
    // Rules that cannot be read stay off; the file stays for the user to mend.
    if (Expected<AppRules> rules = ReadAppRules(paths_.appRulesPath)) appSwitch_.SetRules(std::move(*rules));
    else LogWarning(LogArea::App, rules.error().what + "; application profiles are off");
    desktop_.tray.SetTrayNotifySink([this](TrayNotify notify) { OnTrayIconClicked(notify); });
    desktop_.macroControls.SetMacroControlSink(&editor_);
    tray_.Add();
    ui_.currentPage = Page::Main;
    started_ = true;
    return true;
}

MacroMessage MainWindow::MacroMessages() {
    return [this](MacroProblem problem) {
        desktop_.dialogs.MessageBox(paths_.programName, MacroProblemText(problem, ui_.language));
    };
}

void MainWindow::ExitSequence() {
    if (exited_) return;
    exited_ = true;
    // No window would be left to stop the recording and release the keyboard.
    appSwitch_.Stop();
    recorder_.StopRecording();
    preview_.Stop();
    tray_.Remove();
    // A macro still playing would send its events and releases after HostExit; stopping
    // the threads first lets it release its keys and keeps HostExit the last report.
    threads_.reset();
    applier_.Stop();
    ShutdownLink(device_.link, os_);
    desktop_.window.DestroyWindow();
}

void MainWindow::OnDeviceAddedOrRemoved(const DeviceNotification& notification) {
    if (exited_) return;
    if (!IsMouseNotification(device_.link, notification)) return;
    if (notification.event == DeviceNotification::Event::Arrival) {
        // Nothing is applied: the mouse keeps what it was last told.
        if (!device_.link.connected) device_.link.connected = Discover(device_.link, hid_).found;
    } else {
        device_.link.connected = false;
        ExitSequence();
    }
}

void MainWindow::OnResume() {
    if (!exited_) applier_.ResendLastApplied();
}

void MainWindow::OnTrayIconClicked(TrayNotify notify) {
    if (exited_) return;
    switch (notify) {
    case TrayNotify::Activate: ShowFromTray(); break;
    case TrayNotify::ContextMenu:
        if (const std::optional<int32_t> chosen = tray_.TrackMenu()) OnTrayCommand(*chosen);
        break;
    case TrayNotify::MenuShown: break;  // the tray draws it and reports the choice
    }
}

void MainWindow::OnTrayCommand(int32_t id) {
    if (!exited_) tray_.OnCommand(id);
}

void MainWindow::ShowFromTray() {
    if (!exited_) tray_.ShowWindow();
}

void MainWindow::HideToTray() {
    if (exited_) return;
    // A hidden window takes no Stop click; the keyboard is released now.
    recorder_.StopRecording();
    // The first Tab after the next show starts at the first tab again.
    ui_.focus = kNoFocus;
    ui_.focusShown = false;
    if (tray_.HideWindow() || noTrayTold_) return;
    // Shown whatever the notice switch says: it is not of the mouse, and the only way back.
    noTrayTold_ = true;
    const Texts& texts = TextsOf(ui_.language);
    LogWarning(LogArea::App, "no tray holds the icon; the hidden window comes back with another start");
    desktop_.notices.ShowNotice({texts.noTrayNoticeSummary, FormatText(texts.noTrayNoticeFormat, paths_.programName)});
}

void MainWindow::StartInTray() {
    if (!exited_) tray_.StartInTray();
}

void MainWindow::SwitchLanguage(Language language) {
    if (exited_) return;
    language_.SwitchTo(language);
    if (!exited_) tray_.MenuChanged();
}

void MainWindow::ResetUserMacrosToFactory() {
    const Status saved =
        ResetUserMacros(macros_.table, paths_.skinFolder, paths_.userFolder, ui_.language, MacroMessages(), [this] {
            if (ui_.currentPage != Page::Advanced) return;
            editor_.FillMacroNameList();
            desktop_.window.InvalidateWindow();
        });
    // The factory macros are in the working file now; a failed write leaves them unsaved (it is logged).
    if (saved.ok()) editor_.MacrosReloaded();
}

// Requests come through the channel at any time, also while a start-up box waits or the
// exit runs: only --quit is taken before start-up has finished, and nothing after the exit.
void MainWindow::OnActiveProgram(const ActiveProgram& program) {
    if (exited_) return;
    // The Shell extension's answer comes after the start: once it tells, it is followed.
    if (activeWindowFollow_ == ActiveWindowFollow::NeedsShellExtension) activeWindowFollow_ = ActiveWindowFollow::Followed;
    recentPrograms_.Saw(program);
    appSwitch_.OnActiveProgram(program);
}

void MainWindow::OnDpiLevelReported(int level) {
    if (exited_ || level < 0 || level >= kDpiLevelCount) return;
    // The DPI the window shows for the level: what was last applied to it.
    Notify(DpiLevelNotice(ui_.language, level, DpiValueOfCode(device_.applied.dpiCode[static_cast<size_t>(level)])));
}

Status MainWindow::ApplyUsers() {
    appSwitch_.OnUserApplied();
    Status applied = applier_.Apply();
    ProfileInEffect(device_.curConfig, {});
    return applied;
}

Status MainWindow::EditAppRule(const std::string& program, int profile) {
    const Expected<AppRules> changed =
        ChangeAppRules([&program, profile](AppRules rules) { return WithRule(std::move(rules), program, profile); });
    if (!changed) return changed.error();
    return {};
}

Expected<AppRules> MainWindow::ChangeAppRules(const AppRulesChange& change) {
    Expected<AppRules> rules = ChangeAppRulesFile(paths_.appRulesPath, change);
    if (rules) appSwitch_.SetRules(*rules);
    return rules;
}

void MainWindow::EditAppRules() {
    AppRulesEditor editor({ui_.language, appSwitch_.Rules(), recentPrograms_.Names(), activeWindowFollow_, paths_.appRulesPath,
                           [this](const AppRulesChange& change) { return ChangeAppRules(change); }});
    editor.SetWindowPicker(windowPicker_, desktop_.ui);
    desktop_.dialogs.EditAppRules(editor);
}

void MainWindow::ProfileInEffect(int profile, const std::string& program) {
    if (profile == profileInEffect_ && program == programInEffect_) return;
    profileInEffect_ = profile;
    programInEffect_ = program;
    desktop_.notices.ProfileInEffect(profile, program);
}

void MainWindow::Notify(const Notice& notice) {
    if (noticesShown_) desktop_.notices.ShowNotice(notice);
}

Status MainWindow::RunCommand(const CommandLine& command) {
    if (exited_) return MakeError(kEndingRefusal);
    if (!started_ && RouteOf(command.action).waitsForMouse)
        return MakeError(device_.link.connected ? kStartingRefusal : kNoMouseRefusal);
    return commands_.Run(command);
}

bool MainWindow::OpensSystemMenuAt(Point p) const { return !exited_ && systemMenu_.OpensAt(p); }

void MainWindow::OnSystemCommand(SystemCommand command) {
    if (!exited_) systemMenu_.OnCommand(command);
}

PaintInputs MainWindow::GatherPaintInputs() const {
    PaintInputs in;
    in.currentPage = ui_.currentPage;
    in.mainHover = ui_.hover.main;
    in.advancedHover = ui_.hover.advanced;
    in.colorHover = ui_.hover.color;
    in.buttonPressed = ui_.buttonPressed;
    in.profile = profile_.Get();
    // A rule's profile shows while the mouse has it; the user's choice stays CurConfig.
    in.currentProfile = appSwitch_.InEffect() ? appSwitch_.InEffect()->profile : device_.curConfig.load();
    for (size_t i = 0; i < in.appliedDpiCodes.size(); ++i) in.appliedDpiCodes[i] = device_.applied.dpiCode[i];
    {
        const MacroTable& macros = macros_.table;
        std::lock_guard lock(macros.mutex);
        // A code names its slot whatever the count says, as the record is played whatever it holds.
        for (int i = 0; i < kUserMacroCount; ++i)
            in.userMacroNames[static_cast<size_t>(i)] = MacroName(macros.slot[static_cast<size_t>(i)]);
        if (macros.currentMacro >= 0 && macros.currentMacro < kUserMacroSlots)
            in.currentMacroRepeatShown = ShowsRepeatOn(macros.slot[static_cast<size_t>(macros.currentMacro)].repeatMode);
    }
    in.recordingActive = recorder_.RecordingActive();
    in.downCount = editor_.DownCount();
    in.upCount = editor_.UpCount();
    in.ledPreviewDark = preview_.Dark();
    in.ledPreviewColor = preview_.Color();
    in.language = ui_.language;
    in.storedLanguage = ui_.storedLanguage;
    in.maskSize = skin_.maskSize;
    // The macro editor's controls draw their own focus.
    if (ui_.focusShown && !ui_.focus.macroControl) in.focusMark = FocusRect(skin_.layout, ui_.focus);
    return in;
}

std::vector<AccessibleElement> MainWindow::AccessibleElements() const {
    std::vector<AccessibleElement> elements = AccessibleElementsOf(GatherPaintInputs(), skin_.layout);
    // The macro editor's controls are real ones and tell their own focus.
    if (!ui_.focus.macroControl)
        for (AccessibleElement& e : elements) e.focused = e.table == ui_.focus.table && e.index == ui_.focus.index;
    return elements;
}

void MainWindow::Paint(Canvas& backBuffer) const {
    if (!images_) return;
    PaintPage(*images_, backBuffer, GatherPaintInputs(), skin_.layout);
}

}  // namespace zrv
