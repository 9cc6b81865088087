// A skinned list (the function list or a second-level list) for assistive technologies: a
// menu whose items are its rows, named as painted, each pressed as a click on its row.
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
        std::function<PopupGeometry()> geometry;
    };
    QtAccessiblePopup(QWidget* popup, Rows rows);
    ~QtAccessiblePopup() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    std::string RowName(int row) const { return rows_.name(row); }
    QRect RowRect(int row) const;
    // A move onto the row, a press and a release: what the pointer does.
    void Press(int row) const;

private:
    Rows rows_;
    mutable std::vector<QAccessible::Id> items_;
};

// The lists' interfaces for the toolkit's accessibility.
QAccessibleInterface* PopupFactory(const QString& className, QObject* object);

}  // namespace zrv
