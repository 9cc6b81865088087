/*
 * Opens the popups over the main window. The warning is a dialog on the stack that blocks until
 * answered. The function list lives on the heap behind a guarded pointer, which clears when the
 * list deletes itself.
 */
#include "adapters/qt/qt_popups_port.h"

namespace zrv {

WarningButton QtPopupsPort::ShowWarning(const WarningRequest& request) {
    if (!images_) return WarningButton::Confirm;
    QtWarningDialog dialog(*images_, request, &window_);
    return dialog.Ask();
}

void QtPopupsPort::OpenFunctionMenu(const FunctionMenuRequest& request) {
    // Closing first keeps only one function list open at a time.
    CloseFunctionMenu();
    if (!images_) return;
    menu_ = new QtFunctionMenu(*images_, request, popupMemory_, &window_);
    menu_->show();
}

bool QtPopupsPort::FunctionMenuKey(Key key) { return menu_ && menu_->isVisible() && menu_->OnKey(key); }

void QtPopupsPort::CloseFunctionMenu() {
    if (!menu_) return;
    menu_->hide();
    menu_->deleteLater();
    menu_ = nullptr;
}

}  // namespace zrv
