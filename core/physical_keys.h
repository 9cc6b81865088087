// Physical keys and the virtual-key codes a recording stores for them. A key is known by
// its Linux evdev code (an X keycode is that code + 8), not by what the layout prints on
// it, so a recorded key plays back as the same key whatever the keyboard layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zrv {

struct PhysicalKey {
    uint16_t evdev;
    // The X keysym name of the key on the US layout, as the simulated mouse's KEY lines write it.
    std::string_view keysym;
    uint8_t virtualKey;
};

// The left and right modifiers keep their own codes: a played-back macro must press the
// same side, and the generic Shift/Control/Alt codes have no usage of their own. Keypad
// Enter records as Enter: the key codes have no keypad Enter.
inline constexpr PhysicalKey kPhysicalKeys[] = {
    {1, "Escape", 27},
    {2, "1", 49},
    {3, "2", 50},
    {4, "3", 51},
    {5, "4", 52},
    {6, "5", 53},
    {7, "6", 54},
    {8, "7", 55},
    {9, "8", 56},
    {10, "9", 57},
    {11, "0", 48},
    {12, "minus", 189},
    {13, "equal", 187},
    {14, "BackSpace", 8},
    {15, "Tab", 9},
    {16, "q", 81},
    {17, "w", 87},
    {18, "e", 69},
    {19, "r", 82},
    {20, "t", 84},
    {21, "y", 89},
    {22, "u", 85},
    {23, "i", 73},
    {24, "o", 79},
    {25, "p", 80},
    {26, "bracketleft", 219},
    {27, "bracketright", 221},
    {28, "Return", 13},
    {29, "Control_L", 162},
    {30, "a", 65},
    {31, "s", 83},
    {32, "d", 68},
    {33, "f", 70},
    {34, "g", 71},
    {35, "h", 72},
    {36, "j", 74},
    {37, "k", 75},
    {38, "l", 76},
    {39, "semicolon", 186},
    {40, "apostrophe", 222},
    {41, "grave", 192},
    {42, "Shift_L", 160},
    {43, "backslash", 220},
    {44, "z", 90},
    {45, "x", 88},
    {46, "c", 67},
    {47, "v", 86},
    {48, "b", 66},
    {49, "n", 78},
    {50, "m", 77},
    {51, "comma", 188},
    {52, "period", 190},
    {53, "slash", 191},
    {54, "Shift_R", 161},
    {55, "KP_Multiply", 106},
    {56, "Alt_L", 164},
    {57, "space", 32},
    {58, "Caps_Lock", 20},
    {59, "F1", 112},
    {60, "F2", 113},
    {61, "F3", 114},
    {62, "F4", 115},
    {63, "F5", 116},
    {64, "F6", 117},
    {65, "F7", 118},
    {66, "F8", 119},
    {67, "F9", 120},
    {68, "F10", 121},
    {69, "Num_Lock", 144},
    {70, "Scroll_Lock", 145},
    {71, "KP_7", 103},
    {72, "KP_8", 104},
    {73, "KP_9", 105},
    {74, "KP_Subtract", 109},
    {75, "KP_4", 100},
    {76, "KP_5", 101},
    {77, "KP_6", 102},
    {78, "KP_Add", 107},
    {79, "KP_1", 97},
    {80, "KP_2", 98},
    {81, "KP_3", 99},
    {82, "KP_0", 96},
    {83, "KP_Decimal", 110},
    {87, "F11", 122},
    {88, "F12", 123},
    {96, "KP_Enter", 13},
    {97, "Control_R", 163},
    {98, "KP_Divide", 111},
    {99, "Print", 44},
    {100, "Alt_R", 165},
    {102, "Home", 36},
    {103, "Up", 38},
    {104, "Prior", 33},
    {105, "Left", 37},
    {106, "Right", 39},
    {107, "End", 35},
    {108, "Down", 40},
    {109, "Next", 34},
    {110, "Insert", 45},
    {111, "Delete", 46},
    {119, "Pause", 19},
    {121, "KP_Separator", 108},
    {125, "Super_L", 91},
    {126, "Super_R", 92},
    {127, "Menu", 93},
    {138, "Help", 47},
    {183, "F13", 124},
    {184, "F14", 125},
    {185, "F15", 126},
    {186, "F16", 127},
    {187, "F17", 128},
    {188, "F18", 129},
    {189, "F19", 130},
    {190, "F20", 131},
    {191, "F21", 132},
    {192, "F22", 133},
    {193, "F23", 134},
    {194, "F24", 135},
};

// nullopt for a key without a row: such a key is not recorded at all.
constexpr std::optional<uint8_t> VirtualKeyOfEvdev(uint32_t code) {
    for (const PhysicalKey& key : kPhysicalKeys)
        if (key.evdev == code) return key.virtualKey;
    return std::nullopt;
}

// Names are matched exactly, as X spells them ("a", not "A").
constexpr std::optional<uint8_t> VirtualKeyOfKeysymName(std::string_view name) {
    for (const PhysicalKey& key : kPhysicalKeys)
        if (key.keysym == name) return key.virtualKey;
    return std::nullopt;
}

}  // namespace zrv
