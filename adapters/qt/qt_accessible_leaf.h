// A painted thing without children that assistive technologies can press: an element of the
// window, a row of a list, a button of the warning. What each tells and how it is pressed is
// its own; the rest of the toolkit's two interfaces is the same for all.
#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

namespace zrv {

class QtAccessibleLeaf : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) Press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    // As the pointer's click on it.
    virtual void Press() = 0;
};

}  // namespace zrv
