/*
 * Keeps the last kKept program names seen in front, newest first; a name seen again moves to the
 * top instead of being listed twice.
 */
#include "app/recent_programs.h"

#include <algorithm>

#include "config/app_rules.h"

namespace zrv {

void RecentPrograms::Saw(const ActiveProgram& program) {
    std::string name = RuleNameOf(program);
    if (name.empty()) return;
    std::erase_if(names_, [&name](const std::string& seen) { return SameProgramName(seen, name); });
    names_.insert(names_.begin(), std::move(name));
    if (names_.size() > kKept) names_.resize(kKept);
}

}  // namespace zrv
