/*
 * Puts the program's icon in the tray and takes it out, hands the tray the menu of the current
 * language, and moves the window between the screen and the tray. added_ makes Add act once until
 * Remove is called. offered_ holds the last menu handed over, so an unchanged menu is not sent
 * again.
 */
#include "app/tray_icon.h"

#include <optional>

#include "skin/menu_trees.h"

namespace zrv {

TrayIcon::TrayIcon(Tray& tray, Window& window, const std::string& tip, TrayIconHooks hooks)
    : tray_(tray), window_(window), tip_(tip), hooks_(std::move(hooks)) {}

void TrayIcon::Add() {
    if (added_) return;
    added_ = true;
    OfferMenu();
    tray_.AddTrayIcon(tip_);
}

void TrayIcon::MenuChanged() {
    if (added_) OfferMenu();
}

void TrayIcon::OfferMenu() {
    std::vector<MenuEntry> popup = hooks_.menu ? hooks_.menu() : std::vector<MenuEntry>{};
    if (popup == offered_) return;
    offered_ = std::move(popup);
    tray_.SetTrayMenu(offered_, hooks_.chosen);
}

void TrayIcon::Remove() {
    tray_.DeleteTrayIcon();
    added_ = false;
}

std::optional<int32_t> TrayIcon::TrackMenu() {
    return tray_.TrackTrayMenu(hooks_.menu ? hooks_.menu() : std::vector<MenuEntry>{});
}

void TrayIcon::OnCommand(int32_t id) {
    const std::optional<TrayCommand> command = TrayCommandOf(id);
    // An id that is no tray command gives an empty optional and matches neither case.
    if (command == TrayCommand::Show) ShowWindow();
    else if (command == TrayCommand::Exit && hooks_.exit) hooks_.exit();
}

void TrayIcon::ShowWindow() { window_.ShowAndRestore(); }

bool TrayIcon::HideWindow() {
    window_.MinimizeWindow();
    window_.HideWindow();
    Add();
    return tray_.TrayIconShown();
}

void TrayIcon::StartInTray() {
    Add();
    if (!tray_.TrayIconShown()) ShowWindow();
}

}  // namespace zrv
