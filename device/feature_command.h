// The commands of feature report 7 (its byte 1) and their names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zrv {

inline constexpr uint8_t kFeatureReportId = 7;
inline constexpr uint8_t kInputReportId = 6;
inline constexpr size_t kReportIdByte = 0;  // of both reports
inline constexpr size_t kCommandByte = 1;

enum class Command : uint8_t {
    SetDpiLevel = 0x09,
    SetButtonFunction = 0x10,
    SetWheelMode = 0x11,
    SetFireInterval = 0x12,
    SetLighting = 0x13,
    PressKeys = 0x15,
    PressButtons = 0x16,
    SendConsumerKey = 0x17,
    HostExit = 0x20,
};

// For logs and test failures; a byte that is no command gives "".
constexpr std::string_view CommandName(Command command) {
    switch (command) {
    case Command::SetDpiLevel: return "SetDpiLevel";
    case Command::SetButtonFunction: return "SetButtonFunction";
    case Command::SetWheelMode: return "SetWheelMode";
    case Command::SetFireInterval: return "SetFireInterval";
    case Command::SetLighting: return "SetLighting";
    case Command::PressKeys: return "PressKeys";
    case Command::PressButtons: return "PressButtons";
    case Command::SendConsumerKey: return "SendConsumerKey";
    case Command::HostExit: return "HostExit";
    }
    return "";
}
constexpr std::string_view CommandName(uint8_t commandByte) { return CommandName(static_cast<Command>(commandByte)); }

}  // namespace zrv
