/*
 * Exposes one element of an accessible window's table to Qt accessibility. Each query asks the
 * parent interface for the element by table and index again and holds no pointer to it between
 * calls. The element's role, state, name and rectangle are mapped to Qt's types, and Press
 * forwards to the parent.
 */
#include "adapters/qt/qt_accessible_element.h"

#include <QWidget>

#include "adapters/qt/qt_accessible_window.h"
#include "adapters/qt/qt_window.h"

namespace zrv {

// PushButton and any value not listed fall through to Button.
QAccessible::Role RoleOf(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::PageTab: return QAccessible::PageTab;
    case AccessibleRole::CheckBox: return QAccessible::CheckBox;
    case AccessibleRole::RadioButton: return QAccessible::RadioButton;
    case AccessibleRole::Slider: return QAccessible::Slider;
    case AccessibleRole::PushButton: break;
    }
    return QAccessible::Button;
}

// Check boxes, radio buttons and page tabs are checkable; a page tab also reports its checked
// state as selected.
QAccessible::State StateOf(const AccessibleElement& element) {
    QAccessible::State state;
    state.focusable = true;
    state.focused = element.focused;
    state.disabled = element.disabled;
    state.pressed = element.pressed;
    const bool choice = element.role == AccessibleRole::CheckBox || element.role == AccessibleRole::RadioButton ||
                        element.role == AccessibleRole::PageTab;
    state.checkable = choice;
    state.checked = choice && element.checked;
    // A page tab tells the shown page by its selection.
    state.selectable = element.role == AccessibleRole::PageTab;
    state.selected = element.role == AccessibleRole::PageTab && element.checked;
    return state;
}

// The element counts as valid only while the parent still returns it for this table and index.
bool QtAccessibleElement::isValid() const { return parent_->Current(table_, index_) != nullptr; }

QWindow* QtAccessibleElement::window() const { return parent_->window(); }

QAccessibleInterface* QtAccessibleElement::parent() const { return parent_; }

QString QtAccessibleElement::text(QAccessible::Text t) const {
    const AccessibleElement* element = parent_->Current(table_, index_);
    if (!element || t != QAccessible::Name) return {};
    return QString::fromStdString(element->name);
}

QRect QtAccessibleElement::rect() const {
    const AccessibleElement* element = parent_->Current(table_, index_);
    if (!element) return {};
    const Rect& r = element->rect;
    // The element's rectangle is relative to the window; Qt expects screen coordinates, so the
    // corner is mapped to global.
    return {parent_->Window()->mapToGlobal(QPoint(r.x, r.y)), QSize(r.width, r.height)};
}

QAccessible::Role QtAccessibleElement::role() const {
    const AccessibleElement* element = parent_->Current(table_, index_);
    return element ? RoleOf(element->role) : QAccessible::NoRole;
}

QAccessible::State QtAccessibleElement::state() const {
    const AccessibleElement* element = parent_->Current(table_, index_);
    // An element that is no longer present reports only the invalid flag.
    if (!element) {
        QAccessible::State gone;
        gone.invalid = true;
        return gone;
    }
    return StateOf(*element);
}

QStringList QtAccessibleElement::actionNames() const {
    const AccessibleElement* element = parent_->Current(table_, index_);
    // A missing or disabled element offers no actions.
    if (!element || element->disabled) return {};
    return QtAccessibleLeaf::actionNames();
}

void QtAccessibleElement::Press() { parent_->Press(table_, index_); }

}  // namespace zrv
