#include "app/main_window.h"

#include <chrono>
#include <cstdlib>

#include "app/autostart.h"
#include "app/program_paths.h"
#include "config/file_io.h"
#include "config/settings.h"
#include "core/texts.h"
#include "device/apply.h"
#include "device/discovery.h"
#include "macro/macro_files.h"
#include "ports/log.h"
#include "skin/mask_region.h"
#include "skin/page_painter.h"

namespace zrv {
namespace {

std::string AutostartPath() { return AutostartPathOf(ConfigHomeOf(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))); }

ProgramPaths PathsOfState(const ProgramState& state) {
    return PathsOf(state.userFolder.empty() ? state.programFolder : state.userFolder,
                   state.dataFolder.empty() ? state.programFolder : state.dataFolder);
}

}  // namespace

MainWindow::MainWindow(ProgramState& state, HidSystem& hid, SystemSettings& os, Desktop desktop, Clock& clock,
                       const ImageSource* images)
    : state_(state),
      hid_(hid),
      os_(os),
      desktop_(desktop),
      clock_(clock),
      images_(images),
      preview_(state, desktop.ui),
      editor_(state, desktop, clock, MacroEditorHooks{MacroMessages(), [this] { return menus_.context.Popup(); }}),
      dispatcher_(
          state, desktop, preview_, editor_,
          DispatchActions{
              [this] { dispatcher_.ReportSaveFailure(Apply(), state_.configPath); }, [this] { ResetUserMacrosToFactory(); },
              [this] { HideToTray(); }, [] { return AutostartEnabled(AutostartPath()); },
              [this](bool on) { return SetAutostart(AutostartPath(), state_.programFolder + "/" + state_.programName, on); },
              [this](Language language) { SwitchLanguage(language); }}) {}

// The threads hold references to the state and the desktop; they end first.
MainWindow::~MainWindow() {
    desktop_.tray.SetTrayNotifySink(nullptr);
    desktop_.macroControls.SetMacroControlSink(nullptr);
    preview_.Stop();
    threads_.reset();
}

bool MainWindow::OnInitDialog() {
    // The threads run before the settings are read and the mouse is opened.
    state_.handOver.actionPending = false;
    state_.handOver.stopRequested = false;
    threads_ = std::make_unique<DeviceThreads>(
        DeviceThreadContext{state_.link, state_.applied, state_.profile, state_.handOver, clock_, desktop_.ui, desktop_.launcher,
                            PathsOfState(state_).configPath, state_.curConfig, &state_.macros});

    // System menu with the About entry and the window icon join here.

    const ProgramPaths paths = PathsOfState(state_);
    state_.configPath = paths.configPath;
    // Replacements cut short by a kill leave their temporary file.
    RemoveStaleTemporaryFiles(state_.configPath);
    state_.curConfig = ReadCurrentProfileNumber(state_.configPath);
    SetStoredLanguage(state_, ReadLanguage(state_.configPath));
    ProfileSettings profile;
    LoadProfile(state_.configPath, state_.curConfig, false, state_.storedLanguage, profile);
    state_.profile.Set(profile);

    const Texts& texts = TextsOf(state_.language);
    state_.skinFolder = paths.skinFolder;
    if (!UseLanguage(state_.language, LanguageUse::StartUp)) return false;

    const DiscoveryResult found = Discover(state_.link, hid_);
    state_.link.connected = found.found;
    if (!found.found) {
        desktop_.dialogs.MessageBox(state_.programName, WithProductName(texts.plugInFormat));
        ExitSequence();
        return false;
    }
    // Without access rights to the device nodes nothing would reach the mouse; say why.
    if (!found.openedAny) {
        desktop_.dialogs.MessageBox(state_.programName, WithProductName(texts.openFailedFormat));
        ExitSequence();
        return false;
    }

    clock_.SleepFor(std::chrono::milliseconds(5));
    (void)Apply();  // the automatic apply only logs a failed write
    desktop_.tray.SetTrayNotifySink([this](TrayNotify notify) { OnTrayNotify(notify); });
    desktop_.macroControls.SetMacroControlSink(&editor_);
    AddTrayIcon();
    state_.currentPage = kMainPage;
    return true;
}

// Without a mask the window takes the size of the main page's image, unshaped.
void MainWindow::ShapeWindow() {
    if (!images_) return;
    if (const auto mask = images_->LoadSkinImage(kMainMaskImage)) {
        state_.maskSize = mask->GetSize();
        state_.windowShape = BuildMaskRegion(*mask);
    } else if (const auto page = images_->LoadSkinImage(kPageImages[kMainPage].normal)) {
        state_.maskSize = page->GetSize();
        state_.windowShape = Region::FromRect({0, 0, state_.maskSize.width, state_.maskSize.height});
    } else {
        return;
    }
    state_.repaintRegion = BuildRepaintRegion(state_.windowShape, state_.layout);
    desktop_.window.SetWindowShape(state_.windowShape, state_.maskSize);
}

ProgramPaths MainWindow::Paths() const { return PathsOfState(state_); }

// A tree too big for its records is refused and logged; that menu then shows nothing.
void MainWindow::LoadMenus() {
    if (const Status loaded = zrv::LoadMenus(state_.language, menus_); !loaded) LogWarning(LogArea::Skin, loaded.error().what);
}

MacroMessage MainWindow::MacroMessages() {
    return [this](MacroProblem problem) {
        desktop_.dialogs.MessageBox(state_.programName, MacroProblemText(problem, state_.language));
    };
}

