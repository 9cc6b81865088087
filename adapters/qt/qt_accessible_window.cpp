/*
 * Presents the skinned window to assistive technologies: its children are the painted elements of
 * the latest snapshot, followed by the real child widgets. The child queries first refresh the
 * snapshot, and each refresh compares it with the one before and sends the toolkit's events for
 * what was created, destroyed, renamed, reordered or changed state. Element interfaces are kept by
 * table and index, so an element keeps one interface for as long as it stays on the page.
 */
#include "adapters/qt/qt_accessible_window.h"

#include <QAccessible>
#include <algorithm>
#include <utility>

#include "adapters/qt/qt_accessible_element.h"
#include "adapters/qt/qt_accessible_popup.h"
#include "adapters/qt/qt_window.h"
#include "skin/accessible_change.h"

namespace zrv {
namespace {

QAccessibleInterface* WindowFactory(const QString&, QObject* object) {
    if (auto* window = qobject_cast<QtWindow*>(object)) return new QtAccessibleWindow(window);
    return nullptr;
}

}  // namespace

void InstallAccessibleWindowFactory() {
    // A function-local static runs the installation only once, however often this is called; the
    // window's factory is installed before the popups'.
    static const bool installed = [] {
        QAccessible::installFactory(WindowFactory);
        QAccessible::installFactory(PopupFactory);
        return true;
    }();
    (void)installed;
}

QtAccessibleWindow::QtAccessibleWindow(QtWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}

QtAccessibleWindow::~QtAccessibleWindow() {
    for (const auto& [key, id] : children_) QAccessible::deleteAccessibleInterface(id);
}

QtWindow* QtAccessibleWindow::Window() const { return static_cast<QtWindow*>(widget()); }

void QtAccessibleWindow::Refresh() const {
    std::vector<AccessibleElement> now = Window()->AccessibleElements();
    // An unchanged snapshot sends nothing and keeps the old one.
    if (now == elements_) return;
    const std::vector<AccessibleElement> before = std::exchange(elements_, std::move(now));
    auto* self = const_cast<QtAccessibleWindow*>(this);
    for (const AccessibleChange& change : AccessibleChanges(before, elements_)) {
        // A reorder is told on the window itself, not on one child.
        if (change.kind == AccessibleChange::Reordered) {
            QAccessibleEvent reorder(self, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&reorder);
            continue;
        }
        if (change.kind == AccessibleChange::Created) {
            // Making the interface here gives the new element one before it is announced.
            QAccessibleEvent created(ChildOf(*Find(change.table, change.index)), QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&created);
            continue;
        }
        // The focus event comes first; it gives the element an interface if it had none, so the
        // state change below is then told too.
        if (change.kind == AccessibleChange::StateChanged) {
            const AccessibleElement& element = *Find(change.table, change.index);
            const auto old = std::find_if(before.begin(), before.end(), [&](const auto& e) { return e.SameElement(element); });
            // A screen reader follows the keyboard focus, seen before or not.
            if (element.focused && !old->focused) {
                QAccessibleEvent focus(ChildOf(element), QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        }
        const auto child = children_.find({change.table, change.index});
        // An element nobody has asked for was never seen: nothing more to tell.
        if (child == children_.end()) continue;
        QAccessibleInterface* iface = QAccessible::accessibleInterface(child->second);
        switch (change.kind) {
        case AccessibleChange::Destroyed: {
            QAccessibleEvent gone(iface, QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&gone);
            // Deleted and forgotten, so a later element with the same table and index gets a fresh
            // interface.
            QAccessible::deleteAccessibleInterface(child->second);
            children_.erase(child);
            break;
        }
        case AccessibleChange::Renamed: {
            QAccessibleEvent renamed(iface, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
            break;
        }
        case AccessibleChange::StateChanged: {
            const auto old = std::find_if(before.begin(), before.end(),
                                          [&](const auto& e) { return e.table == change.table && e.index == change.index; });
            const QAccessible::State was = StateOf(*old);
            const QAccessible::State is = StateOf(*Find(change.table, change.index));
            // Only the five flags that differ between the old and new state are set: an element
            // that became checked and disabled reports just those two.
            QAccessible::State changed;
            changed.checked = was.checked != is.checked;
            changed.pressed = was.pressed != is.pressed;
            changed.disabled = was.disabled != is.disabled;
            changed.selected = was.selected != is.selected;
            changed.focused = was.focused != is.focused;
            QAccessibleStateChangeEvent stateChanged(iface, changed);
            QAccessible::updateAccessibility(&stateChanged);
            break;
        }
        default: break;
        }
    }
}

const AccessibleElement* QtAccessibleWindow::Current(Page table, int index) const {
    Refresh();
    return Find(table, index);
}

const AccessibleElement* QtAccessibleWindow::Find(Page table, int index) const {
    for (const AccessibleElement& e : elements_)
        if (e.table == table && e.index == index) return &e;
    return nullptr;
}

void QtAccessibleWindow::Press(Page table, int index) const {
    const AccessibleElement* element = Current(table, index);
    // An element the page no longer shows, or a disabled one, is not pressed; otherwise the window
    // is pressed on its rectangle.
    if (!element || element->disabled) return;
    Window()->PressElement(element->rect);
}

QAccessibleInterface* QtAccessibleWindow::ChildOf(const AccessibleElement& element) const {
    const Key key{element.table, element.index};
    // One interface per table and index, made and registered on first request and reused after.
    if (const auto it = children_.find(key); it != children_.end()) return QAccessible::accessibleInterface(it->second);
    auto* iface = new QtAccessibleElement(const_cast<QtAccessibleWindow*>(this), element.table, element.index);
    children_[key] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

int QtAccessibleWindow::childCount() const {
    Refresh();
    return static_cast<int>(elements_.size()) + QAccessibleWidget::childCount();
}

QAccessibleInterface* QtAccessibleWindow::child(int index) const {
    Refresh();
    const int painted = static_cast<int>(elements_.size());
    if (index < 0) return nullptr;
    if (index < painted) return ChildOf(elements_[static_cast<size_t>(index)]);
    // Painted elements come first, then the widget children: with 3 elements, index 4 is widget
    // child 1.
    return QAccessibleWidget::child(index - painted);
}

int QtAccessibleWindow::indexOfChild(const QAccessibleInterface* child) const {
    Refresh();
    // A painted element is found by its table and index in the current snapshot, and gets -1 once
    // the page no longer has it; other children are shifted past the painted ones.
    if (const auto* element = dynamic_cast<const QtAccessibleElement*>(child)) {
        for (size_t i = 0; i < elements_.size(); ++i)
            if (elements_[i].table == element->Table() && elements_[i].index == element->Index()) return static_cast<int>(i);
        return -1;
    }
    const int widgetIndex = QAccessibleWidget::indexOfChild(child);
    return widgetIndex < 0 ? -1 : widgetIndex + static_cast<int>(elements_.size());
}

QAccessibleInterface* QtAccessibleWindow::childAt(int x, int y) const {
    // The real controls lie on top of the painted page.
    if (QAccessibleInterface* control = QAccessibleWidget::childAt(x, y)) return control;
    Refresh();
    // x and y are screen coordinates; elements are tested in window coordinates, right and bottom
    // edges excluded, and the first in the snapshot that holds the point wins.
    const QPoint p = Window()->mapFromGlobal(QPoint(x, y));
    for (const AccessibleElement& e : elements_) {
        const Rect& r = e.rect;
        if (p.x() >= r.x && p.y() >= r.y && p.x() < r.x + r.width && p.y() < r.y + r.height) return ChildOf(e);
    }
    return nullptr;
}

}  // namespace zrv
