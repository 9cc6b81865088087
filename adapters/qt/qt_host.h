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

#include "adapters/qt/qt_popups.h"
#include "ports/desktop.h"

class QStyle;
class QSystemTrayIcon;
class QWidget;

namespace zrv {

class QtWindow;

class QtHost : public QObject, public DesktopServices {
    Q_OBJECT
public:
    QtHost();
    ~QtHost() override;

    void SetWindowTitle(const std::string& title) override;
    void MessageBox(const std::string& caption, const std::string& text) override;
    bool AboutBox(const std::string& caption, const std::string& text, const std::string& checkLabel, bool checked) override;
    void AddTrayIcon(const std::string& tip) override;
    void DeleteTrayIcon() override;
    void SetTrayNotifySink(std::function<void(TrayNotify)> sink) override { traySink_ = std::move(sink); }
    std::optional<int32_t> TrackTrayMenu(const std::vector<MenuEntry>& popup) override;
    bool ChooseTrayMenuItem(int32_t id) override;
    void DestroyWindow() override;
    void ShowAndRestore() override;
    void RequestRepaint() override;
    void PostToWindowThread(std::function<void()> fn) override;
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
    int ShowWarning(const WarningRequest& request) override;
    void OpenFunctionMenu(const FunctionMenuRequest& request) override;
    void CloseFunctionMenu() override;

    // The skin's images for the popups; kept by the caller for the host's life.
    void SetImageSource(const ImageSource* images) { images_ = images; }
    QtFunctionMenu* FunctionMenu() const { return menu_; }
    // The advanced page's controls while it is shown, in creation order.
    const std::vector<QPointer<QWidget>>& MacroControls() const { return controls_; }

    void ShowWindow();
    bool WindowDestroyed() const { return destroyed_; }
    bool TrayIconShown() const;
    QtWindow& Window() { return *window_; }
    // The tray menu while it is open, else null.
    QMenu* OpenTrayMenu() const { return trayMenu_; }
    // The style every menu of the program is drawn with.
    QStyle& MenuStyle() const { return *menuStyle_; }

private:
    void OnTrayActivated(int reason);

    std::unique_ptr<QtWindow> window_;
    std::unique_ptr<QStyle> menuStyle_;  // outlives every menu drawn with it
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::function<void(TrayNotify)> traySink_;
    QPointer<QMenu> trayMenu_;
    std::optional<int32_t> scriptedChoice_;
    // A StatusNotifier host reports a single click; an XEmbed tray a click and then the double-click.
    bool statusNotifierTray_ = false;
    bool destroyed_ = false;
    const ImageSource* images_ = nullptr;
    PopupMemory popupMemory_;
    QPointer<QtFunctionMenu> menu_;
    std::vector<QPointer<QWidget>> controls_;
    QFont controlFont_;
};

// The first of the usual calculators found on PATH; empty when there is none.
QString FindCalculator();

}  // namespace zrv
