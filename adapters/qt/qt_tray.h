// The program's icon in the system tray on Qt: a StatusNotifier item or an XEmbed icon, as
// the tray there is, and the menus of both kinds of tray.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ports/tray.h"

class QStyle;
class QSystemTrayIcon;

namespace zrv {

class X11TrayWatch;

class QtTray : public QObject, public Tray {
public:
    // Menus are drawn in `menuStyle`, which outlives the tray.
    explicit QtTray(QStyle& menuStyle);
    ~QtTray() override;

    void AddTrayIcon(const std::string& tip) override;
    void DeleteTrayIcon() override;
    bool TrayIconShown() const override { return icon_ != nullptr; }
    void SetTrayNotifySink(std::function<void(TrayNotify)> sink) override { sink_ = std::move(sink); }
    std::optional<int32_t> TrackTrayMenu(const std::vector<MenuEntry>& popup) override;
    bool ChooseTrayMenuItem(int32_t id) override;
    void SetTrayMenu(const std::vector<MenuEntry>& popup, std::function<void(int32_t)> chosen) override;

    // The tray menu while it is open, else null.
    QMenu* OpenTrayMenu() const { return trayMenu_; }
    // The menu for a tray that draws menus itself (SetTrayMenu's), else null.
    QMenu* ExportedTrayMenu() const { return exportedMenu_.get(); }

private:
    void OnTrayActivated(int reason);
    // The icon in the tray there is now, once it is wanted; false while there is none.
    bool ShowTrayIcon();

    QStyle& menuStyle_;
    // Outlives the icon, which exports it.
    std::unique_ptr<QMenu> exportedMenu_;
    std::function<void(int32_t)> exportedChosen_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::optional<QString> tip_;  // the icon is wanted, with this tip
    std::unique_ptr<X11TrayWatch> watch_;
    std::function<void(TrayNotify)> sink_;
    QPointer<QMenu> trayMenu_;
    std::optional<int32_t> scriptedChoice_;
    // A StatusNotifier host reports a single click; an XEmbed tray a click and then the double-click.
    bool statusNotifierTray_ = false;
};

}  // namespace zrv
