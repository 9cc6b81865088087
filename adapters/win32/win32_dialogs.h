// Modal dialogs on Win32: message boxes, the About box, the application profiles' dialog,
// the system's file dialogs and the question before unsaved macro edits are lost.
#pragma once

#include <windows.h>
// The port's MessageBox, not the system's macro for MessageBoxW.
#undef MessageBox

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ports/dialogs.h"

namespace zrv {

class Win32Dialogs final : public Dialogs {
public:
    // owner gives the main window at the time a dialog opens: the dialogs sit over it and it
    // is disabled while they run. It may give null, or a hidden window (the program in the tray).
    explicit Win32Dialogs(std::function<HWND()> owner) : owner_(std::move(owner)) {}

    void MessageBox(const std::string& caption, const std::string& text) override;
    std::vector<bool> AboutBox(const std::string& caption, const std::string& text,
                               const std::vector<AboutSwitch>& switches) override;
    void EditAppRules(AppRulesModel& model) override;
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    UnsavedMacrosAnswer AskUnsavedMacros(const UnsavedMacrosQuestion& question) override;

private:
    HWND Owner() const { return owner_ ? owner_() : nullptr; }
    std::function<HWND()> owner_;
};

}  // namespace zrv
