// A skinned popup for assistive technologies: the function list or a second-level list as a
// menu whose items are its rows, the warning as an alert whose items are its two buttons;
// each item named as painted and pressed as a click on it.
#pragma once

#include <QAccessibleWidget>
#include <functional>
#include <string>
#include <vector>

#include "skin/popup.h"

namespace zrv {

class QtAccessiblePopup : public QAccessibleWidget {
public:
    struct Rows {
        std::function<int()> count;
        std::function<std::string(int row)> name;  // rows from 1
        std::function<QRect(int row)> rect;        // in the popup's pixels
        std::function<int()> highlighted;          // the row keys have reached; none when absent
    };
    QtAccessiblePopup(QWidget* popup, Rows rows, QAccessible::Role role = QAccessible::PopupMenu,
                      QAccessible::Role itemRole = QAccessible::MenuItem);
    ~QtAccessiblePopup() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    std::string RowName(int row) const { return rows_.name(row); }
    QRect RowRect(int row) const;
    bool Highlighted(int row) const { return rows_.highlighted && rows_.highlighted() == row; }
    QAccessible::Role ItemRole() const { return itemRole_; }
    // A move onto the row, a press and a release: what the pointer does.
    void Press(int row) const;

private:
    Rows rows_;
    QAccessible::Role itemRole_;
    mutable std::vector<QAccessible::Id> items_;
};

// The lists' and the warning's interfaces for the toolkit's accessibility.
QAccessibleInterface* PopupFactory(const QString& className, QObject* object);

}  // namespace zrv
