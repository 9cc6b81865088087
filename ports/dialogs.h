// Modal dialogs of the desktop: message boxes and file choosers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ports/app_rules_model.h"

namespace zrv {

// A file chosen by the user; the filter is in Qt's form ("All Files(*.ini)": a label, the patterns in brackets).
struct FileDialogRequest {
    bool save = false;
    std::string folder;
    std::string filter;
    std::string defaultSuffix;  // save only, without the dot
};

// The question before unsaved macro edits would be lost, in the interface language.
struct UnsavedMacrosQuestion {
    std::string caption;
    std::string text;
    std::string saveLabel;
    std::string discardLabel;
    std::string cancelLabel;
};
enum class UnsavedMacrosAnswer { Save, Discard, Cancel };

// A check box of the About box.
struct AboutSwitch {
    std::string label;
    bool checked = false;
};

// The check boxes' states as they were given: the answer of a box no one changed.
inline std::vector<bool> StatesOf(const std::vector<AboutSwitch>& switches) {
    std::vector<bool> checked;
    checked.reserve(switches.size());
    for (const AboutSwitch& s : switches) checked.push_back(s.checked);
    return checked;
}

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Modal, OK button only.
    virtual void MessageBox(const std::string& caption, const std::string& text) = 0;
    // The About box with its check boxes; their states when it was closed, in their order.
    virtual std::vector<bool> AboutBox(const std::string& caption, const std::string& text,
                                       const std::vector<AboutSwitch>& switches) = 0;
    // Modal: the application profiles' dialog, acting on the model until it is closed.
    virtual void EditAppRules(AppRulesModel& model) = 0;
    // nullopt when cancelled.
    virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
    // Modal, three buttons; closing the box is Cancel, which loses nothing.
    virtual UnsavedMacrosAnswer AskUnsavedMacros(const UnsavedMacrosQuestion& question) = 0;
};

}  // namespace zrv
