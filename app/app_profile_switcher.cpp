#include "app/app_profile_switcher.h"

#include <algorithm>
#include <utility>

namespace zrv {

AppProfileSwitcher::AppProfileSwitcher(AppSwitchHooks hooks) : hooks_(std::move(hooks)) {}

void AppProfileSwitcher::SetRules(AppRules rules) {
    rules_ = std::move(rules);
    Decide();
}

void AppProfileSwitcher::OnActiveProgram(ActiveProgram program) {
    // A desktop may tell the same window twice (a workspace and its window): the wait goes on.
    if (stopped_ || (told_ && program == front_)) return;
    told_ = true;
    front_ = std::move(program);
    waiting_ = false;
    ++generation_;
    if (hooks_.now) changedAt_ = hooks_.now();
    if (timing_ || !hooks_.after) return;
    timing_ = true;
    timed_ = generation_;
    hooks_.after(kAppSwitchSettle, [this] { Settled(); });
}

void AppProfileSwitcher::Settled() {
    timing_ = false;
    if (stopped_) return;
    if (timed_ == generation_) return Decide();
    // Another window came meanwhile: it waits for the rest of its own settle.
    auto rest = kAppSwitchSettle;
    if (hooks_.now)
        rest = std::max(std::chrono::milliseconds{0},
                        std::chrono::ceil<std::chrono::milliseconds>(changedAt_ + kAppSwitchSettle - hooks_.now()));
    timing_ = true;
    timed_ = generation_;
    hooks_.after(rest, [this] { Settled(); });
}

void AppProfileSwitcher::OnBusyEnded() {
    if (!waiting_) return;
    waiting_ = false;
    Decide();
}

void AppProfileSwitcher::Stop() {
    stopped_ = true;
    ++generation_;
}

void AppProfileSwitcher::Decide() {
    if (stopped_) return;
    if (hooks_.busy && hooks_.busy()) {
        waiting_ = true;
        return;
    }
    const std::optional<AppRule> wanted = RuleFor(rules_, front_);
    if (wanted) {
        // Another program with the same profile: the mouse has it already.
        if (!inEffect_ || inEffect_->profile != wanted->profile) {
            if (hooks_.sendRule) hooks_.sendRule(*wanted);
        }
        inEffect_ = wanted;
    } else if (inEffect_) {
        inEffect_.reset();
        if (hooks_.sendUsers) hooks_.sendUsers();
    }
}

}  // namespace zrv
