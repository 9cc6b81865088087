/*
 * Builds the toolkit's accessible view of the skinned lists and the warning. The factory
 * recognises each popup by its class and hands a QtAccessiblePopup a set of callbacks that count,
 * name, place and highlight its rows, read from the popup on each call. Item interfaces are made
 * lazily, registered with the toolkit and deleted with the popup's interface; pressing one replays
 * the pointer's move, press and release at the row's centre.
 */
#include "adapters/qt/qt_accessible_popup.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <utility>

#include "adapters/qt/qt_accessible_menu_item.h"
#include "adapters/qt/qt_popups.h"

namespace zrv {
namespace {

// Sent synchronously, with the position both local and mapped to the screen, so the widget handles
// it as a real pointer event before this returns.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(p), QPointF(widget.mapToGlobal(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Row 1 starts at the top: with a row height of 20, row 3 is the strip from y 40 to 60, as wide as
// an item.
QRect ListRow(const PopupGeometry& g, int row) { return {0, (row - 1) * g.rowHeight, g.itemWidth, g.rowHeight}; }

const SkinButton& WarningButtonOf(const QtWarningDialog& warning, int row) {
    // A row that names no button falls back to Cancel.
    const WarningButton button = WarningButtonAt(row).value_or(WarningButton::Cancel);
    return warning.Request().buttons[static_cast<size_t>(WarningElementOf(button))];
}

}  // namespace

// The class name is not used; an object that is none of the three popups gets null. The two lists
// pass no highlight callback, so none of their rows reports focus.
QAccessibleInterface* PopupFactory(const QString&, QObject* object) {
    if (auto* menu = qobject_cast<QtFunctionMenu*>(object))
        return new QtAccessiblePopup(menu, {[] { return kMenuRows; },
                                            [menu](int row) { return MenuRowText(menu->Request().texts, row); },
                                            [menu](int row) { return ListRow(menu->Geometry(), row); },
                                            {}});
    if (auto* sub = qobject_cast<QtSubMenu*>(object))
        return new QtAccessiblePopup(sub, {[sub] { return sub->RowCount(); },
                                           [sub](int row) { return SubMenuRowText(sub->Request().texts, sub->ParentRow(), row); },
                                           [sub](int row) { return ListRow(sub->Geometry(), row); },
                                           {}});
    // Rows 1 and 2 are the answers they give.
    if (auto* warning = qobject_cast<QtWarningDialog*>(object))
        return new QtAccessiblePopup(warning,
                                     {[] { return 2; }, [warning](int row) { return WarningButtonOf(*warning, row).label; },
                                      [warning](int row) {
                                          const SkinButton& b = WarningButtonOf(*warning, row);
                                          return QRect(b.x, b.y, b.width, b.height);
                                      },
                                      [warning] { return warning->Highlighted(); }},
                                     QAccessible::AlertMessage, QAccessible::Button);
    return nullptr;
}

QtAccessiblePopup::QtAccessiblePopup(QWidget* popup, Rows rows, QAccessible::Role role, QAccessible::Role itemRole)
    : QAccessibleWidget(popup, role), rows_(std::move(rows)), itemRole_(itemRole) {}

QtAccessiblePopup::~QtAccessiblePopup() {
    for (QAccessible::Id id : items_) QAccessible::deleteAccessibleInterface(id);
}

int QtAccessiblePopup::childCount() const { return rows_.count(); }

QAccessibleInterface* QtAccessiblePopup::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    while (static_cast<int>(items_.size()) <= index) {
        // Items are made in order up to the asked index, each with its position plus one as its
        // row: asking for child 2 first makes rows 1, 2 and 3.
        auto* item = new QtAccessibleMenuItem(const_cast<QtAccessiblePopup*>(this), static_cast<int>(items_.size()) + 1);
        items_.push_back(QAccessible::registerAccessibleInterface(item));
    }
    return QAccessible::accessibleInterface(items_[static_cast<size_t>(index)]);
}

int QtAccessiblePopup::indexOfChild(const QAccessibleInterface* child) const {
    const auto* item = dynamic_cast<const QtAccessibleMenuItem*>(child);
    // Only items of this popup are found; row 1 is index 0.
    return item && item->parent() == this ? item->Row() - 1 : -1;
}

QRect QtAccessiblePopup::RowRect(int row) const {
    const QRect local = rows_.rect(row);
    return {widget()->mapToGlobal(local.topLeft()), local.size()};
}

void QtAccessiblePopup::Press(int row) const {
    const QPoint p = rows_.rect(row).center();
    // The release may close the list and delete it later; the press and move act on it alive.
    QPointer<QWidget> popup = widget();
    SendMouse(*popup, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    SendMouse(*popup, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    if (popup) SendMouse(*popup, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

}  // namespace zrv
