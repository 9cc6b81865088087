#include "adapters/qt/qt_tray.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSystemTrayIcon>

#include "adapters/qt/qt_icon.h"
#include "adapters/qt/qt_menus.h"
#include "adapters/x11/x11_tray_watch.h"

namespace zrv {
namespace {

// A host asking the program to show its own tray menu (swaybar does) gets it where the program
// can place a popup at the icon; a Wayland client cannot.
bool PlacesTrayMenu() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// The command item with this identifier in the menu or its submenus.
QAction* FindCommand(const QMenu& menu, int32_t id) {
    for (QAction* action : menu.actions()) {
        if (QMenu* submenu = action->menu()) {
            if (QAction* found = FindCommand(*submenu, id)) return found;
        } else if (action->data().toInt() == id) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

QtTray::QtTray(QStyle& menuStyle) : menuStyle_(menuStyle) {}

QtTray::~QtTray() = default;

// Adding while the icon is there changes nothing. Without a tray yet (an autostart can beat
// the panel) the icon comes with the first tray that appears.
void QtTray::AddTrayIcon(const std::string& tip) {
    if (icon_) return;
    tip_ = QString::fromUtf8(tip.data(), static_cast<qsizetype>(tip.size()));
    if (ShowTrayIcon()) return;
    if (!watch_) watch_ = std::make_unique<X11TrayWatch>([this] { ShowTrayIcon(); });
    ShowTrayIcon();  // a tray that came while the watch was set up
}

// Qt picks a StatusNotifier item or an XEmbed icon once per process, on its first icon, by
// the same question as CurrentTray; nothing asks it before a tray is there, so a host that
// comes later still gets the item. After that Qt follows the tray's restarts itself.
bool QtTray::ShowTrayIcon() {
    if (icon_) return true;
    if (!tip_) return false;
    const TrayKind kind = CurrentTray();
    if (kind == TrayKind::None) return false;
    statusNotifierTray_ = kind == TrayKind::StatusNotifier;
    icon_ = std::make_unique<QSystemTrayIcon>(ProgramIcon());
    icon_->setToolTip(*tip_);
    // Queued, as a tray message would be: what the program does (show a menu, exit and
    // delete the icon) happens after the icon's own event handling has returned.
    connect(
        icon_.get(), &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) { OnTrayActivated(reason); }, Qt::QueuedConnection);
    icon_->show();
    // Only a StatusNotifier host reads the menu; an XEmbed icon would pop it up itself, unskinned.
    // Given once the item is on the bus, where its menu object goes.
    if (statusNotifierTray_ && exportedMenu_) icon_->setContextMenu(exportedMenu_.get());
    return true;
}

void QtTray::SetTrayMenu(const std::vector<MenuEntry>& popup, std::function<void(int32_t)> chosen) {
    exportedChosen_ = std::move(chosen);
    if (!exportedMenu_) {
        exportedMenu_ = std::make_unique<QMenu>();
        connect(exportedMenu_.get(), &QMenu::aboutToShow, this, [this] {
            if (sink_) sink_(TrayNotify::MenuShown);
        });
        // Queued as the icon's clicks are: the choice may end the program and delete the icon.
        connect(
            exportedMenu_.get(), &QMenu::triggered, this,
            [this](QAction* action) {
                if (exportedChosen_) exportedChosen_(action->data().toInt());
            },
            Qt::QueuedConnection);
    }
    // In place: a host that shows the menu reads the new items on DBusMenu's LayoutUpdated.
    ReplaceMenuItems(*exportedMenu_, popup, menuStyle_);
    if (icon_ && statusNotifierTray_ && icon_->contextMenu() != exportedMenu_.get()) icon_->setContextMenu(exportedMenu_.get());
}

void QtTray::OnTrayActivated(int reason) {
    if (!sink_) return;
    switch (reason) {
    case QSystemTrayIcon::Context: sink_(PlacesTrayMenu() ? TrayNotify::ContextMenu : TrayNotify::Activate); break;
    case QSystemTrayIcon::DoubleClick: sink_(TrayNotify::Activate); break;
    case QSystemTrayIcon::Trigger:
        if (statusNotifierTray_) sink_(TrayNotify::Activate);
        break;
    default: break;
    }
}

std::optional<int32_t> QtTray::TrackTrayMenu(const std::vector<MenuEntry>& popup) {
    if (trayMenu_ || popup.empty()) return std::nullopt;
    std::unique_ptr<QMenu> menu = BuildMenu(popup, menuStyle_);
    std::optional<int32_t> chosen;
    connect(menu.get(), &QMenu::triggered, this, [&chosen](QAction* action) { chosen = action->data().toInt(); });
    QEventLoop loop;
    connect(menu.get(), &QMenu::aboutToHide, &loop, &QEventLoop::quit);
    trayMenu_ = menu.get();
    scriptedChoice_.reset();
    menu->popup(QCursor::pos());
    if (menu->isVisible()) loop.exec();
    trayMenu_ = nullptr;
    if (scriptedChoice_) chosen = scriptedChoice_;
    scriptedChoice_.reset();
    // The menu may still be inside its own handlers; it goes once they have returned.
    QObject::disconnect(menu.get(), nullptr, this, nullptr);
    menu->hide();
    menu.release()->deleteLater();
    return chosen;
}

bool QtTray::ChooseTrayMenuItem(int32_t id) {
    if (trayMenu_) {
        if (!FindCommand(*trayMenu_, id)) return false;
        scriptedChoice_ = id;
        trayMenu_->hide();
        return true;
    }
    if (!icon_ || !statusNotifierTray_ || !exportedMenu_) return false;
    QAction* action = FindCommand(*exportedMenu_, id);
    if (!action) return false;
    if (sink_) sink_(TrayNotify::MenuShown);
    action->trigger();
    return true;
}

void QtTray::DeleteTrayIcon() {
    tip_.reset();
    watch_.reset();
    if (icon_) icon_->hide();
    icon_.reset();
}

}  // namespace zrv
