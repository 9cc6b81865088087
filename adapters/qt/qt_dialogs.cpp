/*
 * Shows the program's modal dialogs with Qt widgets. Each dialog is built on the stack and run
 * with exec(), so every call blocks until the user closes it and then reads back the answer. Text
 * arrives as UTF-8 std::string and is turned into QString by a local helper. File choosers and the
 * unsaved-macros question are parented to the window given at construction, while the message box
 * and About box have no parent.
 */
#include "adapters/qt/qt_dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "adapters/qt/qt_app_rules_dialog.h"

namespace zrv {
namespace {

// Converts exactly text.size() bytes, so the text need not end in a zero byte.
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

void QtDialogs::MessageBox(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, Q(caption), Q(text), QMessageBox::Ok);
    box.exec();
}

std::vector<bool> QtDialogs::AboutBox(const std::string& caption, const std::string& text,
                                      const std::vector<AboutSwitch>& switches) {
    QDialog box;
    box.setWindowTitle(Q(caption));
    auto* layout = new QVBoxLayout(&box);  // it and the widgets are owned by the box
    layout->addWidget(new QLabel(Q(text)));
    std::vector<QCheckBox*> checks;
    for (const AboutSwitch& s : switches) {
        checks.push_back(new QCheckBox(Q(s.label)));
        checks.back()->setChecked(s.checked);
        layout->addWidget(checks.back());
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
    // The boxes are read after exec() however the dialog closed, so the result has one entry per
    // switch, in the switches' order: two switches give two bools.
    std::vector<bool> checked;
    checked.reserve(checks.size());
    for (const QCheckBox* check : checks) checked.push_back(check->isChecked());
    return checked;
}

void QtDialogs::EditAppRules(AppRulesModel& model) {
    QtAppRulesDialog dialog(model);
    dialog.exec();
}

std::optional<std::string> QtDialogs::ChooseFile(const FileDialogRequest& request) {
    QFileDialog dialog(&window_, QString(), Q(request.folder), Q(request.filter));
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(Q(request.defaultSuffix));
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);  // an existing file is replaced only when confirmed
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A cancelled or closed chooser gives nullopt; otherwise only the first selected path is
    // returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // toStdString() yields UTF-8, matching the strings Q() takes in.
    return dialog.selectedFiles().front().toStdString();
}

UnsavedMacrosAnswer QtDialogs::AskUnsavedMacros(const UnsavedMacrosQuestion& question) {
    QMessageBox box(QMessageBox::Question, Q(question.caption), Q(question.text), QMessageBox::NoButton, &window_);
    QPushButton* save = box.addButton(Q(question.saveLabel), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(Q(question.discardLabel), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(Q(question.cancelLabel), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);  // closing the box loses nothing
    box.exec();
    if (box.clickedButton() == save) return UnsavedMacrosAnswer::Save;
    if (box.clickedButton() == discard) return UnsavedMacrosAnswer::Discard;
    // Anything other than the save or discard button, including Escape, answers Cancel.
    return UnsavedMacrosAnswer::Cancel;
}

}  // namespace zrv
