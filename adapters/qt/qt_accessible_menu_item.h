// One row of a skinned list, or one button of the warning, for assistive technologies.
#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

namespace zrv {

class QtAccessiblePopup;

class QtAccessibleMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QtAccessibleMenuItem(QtAccessiblePopup* menu, int row) : menu_(menu), row_(row) {}

    bool isValid() const override { return true; }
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

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int Row() const { return row_; }

private:
    QtAccessiblePopup* menu_;
    int row_;  // from 1
};

}  // namespace zrv
