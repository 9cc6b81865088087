// The application profiles' dialog as the logic sees it: the rules in effect, the programs
// seen in front, and each change written to the rules file and put in effect at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/app_rules.h"
#include "ports/active_window.h"
#include "ports/app_rules_model.h"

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

    Language InterfaceLanguage() const override { return c_.language; }
    std::vector<AppRuleRow> Rows() const override;
    bool Paused() const override { return c_.rules.paused; }
    std::vector<std::string> SeenPrograms() const override;
    std::string DesktopNote() const override;
    Status Add(const std::string& program, int profile) override;
    Status SetProfile(size_t row, int profile) override;
    Status Remove(size_t row) override;
    Status SetPaused(bool paused) override;

private:
    Status Change(const AppRulesChange& change);

    AppRulesEditorContext c_;
};

}  // namespace zrv
