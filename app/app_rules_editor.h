// The application profiles' dialog as the logic sees it: the rules in effect, the programs
// seen in front, and each change written to the rules file and put in effect at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/app_rules.h"
#include "ports/active_window.h"
#include "ports/app_rules_model.h"
#include "ports/ui_thread.h"
#include "ports/window_picker.h"

namespace zrv {

struct AppRulesEditorContext {
    Language language = Language::English;
    AppRules rules;                 // in effect when the dialog opens
    std::vector<std::string> seen;  // programs lately in front, newest first
    ActiveWindowFollow follow = ActiveWindowFollow::NotTold;
    std::string path;  // the rules file, for the error text
    // Writes the change to the rules file and puts the result in effect.
    std::function<Expected<AppRules>(const AppRulesChange&)> change;
};

class AppRulesEditor : public AppRulesModel {
public:
    explicit AppRulesEditor(AppRulesEditorContext context);
    // A pick still running ends with the editor.
    ~AppRulesEditor() override;
    AppRulesEditor(const AppRulesEditor&) = delete;
    AppRulesEditor& operator=(const AppRulesEditor&) = delete;

    // Where the desktop lets the next click name a program; its answer comes back through ui.
    void SetWindowPicker(WindowPicker* picker, UiThread& ui) {
        picker_ = picker;
        ui_ = &ui;
    }

    Language InterfaceLanguage() const override { return c_.language; }
    std::vector<AppRuleRow> Rows() const override;
    bool Paused() const override { return c_.rules.paused; }
    std::vector<std::string> SeenPrograms() const override;
    std::string DesktopNote() const override;
    Status Add(const std::string& program, int profile) override;
    Status SetProfile(size_t row, int profile) override;
    Status Remove(size_t row) override;
    Status SetPaused(bool paused) override;
    bool CanPickWindow() const override { return picker_ != nullptr; }
    Status PickWindow(std::function<void(const std::string&)> picked) override;
    void CancelPick() override;

private:
    Status Change(const AppRulesChange& change);

    AppRulesEditorContext c_;
    WindowPicker* picker_ = nullptr;
    UiThread* ui_ = nullptr;
    // Cleared when a pick ends early, for an answer already on its way to the window thread.
    std::shared_ptr<bool> pickWanted_ = std::make_shared<bool>(false);
};

}  // namespace zrv
