// The application profiles' dialog on Win32: plain controls over the model, which keeps and
// writes the rules. Every act goes to the model at once; the dialog then shows it again.
// The rules are a list of two columns; the selected rule's profile is chosen in a drop-down
// list over its profile cell.
#pragma once

#include <windows.h>

#include "ports/app_rules_model.h"

namespace zrv {

// The controls' ids, in their tab order, for tests that act as the user.
enum AppRulesControl : int {
    kAppRulesNote = 100,
    kAppRulesList,
    kAppRulesRowProfile,
    kAppRulesName,
    kAppRulesNewProfile,
    kAppRulesAdd,
    kAppRulesRemove,
    kAppRulesSeenLabel,
    kAppRulesSeen,
    kAppRulesPick,
    kAppRulesPickHint,
    kAppRulesPause,
    kAppRulesRefusal,
    kAppRulesClose = IDCANCEL,
};

// Modal over owner (which may be null); acts on the model until it is closed.
void RunAppRulesDialog(HWND owner, AppRulesModel& model);

}  // namespace zrv
