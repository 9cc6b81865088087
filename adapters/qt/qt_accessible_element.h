// One painted element of the skinned window for assistive technologies: its name, role and
// states come from the window's current snapshot, and its press is a click at its centre.
#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

#include "skin/accessible_element.h"

namespace zrv {

class QtAccessibleWindow;

class QtAccessibleElement : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QtAccessibleElement(QtAccessibleWindow* parent, ElementTable table, int index)
        : parent_(parent), table_(table), index_(index) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    ElementTable Table() const { return table_; }
    int Index() const { return index_; }

private:
    QtAccessibleWindow* parent_;
    ElementTable table_;
    int index_;
};

// The toolkit's role and states of an element.
QAccessible::Role RoleOf(AccessibleRole role);
QAccessible::State StateOf(const AccessibleElement& element);

}  // namespace zrv
