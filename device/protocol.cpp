/*
 * Composes feature report 7 for each command and sends it through the link's write handle. Each
 * public operation fills a layout struct from report_layouts.h. Send turns it into bytes, and
 * SendCommand writes the report ID, the command byte and those bytes into the shared
 * link.featureReport buffer under featureMutex before SetFeature. Bytes outside a layout are not
 * cleared here, so they keep what earlier reports left. SendMacroEvent and ReleaseAll keep the
 * held keys and buttons in link.keySlots and link.buttonState between calls, so each report
 * carries the whole held set.
 */
#include "device/protocol.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <span>
#include <string>

#include "device/report_layouts.h"
#include "macro/macro_table.h"
#include "ports/log.h"

namespace zrv {
namespace {

// False when the report did not reach the mouse; that is logged here, once for every caller.
bool SendCommand(DeviceLink& link, Command command, size_t firstByte, std::span<const uint8_t> bytes) {
    // The handle is loaded once per send; with none stored the report is skipped and nothing is
    // logged.
    const auto handle = link.writeHandle.load();
    if (!handle) return false;
    std::lock_guard lock(link.featureMutex);
    link.featureReport[kReportIdByte] = kFeatureReportId;
    link.featureReport[kCommandByte] = static_cast<uint8_t>(command);
    std::ranges::copy(bytes, link.featureReport.begin() + static_cast<std::ptrdiff_t>(firstByte));
    // The length sent is the write interface's own feature-report length, not kCommandReportBytes.
    if (handle->SetFeature(link.featureReport.data(), link.writeCaps.featureReportLength)) return true;
    LogWarning(LogArea::Device, "feature report " + std::string(CommandName(command)) + " was not sent");
    return false;
}

// One report: the command's bytes at their places over what the previous report left, then send.
template <class Layout>
bool Send(DeviceLink& link, const Layout& layout) {
    // Rejects at compile time any layout that would overwrite the report ID or command byte or run
    // past byte 7.
    static_assert(Layout::kFirstByte > kCommandByte && Layout::kFirstByte + sizeof(Layout) <= kCommandReportBytes);
    const auto bytes = std::bit_cast<std::array<uint8_t, sizeof(Layout)>>(layout);
    return SendCommand(link, Layout::kCommand, Layout::kFirstByte, bytes);
}

bool SendPressKeys(DeviceLink& link) { return Send(link, PressKeysBytes{.keySlots = link.keySlots}); }

bool SendPressButtons(DeviceLink& link) { return Send(link, PressButtonsBytes{.buttonState = link.buttonState}); }

}  // namespace

bool SetDpiLevel(DeviceLink& link, int32_t currentLevel, int levelIndex, uint8_t dpiCode, uint8_t enableMask) {
    // Example: level in use 2, levelIndex 1, dpiCode 3 gives currentLevel 0x42 and levelCode (3 <<
    // 4) + 8 + 1 = 0x39.
    return Send(link, DpiLevelBytes{.currentLevel = static_cast<uint8_t>(0x40 + currentLevel),
                                    .levelCode = static_cast<uint8_t>((dpiCode << 4) + 8 + levelIndex),
                                    .enableMask = enableMask});
}

bool SetButtonFunction(DeviceLink& link, uint8_t mouseButton, uint8_t mouseFunction) {
    return Send(link, ButtonFunctionBytes{.mouseButton = mouseButton, .mouseFunction = mouseFunction});
}

bool SetWheelMode(DeviceLink& link, int32_t wheelStatus) {
    return Send(link, WheelModeBytes{.wheelStatus = static_cast<uint8_t>(wheelStatus)});
}

bool SetFireInterval(DeviceLink& link, int32_t milliseconds) {
    // Truncated toward zero, then taken as an unsigned 16-bit number.
    const auto units = static_cast<uint16_t>(milliseconds / 8);
    // Example: 100 ms gives 12 units, sent as 0x00, 0x0C; 3000 ms gives 375 = 0x0177, sent as
    // 0x01, 0x77.
    return Send(link,
                FireIntervalBytes{.unitsHigh = static_cast<uint8_t>(units >> 8), .unitsLow = static_cast<uint8_t>(units & 0xFF)});
}

bool SetLighting(DeviceLink& link, uint8_t lightingCode) {
    // Lighting code 3 goes out as mode 0x13, after the fixed 0x7F in byte 2.
    return Send(link, LightingBytes{.mode = static_cast<uint8_t>(0x10 + lightingCode)});
}

bool SendConsumerKey(DeviceLink& link, uint16_t usage) {
    return Send(link,
                ConsumerKeyBytes{.usageHigh = static_cast<uint8_t>(usage >> 8), .usageLow = static_cast<uint8_t>(usage & 0xFF)});
}

bool HostExit(DeviceLink& link) { return Send(link, HostExitBytes{}); }

bool SendMacroEvent(DeviceLink& link, uint8_t code, uint8_t action) {
    // Codes from kLeftButtonCode up go out as a buttons report; a code above kMiddleButtonCode
    // changes no bit but still resends the current state.
    if (code >= kLeftButtonCode) {
        if (code <= kMiddleButtonCode) {
            // The code's offset from kLeftButtonCode picks the bit. The state is active low, so a
            // press clears the bit and a release sets it. Any other action resends the state
            // unchanged.
            const auto bit = static_cast<uint8_t>(1u << (code - kLeftButtonCode));
            if (action == kActionDown) link.buttonState &= static_cast<uint8_t>(~bit);
            else if (action == kActionUp) link.buttonState |= bit;
        }
        return SendPressButtons(link);
    }
    auto& slots = link.keySlots;
    if (action == kActionDown) {
        // A press takes the first empty slot, so a key already held takes a second slot.
        auto empty = std::find(slots.begin(), slots.end(), 0);
        if (empty != slots.end()) *empty = code;  // a seventh key is dropped
    } else if (action == kActionUp) {
        // Only the first matching slot is released, and the later slots shift left so the held
        // keys stay at the front; {4,5,6,0,0,0} releasing 5 becomes {4,6,0,0,0,0}.
        auto held = std::find(slots.begin(), slots.end(), code);
        if (held != slots.end()) {
            std::move(held + 1, slots.end(), held);
            slots.back() = 0;
        }
    }
    return SendPressKeys(link);
}

// Each report is preceded by a 10 ms pause. Setting all three active-low bits marks every button
// as up.
bool ReleaseAll(DeviceLink& link, Clock& clock) {
    using std::chrono::milliseconds;
    clock.SleepFor(milliseconds(10));
    link.buttonState |= 0x07;
    const bool buttons = SendPressButtons(link);
    clock.SleepFor(milliseconds(10));
    link.keySlots.fill(0);
    // SendPressKeys is called first, so the keys are released even when the buttons report failed;
    // the result is true only if both reports reached the mouse.
    return SendPressKeys(link) && buttons;
}

}  // namespace zrv
