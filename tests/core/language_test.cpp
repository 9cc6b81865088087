/*
 * Checks that a stored language number reads as Chinese only when it is 0 and as English for
 * anything else, including negatives and both 32-bit extremes, and that a language written back as
 * 0 or 1 reads back unchanged.
 */
#include "core/language.h"

#include <gtest/gtest.h>

#include <climits>

namespace zrv {
namespace {

TEST(Language, StoredZeroIsChineseEveryOtherNumberEnglish) {
    struct Case {
        int32_t stored;
        Language language;
    };
    const Case cases[] = {{0, Language::Chinese},        {1, Language::English},   {2, Language::English},
                          {-1, Language::English},       {255, Language::English}, {INT32_MIN, Language::English},
                          {INT32_MAX, Language::English}};
    for (const Case& c : cases) EXPECT_EQ(LanguageFromStored(c.stored), c.language) << c.stored;
}

TEST(Language, StoredBackAsZeroOrOne) {
    EXPECT_EQ(StoredLanguage(Language::Chinese), 0);
    EXPECT_EQ(StoredLanguage(Language::English), 1);
    for (Language l : {Language::Chinese, Language::English}) EXPECT_EQ(LanguageFromStored(StoredLanguage(l)), l);
}

}  // namespace
}  // namespace zrv
