/*
 * Builds each desktop notice as a pair of texts from the interface language's format strings,
 * filling in numbers written as decimal strings, or a program or file name as given.
 */
#include "app/notice_texts.h"

#include "core/texts.h"

namespace zrv {

Notice DpiLevelNotice(Language language, int level, int dpi) {
    const Texts& texts = TextsOf(language);
    // The level counts from 0 but the notice counts from 1, so level 2 is shown as 3.
    return {FormatText(texts.dpiNoticeFormat, std::to_string(dpi)),
            FormatText(texts.dpiLevelNoticeFormat, std::to_string(level + 1))};
}

Notice RuleProfileNotice(Language language, int profile, const std::string& program) {
    const Texts& texts = TextsOf(language);
    return {FormatText(texts.profileNoticeFormat, std::to_string(profile)), FormatText(texts.ruleNoticeFormat, program)};
}

Notice UsersProfileNotice(Language language, int profile) {
    const Texts& texts = TextsOf(language);
    return {FormatText(texts.profileNoticeFormat, std::to_string(profile)), texts.usersProfileNotice};
}

Notice LeftAloneNotice(Language language, const std::string& file) {
    const Texts& texts = TextsOf(language);
    // Only the second text names the file.
    return {texts.leftAloneNotice, FormatText(texts.leftAloneFormat, file)};
}

}  // namespace zrv
