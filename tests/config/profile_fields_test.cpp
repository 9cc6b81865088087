/*
 * Tests the table that ties each profile INI key to a ProfileSettings member, with its read rule,
 * read buffer size and fromFactory flag. The table's own order is the order in which a section is
 * written. kProfileReadOrder holds indices into the table for reading. Each field is driven
 * through its setter and getter, then saved with SaveProfile and read back with LoadProfile and
 * ImportProfile. Two tests pin exact file text.
 */
#include "config/profile_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Takes either the table itself or the read order, whose entries are indices into kProfileFields.
// The if constexpr picks the branch by element type, so both produce the same kind of key list.
std::vector<std::string> Keys(const auto& order) {
    std::vector<std::string> keys;
    for (const auto& entry : order) {
        if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, ProfileField>) keys.emplace_back(entry.key);
        else keys.emplace_back(kProfileFields[entry].key);
    }
    return keys;
}

TEST(ProfileFields, WriteAndReadOrdersOfTheFileFormat) {
    EXPECT_EQ(Keys(kProfileFields),
              (std::vector<std::string>{"K0",          "K1",           "K2",          "K3",       "K4",          "K5",
                                        "DPI_LEVEL",   "WHEEL_STATUS", "MACRO_MODE2", "DPI_SET0", "DPI_SET_EN0", "DPI_SET1",
                                        "DPI_SET_EN1", "DPI_SET2",     "DPI_SET_EN2", "DPI_SET3", "DPI_SET_EN3", "LED_STATUS",
                                        "DPI_SPEED",   "WHEEL_SPEED",  "USB_SPEED",   "FIRE_TIME"}));
    // Reading differs from writing only in DPI_LEVEL, which moves from seventh place to just after
    // MACRO_MODE2.
    EXPECT_EQ(Keys(kProfileReadOrder),
              (std::vector<std::string>{"K0",           "K1",          "K2",          "K3",       "K4",          "K5",
                                        "WHEEL_STATUS", "MACRO_MODE2", "DPI_LEVEL",   "DPI_SET0", "DPI_SET_EN0", "DPI_SET1",
                                        "DPI_SET_EN1",  "DPI_SET2",    "DPI_SET_EN2", "DPI_SET3", "DPI_SET_EN3", "LED_STATUS",
                                        "DPI_SPEED",    "WHEEL_SPEED", "USB_SPEED",   "FIRE_TIME"}));
}

TEST(ProfileFields, EachKeyReachesItsOwnMember) {
    ProfileSettings p;
    // Each field gets the next number in table order, so DPI_SET and DPI_SET_EN alternate: 11 and
    // 12 for level 0, 13 and 14 for level 1, and so on.
    int32_t value = 2;
    for (const ProfileField& f : kProfileFields) f.set(p, value++);
    ProfileSettings expected;
    expected.K = {2, 3, 4, 5, 6, 7};
    expected.DPI_LEVEL = 8;
    expected.WHEEL_STATUS = 9;
    expected.MACRO_MODE2 = 10;
    expected.DPI_SET = {11, 13, 15, 17};
    expected.DPI_SET_EN = {12, 14, 16, 18};
    expected.LED_STATUS = 19;
    expected.DPI_SPEED = 20;
    expected.WHEEL_SPEED = 21;
    expected.USB_SPEED = 22;
    expected.FIRE_TIME = 23;
    EXPECT_EQ(p, expected);
    value = 2;
    for (const ProfileField& f : kProfileFields) EXPECT_EQ(f.get(p), value++) << f.key;
}

TEST(ProfileFields, WidthAndReadRuleAgreeWithTheMember) {
    for (const ProfileField& f : kProfileFields) {
        ProfileSettings p;
        // 260 is 256 + 4, so members held in 8 bits keep 4 while Int32 members keep 260. This ties
        // each field's rule to its member's width.
        f.set(p, 260);
        EXPECT_EQ(f.get(p), f.rule == FieldRule::Int32 ? 260 : 4) << f.key;  // 8-bit members keep the low byte
        // Only keys starting with DPI_SET read through a 10-byte buffer, and MACRO_MODE2 is the
        // one field with fromFactory false.
        EXPECT_EQ(f.readBuffer, f.key.starts_with("DPI_SET") ? 10u : 5u) << f.key;
        EXPECT_EQ(f.fromFactory, f.key != "MACRO_MODE2") << f.key;
    }
}

