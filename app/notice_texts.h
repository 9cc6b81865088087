// The words of each desktop notice, in the interface language.
#pragma once

#include <string>

#include "core/language.h"
#include "ports/notices.h"

namespace zrv {

// The mouse changed its DPI level: level from 0, dpi as the window shows it.
Notice DpiLevelNotice(Language language, int level, int dpi);
// A rule gave the mouse profile (1..5) for the program in front.
Notice RuleProfileNotice(Language language, int profile, const std::string& program);
// The program in front has no rule: the user's own profile is back.
Notice UsersProfileNotice(Language language, int profile);
// The desktop's pointer settings were left as they are: file could not be written.
Notice LeftAloneNotice(Language language, const std::string& file);

}  // namespace zrv
