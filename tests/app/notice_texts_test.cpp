/*
 * Checks that each notice builder gives the expected summary and body in English and Chinese, for
 * the DPI level, a rule's profile and the return to the user's own profile.
 */
#include "app/notice_texts.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(NoticeTextsTest, EachNoticeSaysWhatIsInEffectInTheInterfaceLanguage) {
    struct Case {
        Notice made;
        Notice expected;
    };
    // The DPI level given is zero-based, so level 0 reads "DPI level 1" and level 3 reads "DPI 档位
    // 4".
    const Case cases[] = {
        {DpiLevelNotice(Language::English, 0, 800), {"800 DPI", "DPI level 1"}},
        {DpiLevelNotice(Language::Chinese, 3, 4800), {"4800 DPI", "DPI 档位 4"}},
        {RuleProfileNotice(Language::English, 3, "steam_app_1172470"), {"Profile 3", "For steam_app_1172470, in front"}},
        {RuleProfileNotice(Language::Chinese, 5, "org.mozilla.firefox"), {"配置 5", "当前程序：org.mozilla.firefox"}},
        {RuleProfileNotice(Language::English, 2, "100%s"), {"Profile 2", "For 100%s, in front"}},  // no format in a name
        {UsersProfileNotice(Language::English, 1), {"Profile 1", "Your own profile again"}},
        {UsersProfileNotice(Language::Chinese, 4), {"配置 4", "已恢复您选择的配置"}},
    };
    // Summary and body are compared apart, so a failure names the field that differs.
    for (const Case& c : cases) {
        EXPECT_EQ(c.made.summary, c.expected.summary);
        EXPECT_EQ(c.made.body, c.expected.body);
    }
}

}  // namespace
}  // namespace zrv