Status MainWindow::Apply() {
    ApplyContext context{
        state_.link, os_, state_.applied, state_.configPath, state_.curConfig, [this] { desktop_.ui.RequestRepaint(); }};
    lastApplied_ = state_.profile.Get();
    return ApplyProfile(*lastApplied_, context);  // a failed settings write is logged
}

void MainWindow::ExitSequence() {
    if (exited_) return;
    exited_ = true;
    // No window would be left to stop the recording and release the keyboard.
    editor_.StopRecording();
    desktop_.tray.DeleteTrayIcon();
    trayIconAdded_ = false;
    // A macro still playing would send its events and releases after HostExit; stopping
    // the threads first lets it release its keys and keeps HostExit the last report.
    threads_.reset();
    ShutdownLink(state_.link, os_);
    desktop_.window.DestroyWindow();
}

void MainWindow::OnDeviceChange(const DeviceNotification& notification) {
    if (exited_) return;
    if (!IsMouseNotification(state_.link, notification)) return;
    if (notification.event == DeviceNotification::Event::Arrival) {
        // Nothing is applied: the mouse keeps what it was last told.
        if (!state_.link.connected) state_.link.connected = Discover(state_.link, hid_).found;
    } else {
        state_.link.connected = false;
        ExitSequence();
    }
}

// Resending the live profile would also store edits the user never applied. The level
// is the live one: only the mouse changes it, so it is what the mouse was last at.
void MainWindow::OnPowerBroadcast() {
    if (exited_ || !lastApplied_) return;
    ProfileSettings profile = *lastApplied_;
    profile.DPI_LEVEL = state_.profile.Get().DPI_LEVEL;
    SendProfile(profile, {state_.link, os_, state_.applied, state_.configPath, state_.curConfig,
                          [this] { desktop_.ui.RequestRepaint(); }});
}

void MainWindow::OnTrayNotify(TrayNotify notify) {
    if (exited_) return;
    if (notify == TrayNotify::Activate) {
        ShowFromTray();
        return;
    }
    if (const std::optional<int32_t> chosen = desktop_.tray.TrackTrayMenu(menus_.tray.Popup())) OnTrayCommand(*chosen);
}

void MainWindow::OnTrayCommand(int32_t id) {
    if (exited_) return;
    if (id == tray_command::kShowEnglish || id == tray_command::kShowChinese) ShowFromTray();
    else if (id == tray_command::kExitEnglish || id == tray_command::kExitChinese) ExitSequence();
}

bool MainWindow::OpensSystemMenuAt(Point p) const {
    return !exited_ && state_.currentPage != kAdvancedPage && HitTestAll(state_.layout, state_.currentPage, p) == HoverIndices{};
}

void MainWindow::ShowFromTray() {
    if (!exited_) desktop_.window.ShowAndRestore();
}

void MainWindow::HideToTray() {
    if (exited_) return;
    // A hidden window takes no Stop click; the keyboard is released now.
    editor_.StopRecording();
    desktop_.window.MinimizeWindow();
    desktop_.window.HideWindow();
    AddTrayIcon();
}

// The icon keeps the tip it was added with; it is added once, however often the window hides.
void MainWindow::AddTrayIcon() {
    if (trayIconAdded_) return;
    trayIconAdded_ = true;
    desktop_.tray.AddTrayIcon(windowTitle_);
}

PaintInputs MainWindow::GatherPaintInputs() const {
    PaintInputs in;
    in.currentPage = state_.currentPage;
    in.mainHover = state_.hover.main;
    in.advancedHover = state_.hover.advanced;
    in.colorHover = state_.hover.color;
    in.buttonPressed = state_.buttonPressed;
    in.profile = state_.profile.Get();
    in.currentProfile = state_.curConfig;
    for (size_t i = 0; i < in.appliedDpiCodes.size(); ++i) in.appliedDpiCodes[i] = state_.applied.dpiCode[i];
    {
        std::lock_guard lock(state_.macros.mutex);
        const MacroTable& macros = state_.macros;
        // A code names its slot whatever the count says, as the record is played whatever it holds.
        for (int i = 0; i < kUserMacroCount; ++i)
            in.userMacroNames[static_cast<size_t>(i)] = MacroName(macros.slot[static_cast<size_t>(i)]);
        if (macros.currentMacro >= 0 && macros.currentMacro < kUserMacroSlots)
            in.currentMacroRepeatMode = macros.slot[static_cast<size_t>(macros.currentMacro)].repeatMode;
    }
    in.recordingActive = editor_.RecordingActive();
    in.downCount = editor_.DownCount();
    in.upCount = editor_.UpCount();
    in.ledPreviewDark = state_.ledPreviewDark;
    in.ledPreviewColor = state_.ledPreviewColor;
    in.language = state_.language;
    in.storedLanguage = state_.storedLanguage;
    in.maskSize = state_.maskSize;
    return in;
}

void MainWindow::Paint(Canvas& backBuffer) {
    if (!images_) return;
    PaintPage(*images_, backBuffer, GatherPaintInputs(), state_.layout);
}

void MainWindow::ResetUserMacrosToFactory() {
    const Status saved = ResetUserMacros(state_.macros, state_.skinFolder, PathsOfState(state_).userFolder, state_.language,
                                         MacroMessages(), [this] {
                                             if (state_.currentPage != kAdvancedPage) return;
                                             editor_.FillMacroNameList();
                                             desktop_.window.InvalidateWindow();
                                         });
    // The factory macros are in the working file now; a failed write leaves them unsaved (it is logged).
    if (saved.ok()) editor_.MacrosReloaded();
}

}  // namespace zrv
