// One row of a skinned list, or one button of the warning, for assistive technologies.
#pragma once

#include "adapters/qt/qt_accessible_leaf.h"

namespace zrv {

class QtAccessiblePopup;

class QtAccessibleMenuItem : public QtAccessibleLeaf {
public:
    QtAccessibleMenuItem(QtAccessiblePopup* menu, int row) : menu_(menu), row_(row) {}

    bool isValid() const override { return true; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    int Row() const { return row_; }

protected:
    void Press() override;

private:
    QtAccessiblePopup* menu_;
    int row_;  // from 1
};

}  // namespace zrv
