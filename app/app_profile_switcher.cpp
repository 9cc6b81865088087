#include "app/app_profile_switcher.h"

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
    const uint64_t generation = ++generation_;
    if (hooks_.after)
        hooks_.after(kAppSwitchSettle, [this, generation] {
            if (generation == generation_) Decide();
        });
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
