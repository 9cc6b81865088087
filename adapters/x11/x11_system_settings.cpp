/*
 * Reads and changes the pointer acceleration and the wheel scroll lines of an X11 desktop, and
 * saves and puts back the user's own values of both. Each pointer method opens its own short Xlib
 * connection through Display_, finds libinput's acceleration property with XInput 2 and walks the
 * slave pointers, falling back to the core pointer control for devices without that property.
 * Scroll lines live only in KDE's kdeglobals under the KDE group, so every wheel method first
 * resolves KdeGlobalsPath and does nothing when that is not a regular file. UserValues and
 * PutBackUserValues share their keys: "core pointer", "libinput " plus a device name, and
 * WheelScrollLines.
 */
#include "adapters/x11/x11_system_settings.h"

// Before Xlib.h, whose macro Status would otherwise rename zrv::Status.
#include "config/ini.h"
#include "core/pointer_speed.h"
#include "ports/log.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

namespace zrv {
namespace {

// Opens the display named by $DISPLAY at construction and closes it when the scope ends, so each
// call works on a connection apart from Qt's; display is null when no server can be reached, and
// every caller checks that first.
struct Display_ {
    Display* display = XOpenDisplay(nullptr);
    ~Display_() {
        if (display) XCloseDisplay(display);
    }
};

// libinput's acceleration property.
struct LibinputAccel {
    Atom property = None;
    Atom floatAtom = None;
};

// The atoms when the server has XInput 2 and libinput's property; nullopt otherwise.
std::optional<LibinputAccel> LibinputAccelOf(Display* display) {
    int opcode = 0, event = 0, error = 0;
    int major = 2, minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success)
        return std::nullopt;
    // Passing True asks only for atoms that already exist, so None here means the server has never
    // had the property defined, and no device can carry it.
    const LibinputAccel atoms{XInternAtom(display, "libinput Accel Speed", True), XInternAtom(display, "FLOAT", True)};
    if (atoms.property == None || atoms.floatAtom == None) return std::nullopt;
    return atoms;
}

// Calls visit(id, name) for each slave pointer; false when the devices cannot be listed.
template <class Visit>
bool ForEachSlavePointer(Display* display, Visit visit) {
    int count = 0;
    // XIAllDevices lists master and slave devices alike; only slave pointers are the physical mice
    // and touchpads that carry libinput's property.
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    if (!devices) return false;
    for (int i = 0; i < count; ++i)
        if (devices[i].use == XISlavePointer) visit(devices[i].deviceid, std::string(devices[i].name));
    XIFreeDeviceInfo(devices);
    return true;
}

// The device's acceleration; nullopt when it lacks the property.
std::optional<float> AccelSpeedOf(Display* display, int device, const LibinputAccel& atoms) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // One 32-bit item from offset 0, without deleting it; any type is accepted here and checked
    // below, so a property of another type or format yields nullopt rather than a misread value.
    if (XIGetProperty(display, device, atoms.property, 0, 1, False, AnyPropertyType, &type, &format, &items, &after, &data) !=
        Success)
        return std::nullopt;
    std::optional<float> value;
    if (type == atoms.floatAtom && format == 32 && items >= 1 && data) {
        // Format-32 properties travel as longs in Xlib.
        long word = 0;
        std::memcpy(&word, data, sizeof word);
        float accel = 0;
        std::memcpy(&accel, &word, sizeof accel);
        value = accel;
    }
    if (data) XFree(data);
    return value;
}

// Sets the float property on one device; false when the device lacks it.
bool SetAccelSpeed(Display* display, int device, const LibinputAccel& atoms, float value) {
    // The read first makes sure only a property the device already has is replaced, and gives the
    // false that SetPointerSpeed counts as a device without libinput.
    if (!AccelSpeedOf(display, device, atoms)) return false;
    long word = 0;
    std::memcpy(&word, &value, sizeof value);
    XIChangeProperty(display, device, atoms.property, atoms.floatAtom, 32, PropModeReplace,
                     reinterpret_cast<unsigned char*>(&word), 1);
    return true;
}

constexpr const char* kCorePointerKey = "core pointer";
constexpr const char* kLibinputPrefix = "libinput ";
constexpr const char* kWheelKey = "WheelScrollLines";

// "numerator denominator threshold" of XGetPointerControl.
std::string PointerControlText(int numerator, int denominator, int threshold) {
    return std::to_string(numerator) + " " + std::to_string(denominator) + " " + std::to_string(threshold);
}

// The three values where XChangePointerControl takes them (a denominator of 0 or a value
// beyond 16 bits would be an X error, which ends the program).
std::optional<std::array<int, 3>> PointerControlOf(std::string_view text) {
    std::array<int, 3> values{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (size_t i = 0; i < values.size(); ++i) {
        // Exactly three numbers, each after a single space: "2 1 4" gives {2, 1, 4}, while "2 0
        // 4", "2 1 -4", "2  1 4" and "2 1 4 " are all rejected.
        if (i > 0 && (at == end || *at++ != ' ')) return std::nullopt;
        const auto [next, error] = std::from_chars(at, end, values[i]);
        if (error != std::errc() || values[i] < 0 || values[i] > 32767) return std::nullopt;
        at = next;
    }
    if (at != end || values[1] == 0) return std::nullopt;
    return values;
}

// Whole positive lines; KDE's own file takes nothing else.
bool ValidScrollLines(std::string_view text) {
    int lines = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), lines);
    // "3" passes, while "0", "-2", "3x" and "" fail, since the whole text must be consumed and the
    // count must be positive.
    return error == std::errc() && end == text.data() + text.size() && lines > 0;
}

}  // namespace

