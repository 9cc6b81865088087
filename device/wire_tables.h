// What the mouse's firmware understands: button numbers, function, lighting, DPI and
// consumer-key codes. Every report the program composes takes its values from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "config/profile.h"
#include "core/function_codes.h"

namespace zrv {

// UI button index -> the mouse's own button number.
inline constexpr std::array<uint8_t, kButtonCount> DeviceButtonTable{1, 2, 3, 5, 4, 6};

inline constexpr std::array<uint8_t, 4> LedModeTable{0, 3, 6, 7};

// Entry 10 exists but no function code reaches it.
inline constexpr std::array<uint16_t, 11> ConsumerKeyTable{
    0x0223, 0x0183, 0x018A, 0x00E9, 0x00EA, 0x00B6, 0x00B5, 0x00E2, 0x00CD, 0x0192, 0x00B7,
};
static_assert(kConsumerKeyCount < static_cast<int>(ConsumerKeyTable.size()));

// Function code -> the code sent with SetButtonFunction: the mouse's own functions go to it,
// the computer's (keys, macros, programs) leave it 0 so that it only reports the press.
// A negative code comes only from a hand-edited file; it goes out as its low 8 bits.
constexpr uint8_t MouseFunctionCode(int32_t code) {
    switch (FunctionKindOf(code)) {
    case FunctionKind::None:
    case FunctionKind::MouseButton:
    case FunctionKind::DpiSwitch: return static_cast<uint8_t>(code);
    case FunctionKind::BuiltIn: return static_cast<uint8_t>(code - kBuiltInCodeShift);
    case FunctionKind::Unassigned: return code < 0 ? static_cast<uint8_t>(code) : 0;
    case FunctionKind::ConsumerKey:
    case FunctionKind::PresetMacro:
    case FunctionKind::Calculator:
    case FunctionKind::Terminal:
    case FunctionKind::UserMacro: return 0;
    }
    return 0;
}
static_assert(MouseFunctionCode(kFirstBuiltInCode) == 7 && MouseFunctionCode(kLastBuiltInCode) == 13);
constexpr bool CyclesReportRate(int32_t code) { return code == kReportRateCode; }

// Indices outside the table have no device code; 0 tells the caller so.
constexpr uint8_t DpiCode(uint8_t index) { return index < DpiTable.size() ? DpiTable[index].code : 0; }
// LED_STATUS outside 0..3 comes only from a hand-edited file; it is sent as mode 0.
constexpr uint8_t LedCode(uint8_t status) { return status < LedModeTable.size() ? LedModeTable[status] : 0; }
// Input report 6 names a button's press by this base plus the device button (1..6).
inline constexpr uint8_t kButtonEventBase = 0xF0;
// Event code of input report 6 for a UI button's press.
constexpr uint8_t ButtonEventCode(int uiButton) {
    return static_cast<uint8_t>(kButtonEventBase + DeviceButtonTable[static_cast<std::size_t>(uiButton)]);
}

}  // namespace zrv
