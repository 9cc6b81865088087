/*
 * Wraps a Tray so that each icon change and each menu shown is printed through SimOutput before
 * the call reaches the wrapped tray. SetTrayMenu keeps the menu so the wrapped notify sink can
 * print it when the tray reports MenuShown. ClickTrayMenuItem first offers the choice to an open
 * menu; otherwise it posts the choice and asks the program, through the kept sink, to open the
 * context menu.
 */
#include "sim/printing_tray.h"

#include <utility>

namespace zrv {

std::string TrayMenuLine(const std::vector<MenuEntry>& popup) {
    std::string line = "TRAY MENU";
    for (const MenuEntry& item : popup) line += " " + std::to_string(item.id) + " \"" + item.text + "\"";
    return line;
}

void PrintingTray::AddTrayIcon(const std::string& tip) {
    out_.Line("TRAY ADD " + tip);
    tray_.AddTrayIcon(tip);
}

void PrintingTray::DeleteTrayIcon() {
    out_.Line("TRAY DELETE");
    tray_.DeleteTrayIcon();
}

void PrintingTray::SetTrayNotifySink(std::function<void(TrayNotify)> sink) {
    sink_ = sink;
    if (!sink) {
        tray_.SetTrayNotifySink(nullptr);
        return;
    }
    // This path prints the menu kept from SetTrayMenu, because a menu the tray opens itself never
    // passes through TrackTrayMenu.
    tray_.SetTrayNotifySink([this, sink = std::move(sink)](TrayNotify notify) {
        if (notify == TrayNotify::MenuShown) out_.Line(TrayMenuLine(trayMenu_));
        sink(notify);
    });
}

void PrintingTray::SetTrayMenu(const std::vector<MenuEntry>& popup, std::function<void(int32_t)> chosen) {
    trayMenu_ = popup;
    tray_.SetTrayMenu(popup, std::move(chosen));
}

std::optional<int32_t> PrintingTray::TrackTrayMenu(const std::vector<MenuEntry>& popup) {
    out_.Line(TrayMenuLine(popup));
    return tray_.TrackTrayMenu(popup);
}

void PrintingTray::ClickTrayMenuItem(int32_t id) {
    // The click is dropped when the open menu already took it, or when no sink is set to open a
    // menu.
    if (tray_.ChooseTrayMenuItem(id) || !sink_) return;
    // The choice is made from within the menu's own loop, once it is open.
    ui_.PostToWindowThread([this, id] { tray_.ChooseTrayMenuItem(id); });
    sink_(TrayNotify::ContextMenu);
}

}  // namespace zrv
