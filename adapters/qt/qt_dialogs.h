// Modal dialogs on Qt: message boxes, the About box, the application profiles' dialog,
// file choosers and the question before unsaved macro edits are lost.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ports/dialogs.h"

class QWidget;

namespace zrv {

class QtDialogs : public Dialogs {
public:
    // File choosers and the question sit over `window`, which outlives the dialogs.
    explicit QtDialogs(QWidget& window) : window_(window) {}

    void MessageBox(const std::string& caption, const std::string& text) override;
    std::vector<bool> AboutBox(const std::string& caption, const std::string& text,
                               const std::vector<AboutSwitch>& switches) override;
    void EditAppRules(AppRulesModel& model) override;
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    UnsavedMacrosAnswer AskUnsavedMacros(const UnsavedMacrosQuestion& question) override;

private:
    QWidget& window_;
};

}  // namespace zrv
