#include "app/system_menu.h"

#include "core/texts.h"
#include "ports/log.h"

namespace zrv {

SystemMenu::SystemMenu(const InterfaceState& ui, const WindowSkin& skin, Dialogs& dialogs, Window& window,
                       std::function<void()> hideToTray, AutostartSwitch autostart)
    : ui_(ui),
      skin_(skin),
      dialogs_(dialogs),
      window_(window),
      hideToTray_(std::move(hideToTray)),
      autostart_(std::move(autostart)) {}

bool SystemMenu::OpensAt(Point p) const {
    return ui_.currentPage != kAdvancedPage && HitTestAll(skin_.layout, ui_.currentPage, p) == HoverIndices{};
}

void SystemMenu::OnCommand(SystemCommand command) {
    switch (command) {
    case SystemCommand::About: ShowAbout(); break;
    case SystemCommand::Minimize: window_.MinimizeWindow(); break;
    case SystemCommand::Close:
        if (hideToTray_) hideToTray_();
        break;
    }
}

void SystemMenu::ShowAbout() {
    const Texts& texts = TextsOf(ui_.language);
    if (!autostart_.enabled || !autostart_.set) return dialogs_.MessageBox(texts.aboutTitle, texts.aboutText);
    const bool on = autostart_.enabled();
    const bool wanted = dialogs_.AboutBox(texts.aboutTitle, texts.aboutText, texts.autostartLabel, on);
    if (wanted == on) return;
    if (const Status done = autostart_.set(wanted); !done) {
        LogWarning(LogArea::App, done.error().what);
        dialogs_.MessageBox(texts.aboutTitle, texts.autostartFailed);
    }
}

}  // namespace zrv
