// Where each feature-report command writes its bytes, and where input report 6 holds its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "device/feature_command.h"

namespace zrv {

// The mouse's feature reports are this long; every command's bytes lie within them.
inline constexpr size_t kCommandReportBytes = 8;

// Each command's bytes as they lie in the report from kFirstByte on. A byte that no layout
// covers keeps what the previous report left there.
struct DpiLevelBytes {
    static constexpr Command kCommand = Command::SetDpiLevel;
    static constexpr size_t kFirstByte = 2;
    uint8_t currentLevel;  // 0x40 + the level in use (0..3)
    uint8_t levelCode;     // (device DPI code << 4) + 8 + the index of the level described
    uint8_t enableMask;    // bit n: level n is enabled
};
static_assert(sizeof(DpiLevelBytes) == 3);
static_assert(DpiLevelBytes::kFirstByte + offsetof(DpiLevelBytes, levelCode) == 3);
static_assert(DpiLevelBytes::kFirstByte + offsetof(DpiLevelBytes, enableMask) == 4);

struct ButtonFunctionBytes {
    static constexpr Command kCommand = Command::SetButtonFunction;
    static constexpr size_t kFirstByte = 2;
    uint8_t mouseButton;    // 1..6
    uint8_t mouseFunction;  // the mouse function code
};
static_assert(sizeof(ButtonFunctionBytes) == 2);
static_assert(ButtonFunctionBytes::kFirstByte + offsetof(ButtonFunctionBytes, mouseFunction) == 3);

struct WheelModeBytes {
    static constexpr Command kCommand = Command::SetWheelMode;
    static constexpr size_t kFirstByte = 2;
    uint8_t wheelStatus;
    uint8_t zero = 0;
};
static_assert(sizeof(WheelModeBytes) == 2);

struct FireIntervalBytes {
    static constexpr Command kCommand = Command::SetFireInterval;
    static constexpr size_t kFirstByte = 2;
    uint8_t unitsHigh;  // the interval in units of 8 ms, big-endian
    uint8_t unitsLow;
    std::array<uint8_t, 4> zero{};
};
static_assert(sizeof(FireIntervalBytes) == 6);
static_assert(FireIntervalBytes::kFirstByte + offsetof(FireIntervalBytes, unitsLow) == 3);
static_assert(FireIntervalBytes::kFirstByte + offsetof(FireIntervalBytes, zero) == 4);

struct LightingBytes {
    static constexpr Command kCommand = Command::SetLighting;
    static constexpr size_t kFirstByte = 2;
    uint8_t fixed = 0x7F;
    uint8_t mode;  // 0x10 + the device lighting code
};
static_assert(sizeof(LightingBytes) == 2);
static_assert(LightingBytes::kFirstByte + offsetof(LightingBytes, mode) == 3);

struct PressKeysBytes {
    static constexpr Command kCommand = Command::PressKeys;
    static constexpr size_t kFirstByte = 2;
    std::array<uint8_t, 6> keySlots;  // keyboard usages held down, 0 for an empty slot
};
static_assert(sizeof(PressKeysBytes) == 6);

// Byte 2 is not written: it keeps what the previous report left.
struct PressButtonsBytes {
    static constexpr Command kCommand = Command::PressButtons;
    static constexpr size_t kFirstByte = 3;
    uint8_t buttonState;  // active low: bit 0 primary, 1 secondary, 2 middle
};
static_assert(sizeof(PressButtonsBytes) == 1);

struct ConsumerKeyBytes {
    static constexpr Command kCommand = Command::SendConsumerKey;
    static constexpr size_t kFirstByte = 2;
    uint8_t usageHigh;  // the consumer-page usage, big-endian
    uint8_t usageLow;
};
static_assert(sizeof(ConsumerKeyBytes) == 2);
static_assert(ConsumerKeyBytes::kFirstByte + offsetof(ConsumerKeyBytes, usageLow) == 3);

struct HostExitBytes {
    static constexpr Command kCommand = Command::HostExit;
    static constexpr size_t kFirstByte = 2;
    std::array<uint8_t, 2> zero{};
};
static_assert(sizeof(HostExitBytes) == 2);

// These two fill the report to its end.
static_assert(FireIntervalBytes::kFirstByte + sizeof(FireIntervalBytes) == kCommandReportBytes);
static_assert(PressKeysBytes::kFirstByte + sizeof(PressKeysBytes) == kCommandReportBytes);

// Input report 6: which button the mouse reports, and how.
inline constexpr size_t kInputEventByte = 1;  // kButtonEventBase + the mouse's button number
inline constexpr size_t kInputValueByte = 2;  // kReleasedValue, else a press (with the DPI level taken)
inline constexpr size_t kMinInputReportBytes = 3;
inline constexpr uint8_t kReleasedValue = 0x80;

}  // namespace zrv
