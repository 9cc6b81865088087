// The application profiles' dialog: plain widgets over the model, which keeps and writes
// the rules. Every act goes to the model at once; the dialog then draws it again.
#pragma once

#include <QDialog>

#include "ports/app_rules_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zrv {

class QtAppRulesDialog : public QDialog {
    Q_OBJECT
public:
    explicit QtAppRulesDialog(AppRulesModel& model, QWidget* parent = nullptr);
    ~QtAppRulesDialog() override;
    QtAppRulesDialog(const QtAppRulesDialog&) = delete;
    QtAppRulesDialog& operator=(const QtAppRulesDialog&) = delete;

    // The parts, for tests that act as the user.
    QTableWidget& Table() const { return *table_; }
    QComboBox& ProfileOfRow(int row) const;
    QLineEdit& NameField() const { return *name_; }
    QComboBox& NewProfile() const { return *newProfile_; }
    QComboBox& Seen() const { return *seen_; }
    QPushButton& PickButton() const { return *pick_; }
    QLabel& PickHint() const { return *pickHint_; }
    QPushButton& AddButton() const { return *add_; }
    QPushButton& RemoveButton() const { return *remove_; }
    QCheckBox& PauseBox() const { return *pause_; }
    QLabel& Refusal() const { return *refusal_; }
    QLabel& DesktopNote() const { return *note_; }

private:
    void Refresh();
    void Show(const Status& done);
    QComboBox* MakeProfileBox(int profile) const;

    AppRulesModel& model_;
    QLabel* note_;
    QTableWidget* table_;
    QLineEdit* name_;
    QComboBox* newProfile_;
    QPushButton* add_;
    QPushButton* remove_;
    QLabel* seenLabel_;
    QComboBox* seen_;
    QPushButton* pick_;
    QLabel* pickHint_;
    QCheckBox* pause_;
    QLabel* refusal_;
};

}  // namespace zrv
