/*
 * Each question about one row is answered by the popup that made it: name, screen rectangle, role
 * and highlight come from its row callbacks, and a press becomes its simulated click on the row.
 */
#include "adapters/qt/qt_accessible_menu_item.h"

#include "adapters/qt/qt_accessible_popup.h"

namespace zrv {

QWindow* QtAccessibleMenuItem::window() const { return menu_->window(); }

QAccessibleInterface* QtAccessibleMenuItem::parent() const { return menu_; }

QString QtAccessibleMenuItem::text(QAccessible::Text t) const {
    // Only the name is given.
    return t == QAccessible::Name ? QString::fromStdString(menu_->RowName(row_)) : QString();
}

QRect QtAccessibleMenuItem::rect() const { return menu_->RowRect(row_); }

QAccessible::Role QtAccessibleMenuItem::role() const { return menu_->ItemRole(); }

QAccessible::State QtAccessibleMenuItem::state() const {
    QAccessible::State state;
    state.focusable = true;
    state.focused = menu_->Highlighted(row_);
    return state;
}

void QtAccessibleMenuItem::Press() { menu_->Press(row_); }

}  // namespace zrv