double LibinputAccelOfSpeed(int speed) { return AccelOfPointerSpeed(speed); }

std::string KdeGlobalsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) return std::string(config) + "/kdeglobals";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/kdeglobals";
    return {};
}

bool X11SystemSettings::GetPointerSpeed(int& speed) {
    Display_ d;
    if (!d.display) return false;
    // X keeps no speed of 1..20; the probe only says a setting can be made.
    speed = 10;
    return true;
}

void X11SystemSettings::SetPointerSpeed(int speed) {
    Display_ d;
    if (!d.display) return;
    const std::optional<LibinputAccel> libinput = LibinputAccelOf(d.display);
    // Starts true when the server lacks libinput's property, so the core pointer is changed
    // instead; a device that lacks the property, or a failed listing, also turns it on.
    bool anyWithout = !libinput;
    if (libinput) {
        const auto accel = static_cast<float>(LibinputAccelOfSpeed(speed));
        const bool listed = ForEachSlavePointer(
            d.display, [&](int id, const std::string&) { anyWithout |= !SetAccelSpeed(d.display, id, *libinput, accel); });
        if (!listed) anyWithout = true;
    }
    // Devices without libinput follow the core pointer, whose acceleration grows with the
    // speed (10 gives X's default 2/1).
    if (anyWithout) XChangePointerControl(d.display, True, False, std::clamp(speed, 1, 20), 5, 0);
    XFlush(d.display);
}

bool X11SystemSettings::GetWheelScrollLines(int& lines) {
    const std::string path = KdeGlobalsPath();
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
    const std::string text = ReadIniString(path, "KDE", "WheelScrollLines", 16);
    // A file without the key reports KDE's default of 3 lines.
    lines = text.empty() ? 3 : ParseIntLikeWtoi(text);
    return true;
}

void X11SystemSettings::SetWheelScrollLines(int lines) {
    const std::string path = KdeGlobalsPath();
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return;
    (void)WriteIniString(path, "KDE", "WheelScrollLines", std::to_string(lines));
}

DesktopValues X11SystemSettings::UserValues(DesktopPart part) {
    if (part == DesktopPart::Wheel) {
        const std::string path = KdeGlobalsPath();
        std::error_code error;
        if (path.empty() || !std::filesystem::is_regular_file(path, error)) return {};
        // "" when the key is absent.
        return {{kWheelKey, ReadIniString(path, "KDE", kWheelKey, 16)}};
    }
    Display_ d;
    if (!d.display) return {};
    DesktopValues values;
    int numerator = 0, denominator = 0, threshold = 0;
    // The core pointer's values are kept even when libinput devices exist, since PutBackUserValues
    // sets both back.
    XGetPointerControl(d.display, &numerator, &denominator, &threshold);
    values.emplace(kCorePointerKey, PointerControlText(numerator, denominator, threshold));
    if (const std::optional<LibinputAccel> libinput = LibinputAccelOf(d.display))
        ForEachSlavePointer(d.display, [&](int id, const std::string& name) {
            // Devices without the property get no key, so PutBackUserValues leaves them untouched.
            if (const std::optional<float> accel = AccelSpeedOf(d.display, id, *libinput))
                values.emplace(kLibinputPrefix + name, AccelText(*accel));
        });
    return values;
}

void X11SystemSettings::PutBackUserValues(DesktopPart part, const DesktopValues& values) {
    if (part == DesktopPart::Wheel) {
        const auto lines = values.find(kWheelKey);
        if (lines == values.end()) return;
        // An empty value passes as the key's absence; anything else must be whole positive lines
        // before the file is touched.
        if (!lines->second.empty() && !ValidScrollLines(lines->second))
            return LogWarning(LogArea::App, "not a number of scroll lines: " + lines->second);
        const std::string path = KdeGlobalsPath();
        std::error_code error;
        if (path.empty() || !std::filesystem::is_regular_file(path, error)) return;
        // An absent key is KDE's default, 3.
        if (const auto written = WriteIniString(path, "KDE", kWheelKey, lines->second.empty() ? "3" : lines->second); !written)
            LogWarning(LogArea::App, written.error().what);
        return;
    }
    Display_ d;
    if (!d.display) return;
    if (const auto control = values.find(kCorePointerKey); control != values.end()) {
        // Acceleration and threshold are both set back here, unlike SetPointerSpeed, which leaves
        // the threshold alone.
        if (const auto v = PointerControlOf(control->second))
            XChangePointerControl(d.display, True, True, (*v)[0], (*v)[1], (*v)[2]);
        else LogWarning(LogArea::App, "not a core pointer acceleration: " + control->second);
    }
    if (const std::optional<LibinputAccel> libinput = LibinputAccelOf(d.display))
        ForEachSlavePointer(d.display, [&](int id, const std::string& name) {
            // Devices are matched by name, so a device plugged in after UserValues, or renamed
            // since, has no saved key and keeps its current value.
            const auto before = values.find(kLibinputPrefix + name);
            if (before == values.end()) return;
            if (const std::optional<double> accel = AccelOfText(before->second))
                SetAccelSpeed(d.display, id, *libinput, static_cast<float>(*accel));
            else LogWarning(LogArea::App, "not a libinput acceleration of " + name + ": " + before->second);
        });
    XFlush(d.display);
}

}  // namespace zrv
