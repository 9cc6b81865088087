/*
 * Backs the application profiles' dialog. Rows, seen programs and the desktop note are read from
 * the context. Each edit becomes a change function that Change hands to the context's writer, and
 * the result replaces the rules shown. PickWindow starts the picker and posts its answer to the
 * window thread, where a shared flag lets CancelPick or a newer pick drop an answer already on its
 * way.
 */
#include "app/app_rules_editor.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "config/profile.h"
#include "core/product.h"
#include "core/texts.h"
#include "ports/log.h"

namespace zrv {

AppRulesEditor::AppRulesEditor(AppRulesEditorContext context) : c_(std::move(context)) {}

AppRulesEditor::~AppRulesEditor() { CancelPick(); }

std::vector<AppRuleRow> AppRulesEditor::Rows() const {
    std::vector<AppRuleRow> rows;
    for (const AppRule& rule : c_.rules.rules) rows.push_back({rule.program, rule.profile});
    return rows;
}

std::vector<std::string> AppRulesEditor::SeenPrograms() const {
    std::vector<std::string> seen;
    for (const std::string& name : c_.seen) {
        const auto same = [&name](const AppRule& rule) { return SameProgramName(rule.program, name); };
        // Programs that already have a rule, as judged by SameProgramName, are left out.
        if (std::none_of(c_.rules.rules.begin(), c_.rules.rules.end(), same)) seen.push_back(name);
    }
    return seen;
}

std::string AppRulesEditor::DesktopNote() const {
    const Texts& texts = TextsOf(c_.language);
    switch (c_.follow) {
    case ActiveWindowFollow::Followed: return {};
    case ActiveWindowFollow::NeedsShellExtension: return FormatText(texts.appEnableExtensionFormat, kGnomeExtensionUuid);
    case ActiveWindowFollow::NotTold: break;
    }
    return texts.appNoActiveWindow;
}

Status AppRulesEditor::Add(const std::string& program, int profile) {
    if (!CheckProgramName(program)) return MakeError(TextsOf(c_.language).appBadName);
    // Checked here so that a bad profile never reaches the writer.
    if (profile < 1 || profile > kUserProfileCount) return MakeError("the profile is 1 to 5");
    return Change([program, profile](AppRules rules) { return WithRule(std::move(rules), program, profile); });
}

Status AppRulesEditor::SetProfile(size_t row, int profile) {
    if (row >= c_.rules.rules.size()) return MakeError("no such rule");
    if (profile < 1 || profile > kUserProfileCount) return MakeError("the profile is 1 to 5");
    // The profile is unchanged, so nothing is written.
    if (c_.rules.rules[row].profile == profile) return {};
    return Change([program = c_.rules.rules[row].program, profile](AppRules rules) {
        return WithRule(std::move(rules), program, profile);
    });
}

Status AppRulesEditor::Remove(size_t row) {
    if (row >= c_.rules.rules.size()) return MakeError("no such rule");
    // The row's program is captured now, and the change is applied to the rules read again from
    // the file, so the row index is never used against a file that may have changed.
    return Change([program = c_.rules.rules[row].program](AppRules rules) { return WithRule(std::move(rules), program, 0); });
}

Status AppRulesEditor::SetPaused(bool paused) {
    if (c_.rules.paused == paused) return {};
    return Change([paused](AppRules rules) -> Expected<AppRules> {
        rules.paused = paused;
        return rules;
    });
}

Status AppRulesEditor::PickWindow(std::function<void(const std::string&)> picked) {
    if (!picker_) return MakeError(TextsOf(c_.language).appPickRefused);
    // Any earlier pick is cancelled first, so its answer is dropped.
    CancelPick();
    // Each pick gets a fresh flag, so cancelling this one never silences a later one.
    auto wanted = std::make_shared<bool>(true);
    const bool started =
        picker_->Pick([ui = ui_, wanted, picked = std::move(picked)](const std::optional<ActiveProgram>& program) {
            // RuleNameOf names our own window with nothing: it never takes a rule.
            ui->PostToWindowThread([wanted, picked, name = program ? RuleNameOf(*program) : std::string()] {
                // Runs on the window thread; the answer of a pick that was cancelled or already
                // answered is ignored.
                if (!*wanted) return;
                *wanted = false;
                picked(name);
            });
        });
    if (!started) return MakeError(TextsOf(c_.language).appPickRefused);
    pickWanted_ = std::move(wanted);
    return {};
}

void AppRulesEditor::CancelPick() {
    // pickWanted_ starts out false, so before any pick, and after one has ended, this does
    // nothing.
    if (!*pickWanted_) return;
    *pickWanted_ = false;
    if (picker_) picker_->Cancel();
}

// The file is read again for each change, so the rows show what is in effect, also after
// a command line's edit since the dialog opened.
Status AppRulesEditor::Change(const AppRulesChange& change) {
    if (!c_.change) return MakeError(FormatText(TextsOf(c_.language).appRulesUnwritableFormat, c_.path));
    Expected<AppRules> changed = c_.change(change);
    if (!changed) {
        // The reason goes to the log; the user sees only that the file cannot be written.
        LogWarning(LogArea::App, changed.error().what);
        return MakeError(FormatText(TextsOf(c_.language).appRulesUnwritableFormat, c_.path));
    }
    c_.rules = std::move(*changed);
    return {};
}

}  // namespace zrv
