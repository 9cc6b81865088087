#include "core/physical_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "macro/key_codes.h"

namespace zrv {
namespace {

TEST(PhysicalKeys, EveryRowRecordsAKeyTheMouseCanPress) {
    for (const PhysicalKey& key : kPhysicalKeys) {
        SCOPED_TRACE(std::string(key.keysym));
        // A code in no pair converts to itself, so a changed code is one with a usage.
        EXPECT_NE(VirtualKeyToUsage(key.virtualKey), key.virtualKey);
        EXPECT_TRUE(key.virtualKey < 16 || key.virtualKey > 18) << "generic modifier";
    }
}

TEST(PhysicalKeys, NoCodeOrNameTwice) {
    std::set<uint16_t> codes;
    std::set<std::string_view> names;
    for (const PhysicalKey& key : kPhysicalKeys) {
        EXPECT_TRUE(codes.insert(key.evdev).second) << key.evdev;
        EXPECT_TRUE(names.insert(key.keysym).second) << key.keysym;
        // X keycodes are 8..255, so a larger code could never be seen.
        EXPECT_LE(key.evdev, 255 - 8) << key.keysym;
    }
}

TEST(PhysicalKeys, EveryKeyOfAStandardKeyboardWithAUsageIsReachable) {
    // Clear, Select and Execute: no key of a 105-key keyboard sends them (Clear is keypad 5
    // without Num Lock, which records as keypad 5).
    const std::set<uint8_t> notOnTheKeyboard = {12, 41, 43};
    std::set<uint8_t> reachable;
    for (const PhysicalKey& key : kPhysicalKeys) reachable.insert(key.virtualKey);
    for (const KeyCodePair& pair : KeyCodeMap) {
        if (notOnTheKeyboard.count(pair.virtualKey)) {
            EXPECT_FALSE(reachable.count(pair.virtualKey)) << "no longer an exception: " << int(pair.virtualKey);
            continue;
        }
        EXPECT_TRUE(reachable.count(pair.virtualKey)) << "virtual key " << int(pair.virtualKey) << " has no physical key";
    }
}

TEST(PhysicalKeys, Lookups) {
    struct Case {
        uint32_t evdev;
        const char* keysym;
        std::optional<uint8_t> virtualKey;
    };
    const Case cases[] = {
        {30, "a", 65},
        {42, "Shift_L", 160},
        {54, "Shift_R", 161},
        {29, "Control_L", 162},
        {97, "Control_R", 163},
        {56, "Alt_L", 164},
        {100, "Alt_R", 165},
        {125, "Super_L", 91},
        {126, "Super_R", 92},
        {63, "F5", 116},
        {194, "F24", 135},
        {71, "KP_7", 103},
        {96, "KP_Enter", 13},
        {41, "grave", 192},
        {99, "Print", 44},
        {127, "Menu", 93},
        {119, "Pause", 19},
        {69, "Num_Lock", 144},
        {58, "Caps_Lock", 20},
        {86, "less", std::nullopt},
        {0, "", std::nullopt},
        {0xFFFFFFF8u, "A", std::nullopt},
        {125 + 65536, "shift_r", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(VirtualKeyOfEvdev(c.evdev), c.virtualKey);
        EXPECT_EQ(VirtualKeyOfKeysymName(c.keysym), c.virtualKey);
    }
    static_assert(VirtualKeyOfEvdev(30) == 65);
}

}  // namespace
}  // namespace zrv