// Each field alone, saved and loaded back through the file: only its own line changes.
TEST(ProfileFields, EachFieldRoundTripsThroughTheFile) {
    TempFolder folder;
    for (const ProfileField& f : kProfileFields) {
        const std::string path = folder.File(std::string(f.key) + ".ini");
        // -123 tests the sign on 32-bit members, 200 tests a byte above 127 on Low8 members, and 1
        // is used for any other rule.
        const int32_t value = f.rule == FieldRule::Int32 ? -123 : f.rule == FieldRule::Low8 ? 200 : 1;
        ProfileSettings p;
        f.set(p, value);
        ASSERT_TRUE(SaveProfile(path, kExchangeProfile, p));
        const std::string text = ReadFile(path);
        // The section header also ends in CRLF, so even the first key has a CRLF before it and the
        // match proves a whole line.
        EXPECT_NE(text.find("\r\n" + std::string(f.key) + "=" + std::to_string(value) + "\r\n"), std::string::npos) << text;

        // Starting from FactoryProfile shows that loading sets every member from the file, not
        // just the one saved field.
        ProfileSettings back = FactoryProfile;
        LoadProfile(path, kExchangeProfile, false, 0, back);
        EXPECT_EQ(back, p) << f.key;
        const auto imported = ImportProfile(path, kExchangeProfile);
        // The outer result reports that the read worked; the inner one that the file held a
        // profile.
        ASSERT_TRUE(imported && *imported) << f.key;
        EXPECT_EQ(**imported, p) << f.key;
    }
}

TEST(ProfileFields, FlagsAreWrittenAsOneOrZero) {
    TempFolder folder;
    const std::string path = folder.File("flags.ini");
    ProfileSettings p;
    // 7 and 255 are nonzero, so both must appear as 1.
    p.DPI_SET_EN = {7, 0, 255, 1};
    ASSERT_TRUE(SaveProfile(path, 1, p));
    const std::string text = ReadFile(path);
    for (const char* line : {"DPI_SET_EN0=1\r\n", "DPI_SET_EN1=0\r\n", "DPI_SET_EN2=1\r\n", "DPI_SET_EN3=1\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// A hand-written file in no particular key order, with blanks, case and extra keys.
TEST(ProfileFields, KnownGoodFileLoadsEveryField) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    // The keys come in no fixed order, k5 is lowercase and DPI_SPEED has spaces around its equals
    // sign. DPI_SET_EN2=5 must load as 1, and UNKNOWN is ignored.
    WriteFile(path,
              "[Config2]\r\nFIRE_TIME=120\r\nk5=6\r\nK4=4\r\nK3=41\r\nK2=3\r\nK1=2\r\nK0=1\r\n"
              "USB_SPEED=3\r\nWHEEL_SPEED=9\r\nDPI_SPEED = 7\r\nLED_STATUS=2\r\n"
              "DPI_SET_EN3=0\r\nDPI_SET3=11\r\nDPI_SET_EN2=5\r\nDPI_SET2=8\r\nDPI_SET_EN1=1\r\nDPI_SET1=6\r\n"
              "DPI_SET_EN0=1\r\nDPI_SET0=4\r\nUNKNOWN=9\r\nMACRO_MODE2=1\r\nWHEEL_STATUS=1\r\nDPI_LEVEL=2\r\n");
    ProfileSettings expected;
    expected.K = {1, 2, 3, 41, 4, 6};
    expected.DPI_LEVEL = 2;
    expected.WHEEL_STATUS = 1;
    expected.MACRO_MODE2 = 1;
    expected.DPI_SET = {4, 6, 8, 11};
    expected.DPI_SET_EN = {1, 1, 1, 0};
    expected.LED_STATUS = 2;
    expected.DPI_SPEED = 7;
    expected.WHEEL_SPEED = 9;
    expected.USB_SPEED = 3;
    expected.FIRE_TIME = 120;
    ProfileSettings p;
    LoadProfile(path, 2, false, 0, p);
    EXPECT_EQ(p, expected);
}

TEST(ProfileFields, SavedSectionIsTheKnownGoodText) {
    TempFolder folder;
    const std::string path = folder.File("export.ini");
    // Only K3 and MACRO_MODE2 differ from FactoryProfile, so the rest of the expected text is the
    // factory values in write order.
    ProfileSettings p = FactoryProfile;
    p.K[3] = -1;
    p.MACRO_MODE2 = 1;
    ASSERT_TRUE(SaveProfile(path, kExchangeProfile, p));
    EXPECT_EQ(ReadFile(path),
              "[Config7]\r\nK0=1\r\nK1=2\r\nK2=3\r\nK3=-1\r\nK4=4\r\nK5=6\r\nDPI_LEVEL=0\r\nWHEEL_STATUS=0\r\n"
              "MACRO_MODE2=1\r\nDPI_SET0=4\r\nDPI_SET_EN0=1\r\nDPI_SET1=6\r\nDPI_SET_EN1=1\r\nDPI_SET2=8\r\n"
              "DPI_SET_EN2=1\r\nDPI_SET3=10\r\nDPI_SET_EN3=1\r\nLED_STATUS=0\r\nDPI_SPEED=4\r\nWHEEL_SPEED=2\r\n"
              "USB_SPEED=2\r\nFIRE_TIME=50\r\n");
}

}  // namespace
}  // namespace zrv
