#include "device/protocol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "macro/macro_table.h"
#include "ports/log.h"

namespace zrv {
namespace {

// One report: bytes at their positions over what the previous report left, then send.
struct ReportByte {
    int index;
    uint8_t value;
};

// False when the report did not reach the mouse; that is logged here, once for every caller.
bool Send(DeviceLink& link, std::initializer_list<ReportByte> bytes) {
    const auto handle = link.writeHandle.load();
    if (!handle) return false;
    std::lock_guard lock(link.featureMutex);
    link.featureReport[0] = kFeatureReportId;
    for (const auto& b : bytes) link.featureReport[static_cast<size_t>(b.index)] = b.value;
    if (handle->SetFeature(link.featureReport.data(), link.writeCaps.featureReportLength)) return true;
    char what[64];
    std::snprintf(what, sizeof what, "feature report command 0x%02X was not sent", link.featureReport[1]);
    LogWarning(LogArea::Device, what);
    return false;
}

bool SendPressKeys(DeviceLink& link) {
    const auto& k = link.keySlots;
    return Send(link, {{1, 0x15}, {2, k[0]}, {3, k[1]}, {4, k[2]}, {5, k[3]}, {6, k[4]}, {7, k[5]}});
}

bool SendPressButtons(DeviceLink& link) { return Send(link, {{1, 0x16}, {3, link.buttonState}}); }

}  // namespace

bool SetDpiLevel(DeviceLink& link, int32_t currentLevel, int levelIndex, uint8_t dpiCode, uint8_t enableMask) {
    return Send(link, {{1, 0x09},
                       {2, static_cast<uint8_t>(0x40 + currentLevel)},
                       {3, static_cast<uint8_t>((dpiCode << 4) + 8 + levelIndex)},
                       {4, enableMask}});
}

bool SetButtonFunction(DeviceLink& link, uint8_t mouseButton, uint8_t mouseFunction) {
    return Send(link, {{1, 0x10}, {2, mouseButton}, {3, mouseFunction}});
}

bool SetWheelMode(DeviceLink& link, int32_t wheelStatus) {
    return Send(link, {{1, 0x11}, {2, static_cast<uint8_t>(wheelStatus)}, {3, 0x00}});
}

bool SetFireInterval(DeviceLink& link, int32_t milliseconds) {
    // Units of 8 ms, truncated toward zero, as an unsigned 16-bit big-endian number.
    const auto units = static_cast<uint16_t>(milliseconds / 8);
    const auto high = static_cast<uint8_t>(units >> 8);
    const auto low = static_cast<uint8_t>(units & 0xFF);
    return Send(link, {{1, 0x12}, {2, high}, {3, low}, {4, 0}, {5, 0}, {6, 0}, {7, 0}});
}

bool SetLighting(DeviceLink& link, uint8_t lightingCode) {
    return Send(link, {{1, 0x13}, {2, 0x7F}, {3, static_cast<uint8_t>(0x10 + lightingCode)}});
}

bool SendConsumerKey(DeviceLink& link, uint16_t usage) {
    return Send(link, {{1, 0x17}, {2, static_cast<uint8_t>(usage >> 8)}, {3, static_cast<uint8_t>(usage & 0xFF)}});
}

bool HostExit(DeviceLink& link) { return Send(link, {{1, 0x20}, {2, 0x00}, {3, 0x00}}); }

bool SendMacroEvent(DeviceLink& link, uint8_t code, uint8_t action) {
    if (code >= kLeftButtonCode) {
        if (code <= kMiddleButtonCode) {
            const auto bit = static_cast<uint8_t>(1u << (code - kLeftButtonCode));
            if (action == kActionDown) link.buttonState &= static_cast<uint8_t>(~bit);
            else if (action == kActionUp) link.buttonState |= bit;
        }
        return SendPressButtons(link);
    }
    auto& slots = link.keySlots;
    if (action == kActionDown) {
        auto empty = std::find(slots.begin(), slots.end(), 0);
        if (empty != slots.end()) *empty = code;  // a seventh key is dropped
    } else if (action == kActionUp) {
        auto held = std::find(slots.begin(), slots.end(), code);
        if (held != slots.end()) {
            std::move(held + 1, slots.end(), held);
            slots.back() = 0;
        }
    }
    return SendPressKeys(link);
}

bool ReleaseAll(DeviceLink& link, Clock& clock) {
    using std::chrono::milliseconds;
    clock.SleepFor(milliseconds(10));
    link.buttonState |= 0x07;
    const bool buttons = SendPressButtons(link);
    clock.SleepFor(milliseconds(10));
    link.keySlots.fill(0);
    return SendPressKeys(link) && buttons;
}

}  // namespace zrv
