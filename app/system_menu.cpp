/*
 * Decides where a right-click opens the system menu and carries out its commands, most of them
 * through callbacks the owner supplies. The About box shows a check box only for a setting whose
 * two functions are both set. Once the box closes, each changed setting is written through its set
 * function, and a failed write is logged and reported. With no such setting, a plain message box
 * shows instead.
 */
#include "app/system_menu.h"

#include <vector>

#include "core/texts.h"
#include "ports/log.h"

namespace zrv {

SystemMenu::SystemMenu(const InterfaceState& ui, const WindowSkin& skin, Dialogs& dialogs, Window& window,
                       std::function<void()> hideToTray, SettingSwitch autostart, SettingSwitch notices,
                       std::function<void()> editAppRules)
    : ui_(ui),
      skin_(skin),
      dialogs_(dialogs),
      window_(window),
      hideToTray_(std::move(hideToTray)),
      autostart_(std::move(autostart)),
      notices_(std::move(notices)),
      editAppRules_(std::move(editAppRules)) {}

bool SystemMenu::OpensAt(Point p) const {
    // Empty skin means the hit test finds no control at p and returns a default HoverIndices.
    return ui_.currentPage != Page::Advanced && HitTestAll(skin_.layout, ui_.currentPage, p) == HoverIndices{};
}

void SystemMenu::OnCommand(SystemCommand command) {
    switch (command) {
    case SystemCommand::About: ShowAbout(); break;
    case SystemCommand::Minimize: window_.MinimizeWindow(); break;
    case SystemCommand::Close:
        // With no callback, Close and AppProfiles do nothing.
        if (hideToTray_) hideToTray_();
        break;
    case SystemCommand::AppProfiles:
        if (editAppRules_) editAppRules_();
        break;
    }
}

void SystemMenu::ShowAbout() {
    const Texts& texts = TextsOf(ui_.language);
    struct Shown {
        const SettingSwitch* setting;
        const char* label;
        const char* failed;
    };
    std::vector<Shown> shown;
    for (const Shown& s : {Shown{&autostart_, texts.autostartLabel, texts.autostartFailed},
                           Shown{&notices_, texts.noticesLabel, texts.noticesFailed}})
        if (s.setting->enabled && s.setting->set) shown.push_back(s);
    if (shown.empty()) return dialogs_.MessageBox(texts.aboutTitle, texts.aboutText);

    std::vector<AboutSwitch> switches;
    switches.reserve(shown.size());
    for (const Shown& s : shown) switches.push_back({s.label, s.setting->enabled()});
    const std::vector<bool> wanted = dialogs_.AboutBox(texts.aboutTitle, texts.aboutText, switches);
    // Both bounds are checked because AboutBox may return fewer answers than there are switches.
    // Only an answer that differs from the shown state is written, so an untouched box writes
    // nothing.
    for (size_t i = 0; i < shown.size() && i < wanted.size(); ++i) {
        if (wanted[i] == switches[i].checked) continue;
        if (const Status done = shown[i].setting->set(wanted[i]); !done) {
            LogWarning(LogArea::App, done.error().what);
            dialogs_.MessageBox(texts.aboutTitle, shown[i].failed);
        }
    }
}

}  // namespace zrv
