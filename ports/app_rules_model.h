// What the application profiles' dialog shows and changes. The logic keeps the rules and
// writes each change at once; the dialog only draws the model and hands it the user's acts.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/language.h"
#include "core/result.h"

namespace zrv {

struct AppRuleRow {
    std::string program;
    int profile = 1;  // 1..5
    bool operator==(const AppRuleRow&) const = default;
};

class AppRulesModel {
public:
    virtual ~AppRulesModel() = default;
    virtual Language InterfaceLanguage() const = 0;
    virtual std::vector<AppRuleRow> Rows() const = 0;
    virtual bool Paused() const = 0;
    // Programs lately in front that have no rule yet, newest first.
    virtual std::vector<std::string> SeenPrograms() const = 0;
    // Said above the rules when this desktop cannot follow the window in front; empty otherwise.
    virtual std::string DesktopNote() const = 0;
    // Each change is in effect and written when it returns; a refusal's text is in the
    // interface language, and nothing changed.
    virtual Status Add(const std::string& program, int profile) = 0;
    virtual Status SetProfile(size_t row, int profile) = 0;
    virtual Status Remove(size_t row) = 0;
    virtual Status SetPaused(bool paused) = 0;
    // Whether the next window the user clicks can name a program (X11).
    virtual bool CanPickWindow() const = 0;
    // Starts a pick; picked hears the program's name on the window thread, empty when the user
    // cancelled or clicked our own window. A refusal says why, and picked is never called.
    virtual Status PickWindow(std::function<void(const std::string&)> picked) = 0;
    // Ends a pick; picked is not called after this returns.
    virtual void CancelPick() = 0;
};

}  // namespace zrv
