/*
 * Opens the skinned warning and function list over the owner window; with no images set, the
 * warning answers Confirm and no list opens. The open list lives in menu_, and the waiting warning
 * in warning_.
 */
#include "adapters/win32/win32_popups_port.h"

#include <utility>

namespace zrv {

Win32PopupsPort::~Win32PopupsPort() { CloseFunctionMenu(); }

WarningButton Win32PopupsPort::ShowWarning(const WarningRequest& request) {
    if (!images_) return WarningButton::Confirm;
    Win32WarningDialog dialog(*images_, request, Owner());
    // A nested warning replaces the outer one in warning_ only until its Ask returns, so
    // CancelWarning always reaches the innermost one.
    Win32WarningDialog* const outer = std::exchange(warning_, &dialog);
    const WarningButton answer = dialog.Ask();
    warning_ = outer;
    return answer;
}

void Win32PopupsPort::CancelWarning() {
    if (warning_) warning_->Answer(WarningButton::Cancel);
}

void Win32PopupsPort::OpenFunctionMenu(const FunctionMenuRequest& request) {
    CloseFunctionMenu();
    if (!images_) return;
    // A list that closed itself (a choice, Escape) is destroyed from its own posted message.
    menu_ = std::make_unique<Win32FunctionMenu>(*images_, request, popupMemory_, Owner(), [this] { menu_.reset(); });
    menu_->Show();
}

bool Win32PopupsPort::FunctionMenuKey(Key key) { return menu_ && menu_->IsOpen() && menu_->OnKey(key); }

void Win32PopupsPort::CloseFunctionMenu() { menu_.reset(); }

}  // namespace zrv
