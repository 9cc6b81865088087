// One painted element of the skinned window for assistive technologies: its name, role and
// states come from the window's current snapshot, and its press is a click at its centre.
#pragma once

#include "adapters/qt/qt_accessible_leaf.h"
#include "skin/accessible_element.h"

namespace zrv {

class QtAccessibleWindow;

class QtAccessibleElement : public QtAccessibleLeaf {
public:
    QtAccessibleElement(QtAccessibleWindow* parent, Page table, int index) : parent_(parent), table_(table), index_(index) {}

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    // A disabled element offers no press.
    QStringList actionNames() const override;

    Page Table() const { return table_; }
    int Index() const { return index_; }

protected:
    void Press() override;

private:
    QtAccessibleWindow* parent_;
    Page table_;
    int index_;
};

// The toolkit's role and states of an element.
QAccessible::Role RoleOf(AccessibleRole role);
QAccessible::State StateOf(const AccessibleElement& element);

}  // namespace zrv
