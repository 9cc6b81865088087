/*
 * Reads and sets the pointer speed and wheel scroll lines through SystemParametersInfoW, writing
 * changes to the user profile. UserValues saves a current value as decimal text under a fixed
 * name; PutBackUserValues parses it, checks its range and applies it. Failures to set are logged,
 * never returned.
 */
#include "adapters/win32/win32_system_settings.h"

#include <windows.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ports/log.h"

namespace zrv {

namespace {

constexpr const char* kSpeedName = "MouseSpeed";
constexpr const char* kLinesName = "WheelScrollLines";

// A whole number in [low, high], written as the system's values are; nullopt otherwise.
std::optional<unsigned> NumberIn(std::string_view text, unsigned low, unsigned high) {
    unsigned value = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number within range: "12" for 1..20 gives 12, while "12x" or "25"
    // give nullopt.
    if (error != std::errc() || rest != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// A nonzero result means the value was written; callers leave their output untouched otherwise.
bool ReadSetting(UINT action, UINT& value) { return SystemParametersInfoW(action, 0, &value, 0) != 0; }

}  // namespace

bool Win32SystemSettings::GetPointerSpeed(int& speed) {
    UINT value = 20;
    if (!ReadSetting(SPI_GETMOUSESPEED, value)) return false;
    speed = static_cast<int>(value);
    return true;
}

void Win32SystemSettings::SetPointerSpeed(int speed) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the system reads the number from the pointer itself
    auto* value = reinterpret_cast<void*>(static_cast<intptr_t>(speed));
    if (!SystemParametersInfoW(SPI_SETMOUSESPEED, 0, value, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE))
        LogWarning(LogArea::App, "the pointer speed could not be set");
}

bool Win32SystemSettings::GetWheelScrollLines(int& lines) {
    UINT value = 0;
    if (!ReadSetting(SPI_GETWHEELSCROLLLINES, value)) return false;
    lines = static_cast<int>(value);
    return true;
}

void Win32SystemSettings::SetWheelScrollLines(int lines) {
    // Stored without a broadcast, as the design sets it.
    if (!SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, static_cast<UINT>(lines), nullptr, SPIF_UPDATEINIFILE))
        LogWarning(LogArea::App, "the wheel scroll lines could not be set");
}

DesktopValues Win32SystemSettings::UserValues(DesktopPart part) {
    UINT value = 0;
    if (part == DesktopPart::Pointer)
        return ReadSetting(SPI_GETMOUSESPEED, value) ? DesktopValues{{kSpeedName, std::to_string(value)}} : DesktopValues{};
    return ReadSetting(SPI_GETWHEELSCROLLLINES, value) ? DesktopValues{{kLinesName, std::to_string(value)}} : DesktopValues{};
}

void Win32SystemSettings::PutBackUserValues(DesktopPart part, const DesktopValues& values) {
    const char* name = part == DesktopPart::Pointer ? kSpeedName : kLinesName;
    const auto found = values.find(name);
    // With no saved value under this part's name, the setting stays as it is.
    if (found == values.end()) return;
    // WHEEL_PAGESCROLL scrolls a page at a time; anything else is a count of lines.
    const auto number = part == DesktopPart::Pointer                        ? NumberIn(found->second, 1, 20)
                        : found->second == std::to_string(WHEEL_PAGESCROLL) ? std::optional<unsigned>(WHEEL_PAGESCROLL)
                                                                            : NumberIn(found->second, 0, 100);
    // The page-scroll value is matched by its exact decimal text, since the 0..100 check would
    // reject it; any other text that does not parse or is out of range is logged and changes
    // nothing.
    if (!number) return LogWarning(LogArea::App, std::string("not a value of ") + name + ": " + found->second);
    // The pointer speed goes through SetPointerSpeed and its broadcast; the wheel lines are only
    // stored, as in SetWheelScrollLines, but with their own warning.
    if (part == DesktopPart::Pointer) SetPointerSpeed(static_cast<int>(*number));
    else if (!SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, *number, nullptr, SPIF_UPDATEINIFILE))
        LogWarning(LogArea::App, "the wheel scroll lines could not be put back");
}

}  // namespace zrv
