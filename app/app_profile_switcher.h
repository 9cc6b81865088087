// Profiles that follow the program in front: when a window stays in front long enough, the
// profile of its program's rule goes to the mouse; without a rule the user's own comes back.
// Nothing is written: the settings file and the window's edits stay the user's.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "config/app_rules.h"

namespace zrv {

// A window in front for less than this switches nothing: Alt+Tab through a row of windows
// sends nothing to the mouse.
inline constexpr std::chrono::milliseconds kAppSwitchSettle{250};

struct AppSwitchHooks {
    // Runs fn once on the window thread after the delay.
    std::function<void(std::chrono::milliseconds, std::function<void()>)> after;
    // A macro plays or a recording runs: the switch waits for OnBusyEnded.
    std::function<bool()> busy;
    // Sends the rule's profile to the mouse and shows it; writes nothing.
    std::function<void(const AppRule&)> sendRule;
    // Sends again what the user last applied, and shows the user's profile.
    std::function<void()> sendUsers;
    // The time, to settle a window that came while a timer ran; without it such a window
    // waits a whole settle from that timer's end.
    std::function<std::chrono::steady_clock::time_point()> now;
};

class AppProfileSwitcher {
public:
    explicit AppProfileSwitcher(AppSwitchHooks hooks);

    // The rules changed (an edit, the pause): they count at once for the program in front.
    void SetRules(AppRules rules);
    const AppRules& Rules() const { return rules_; }
    // The active-window source's event, on the window thread.
    void OnActiveProgram(ActiveProgram program);
    // The macro or the recording ended: a switch that waited for it happens now.
    void OnBusyEnded();
    // The user applied a profile: it holds until the program in front changes.
    void OnUserApplied() { inEffect_.reset(); }
    // At the exit: nothing is sent after it, also by a timer that is still running.
    void Stop();

    // The rule whose profile the mouse has now; nullopt when it has the user's.
    const std::optional<AppRule>& InEffect() const { return inEffect_; }

private:
    void Decide();
    void Settled();

    AppSwitchHooks hooks_;
    AppRules rules_;
    ActiveProgram front_;
    std::optional<AppRule> inEffect_;
    // One settle timer at most runs, however fast the desktop tells: a window that comes
    // while it runs is settled from its own time when it ends.
    uint64_t generation_ = 0;  // a settle timer of an earlier window is stale
    uint64_t timed_ = 0;       // the generation the running timer waits for
    bool timing_ = false;
    std::chrono::steady_clock::time_point changedAt_{};
    bool waiting_ = false;  // decided while busy
    bool stopped_ = false;
    bool told_ = false;  // front_ came from the source
};

}  // namespace zrv
