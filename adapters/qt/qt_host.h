// The desktop host on Qt: the window, message boxes, the tray icon and started programs.
#pragma once

#include <QFont>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapters/qt/qt_keyboard_capture.h"
#include "adapters/qt/qt_macro_controls.h"
#include "adapters/qt/qt_notices.h"
#include "adapters/qt/qt_popups.h"
#include "ports/desktop.h"

class QStyle;
class QSystemTrayIcon;
class QWidget;

namespace zrv {

class QtTrayWatch;
class QtWindow;

class QtHost : public QObject, public DesktopServices {
    Q_OBJECT
public:
    QtHost();
    ~QtHost() override;

    void SetWindowTitle(const std::string& title) override;
    void MessageBox(const std::string& caption, const std::string& text) override;
    std::vector<bool> AboutBox(const std::string& caption, const std::string& text,
                               const std::vector<AboutSwitch>& switches) override;
    void EditAppRules(AppRulesModel& model) override;
    void ShowNotice(const Notice& notice) override;
    void AddTrayIcon(const std::string& tip) override;
    void DeleteTrayIcon() override;
    bool TrayIconShown() const override { return tray_ != nullptr; }
    void SetTrayNotifySink(std::function<void(TrayNotify)> sink) override { traySink_ = std::move(sink); }
    std::optional<int32_t> TrackTrayMenu(const std::vector<MenuEntry>& popup) override;
    bool ChooseTrayMenuItem(int32_t id) override;
    void SetTrayMenu(const std::vector<MenuEntry>& popup, std::function<void(int32_t)> chosen) override;
    void DestroyWindow() override;
    void ShowAndRestore() override;
    void UseActivationToken(const std::string& token) override { activationToken_ = token; }
    void RequestRepaint() override;
    void PostToWindowThread(std::function<void()> fn) override;
    void PostToWindowThreadAfter(std::chrono::milliseconds delay, std::function<void()> fn) override;
    void StartCalculator() override;
    void StartTerminal() override;

    void SetWindowShape(const Region& shape, Size size) override;
    void SetControlFont(Language language) override;
    void InvalidateWindow() override;
    void InvalidateRegion(const Region& region) override;
    void UpdateWindow() override;
    void StartWindowDrag(Point p) override;
    void MinimizeWindow() override;
    void HideWindow() override;
    Point WindowOrigin() const override;
    void OpenUrl(const std::string& url) override;
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    UnsavedMacrosAnswer AskUnsavedMacros(const UnsavedMacrosQuestion& question) override;
    void CreateMacroControls(const MacroControlRects& rects) override;
    void DestroyMacroControls() override;
    void SetMacroControlSink(MacroControlEvents* sink) override { controls_->SetMacroControlSink(sink); }
    std::string EditText(MacroEdit edit) const override { return controls_->EditText(edit); }
    void SetEditText(MacroEdit edit, const std::string& text) override { controls_->SetEditText(edit, text); }
    void EnableRepeatBox(bool enabled) override { controls_->EnableRepeatBox(enabled); }
    void ClearList(MacroList list) override { controls_->ClearList(list); }
    void AddListRow(MacroList list, const std::string& text) override { controls_->AddListRow(list, text); }
    void AddEventRow(const EventRow& row) override { controls_->AddEventRow(row); }
    std::optional<EventRow> EventRowAt(int32_t row) const override { return controls_->EventRowAt(row); }
    void DeleteListRow(MacroList list, int32_t row) override { controls_->DeleteListRow(list, row); }
    int32_t ListRowCount(MacroList list) const override { return controls_->ListRowCount(list); }
    std::string ListRowText(MacroList list, int32_t row) const override { return controls_->ListRowText(list, row); }
    int32_t SelectedListRow(MacroList list) const override { return controls_->SelectedListRow(list); }
    void SelectListRow(MacroList list, int32_t row) override { controls_->SelectListRow(list, row); }
    void FocusList(MacroList list) override { controls_->FocusList(list); }
    void FocusMacroControl(int32_t index) override { controls_->FocusMacroControl(index); }
    int32_t FocusedMacroControl() const override { return controls_->FocusedMacroControl(); }
    EventListGeometry EventListGeometryNow() const override { return controls_->EventListGeometryNow(); }
    void BeginDelayEdit(int32_t row) override { controls_->BeginDelayEdit(row); }
    std::optional<int32_t> TrackContextMenu(const std::vector<MenuEntry>& popup, Point screen) override {
        return controls_->TrackContextMenu(popup, screen);
    }
    WarningButton ShowWarning(const WarningRequest& request) override;
    void OpenFunctionMenu(const FunctionMenuRequest& request) override;
    void CloseFunctionMenu() override;
    bool FunctionMenuKey(Key key) override;
    bool Start(std::function<void(CapturedKey)> sink) override { return keyboard_.Start(std::move(sink)); }
    void Stop() override { keyboard_.Stop(); }

    // The skin's images for the popups; kept by the caller for the host's life.
    void SetImageSource(const ImageSource* images) { images_ = images; }
    QtFunctionMenu* FunctionMenu() const { return menu_; }
    // The advanced page's controls while it is shown, in creation order.
    const std::vector<QPointer<QWidget>>& MacroControls() const { return controls_->Widgets(); }
    QtMacroControls& Controls() const { return *controls_; }

    void ShowWindow();
    // While the window is hidden: frees its surfaces and popups, then tells `hiddenSink_`, which
    // lets go of what the program kept for painting. Hiding to the tray does this by itself.
    void ReleaseWhileHidden();
    void SetHiddenSink(std::function<void()> sink) { hiddenSink_ = std::move(sink); }
    bool WindowDestroyed() const { return destroyed_; }
    QtWindow& Window() { return *window_; }
    // The tray menu while it is open, else null.
    QMenu* OpenTrayMenu() const { return trayMenu_; }
    // The menu for a tray that draws menus itself (SetTrayMenu's), else null.
    QMenu* ExportedTrayMenu() const { return exportedMenu_.get(); }
    // The style every menu of the program is drawn with.
    QStyle& MenuStyle() const { return *menuStyle_; }

private:
    void OnTrayActivated(int reason);
    // The icon in the tray there is now, once it is wanted; false while there is none.
    bool ShowTrayIcon();

    std::unique_ptr<QtWindow> window_;
    std::unique_ptr<QStyle> menuStyle_;  // outlives every menu drawn with it
    std::unique_ptr<QtMacroControls> controls_;
    // Outlives the icon, which exports it.
    std::unique_ptr<QMenu> exportedMenu_;
    std::function<void(int32_t)> exportedChosen_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::optional<QString> trayTip_;  // the icon is wanted, with this tip
    std::unique_ptr<QtTrayWatch> trayWatch_;
    std::function<void(TrayNotify)> traySink_;
    std::function<void()> hiddenSink_;
    QPointer<QMenu> trayMenu_;
    std::optional<int32_t> scriptedChoice_;
    // A StatusNotifier host reports a single click; an XEmbed tray a click and then the double-click.
    bool statusNotifierTray_ = false;
    bool destroyed_ = false;
    std::string activationToken_;  // for the next ShowAndRestore
    const ImageSource* images_ = nullptr;
    PopupMemory popupMemory_;
    QPointer<QtFunctionMenu> menu_;
    QFont controlFont_;
    // Its destructor releases a grab a recording still holds when the program ends.
    QtKeyboardCapture keyboard_;
    QtNotices notices_;
};

// The first of the usual calculators found on PATH; empty when there is none.
QString FindCalculator();

}  // namespace zrv
