/*
 * Checks the notices switch kept in an INI file, which NoticesShown reads and SetNoticesShown
 * writes as a [Notices] section with a Show key. Notices count as shown unless Show reads 0. A
 * missing file, empty text, other content, another key or a folder in the file's place all leave
 * them on.
 */
#include "config/notice_switch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

TEST(NoticeSwitchTest, NoticesAreOnUntilTheFileSaysOff) {
    test::TempFolder folder{"zrv_notices"};
    const std::string path = (folder.Path() / "notices.ini").string();
    EXPECT_TRUE(NoticesShown(path));

    ASSERT_TRUE(SetNoticesShown(path, false));
    EXPECT_EQ(test::ReadFile(path), "[Notices]\nShow=0\n");
    EXPECT_FALSE(NoticesShown(path));
    ASSERT_TRUE(SetNoticesShown(path, true));
    EXPECT_TRUE(NoticesShown(path));

    struct Case {
        const char* text;
        bool shown;
    };
    // Spaces around the equals sign, CRLF line ends, a leading comment line and a missing final
    // newline all still count as Show=0.
    const Case cases[] = {
        {"[Notices]\r\nShow = 0\r\n", false},
        {"; mine\n[Notices]\nShow=0", false},
        {"[Notices]\nShow=1\n", true},
        {"[Notices]\nNoShow=0\n", true},  // another key
        {"", true},
        {"\x01\x02", true},
    };
    for (const Case& c : cases) {
        test::WriteFile(path, c.text);
        EXPECT_EQ(NoticesShown(path), c.shown) << c.text;
    }

    // A folder in the file's place: on, and a write fails without harm.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_TRUE(NoticesShown(path));
    EXPECT_FALSE(SetNoticesShown(path, false));
}

}  // namespace
}  // namespace zrv
