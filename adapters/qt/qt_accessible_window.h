// The skinned window for assistive technologies: the painted elements of the shown page as
// its children, before the real controls it holds (the macro editor's). Each snapshot of the
// elements is compared with the one before, and what changed is announced.
#pragma once

#include <QAccessibleWidget>
#include <map>
#include <utility>
#include <vector>

#include "skin/accessible_element.h"

namespace zrv {

class QtWindow;

class QtAccessibleWindow : public QAccessibleWidget {
public:
    explicit QtAccessibleWindow(QtWindow* window);
    ~QtAccessibleWindow() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // The elements as the window shows them now; announces what changed since the last look.
    void Refresh() const;
    // The element with this table and index as the window shows it now, null when the page has none.
    const AccessibleElement* Current(Page table, int index) const;
    void Press(Page table, int index) const;
    QtWindow* Window() const;

private:
    using Key = std::pair<Page, int>;
    QAccessibleInterface* ChildOf(const AccessibleElement& element) const;
    // In the last snapshot.
    const AccessibleElement* Find(Page table, int index) const;

    mutable std::vector<AccessibleElement> elements_;
    mutable std::map<Key, QAccessible::Id> children_;
};

// Installed once: gives every QtWindow its QtAccessibleWindow, and the skinned lists theirs.
void InstallAccessibleWindowFactory();

}  // namespace zrv
