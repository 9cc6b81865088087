/*
 * Sets pointer acceleration on KDE Plasma for one mouse, identified by vendor and product. On
 * Wayland each call opens or reuses a GDBus connection to KWin, lists the matching InputDevice
 * objects anew and reads or sets their pointerAcceleration property. On X11 it reads and writes
 * the Mouse group of kcminputrc and also passes speed changes on to the injected X11 settings.
 * Wheel scroll lines and the wheel part of saved values go to those X11 settings in both sessions.
 * Bus owns the connection and the call helpers; OpenBus makes it on first use and keeps it.
 */
#include "adapters/kde/kde_system_settings.h"

#include <gio/gio.h>

#include <charconv>
#include <cstdlib>
#include <vector>

#include "config/ini.h"
#include "core/pointer_speed.h"
#include "ports/log.h"

namespace zrv {
namespace {

constexpr const char* kKwin = "org.kde.KWin";
constexpr const char* kManagerPath = "/org/kde/KWin/InputDevice";
constexpr const char* kManagerInterface = "org.kde.KWin.InputDeviceManager";
constexpr const char* kDeviceInterface = "org.kde.KWin.InputDevice";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr int kTimeoutMs = 2000;
// Plasma's X11 mouse settings: libinput's acceleration for every mouse.
constexpr const char* kMouseGroup = "Mouse";
constexpr const char* kAccelKey = "XLbInptPointerAcceleration";

// Text that is not a number, such as the value of an absent key, leaves 0, libinput's default; a
// number followed by other characters gives its leading part, so "0.5x" gives 0.5.
double ParseAccel(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A KWin input device as far as the speed needs it.
struct KwinDevice {
    // A name N addresses the device's own object at the manager path followed by "/N".
    std::string sysName;
    double accel = 0;
};

}  // namespace

std::string KcmInputPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is taken; a relative or empty one falls back to HOME, and
    // with neither the empty result makes every caller skip the file.
    if (config && *config == '/') return std::string(config) + "/kcminputrc";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/kcminputrc";
    return {};
}

struct KdeSystemSettings::Bus {
    GDBusConnection* connection;
    ~Bus() { g_object_unref(connection); }

    // The reply's value (unboxed), or nullptr: a failed call (logged) or a reply without one.
    GVariant* Call(const std::string& path, const char* method, GVariant* arguments) const {
        GError* error = nullptr;
        // The call is synchronous, waits at most kTimeoutMs and does not auto-start the service,
        // so an absent KWin fails instead of being launched; the floating arguments variant is
        // consumed by the call.
        GVariant* reply = g_dbus_connection_call_sync(connection, kKwin, path.c_str(), kProperties, method, arguments, nullptr,
                                                      G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutMs, nullptr, &error);
        if (!reply) {
            // GDBus sets error whenever the reply is null, so its message can be read here.
            LogWarning(LogArea::App, std::string("KWin: ") + method + " " + path + ": " + error->message);
            g_error_free(error);
            return nullptr;
        }
        // Get answers (v), GetAll (a{sv}), Set ().
        GVariant* value = g_variant_n_children(reply) ? g_variant_get_child_value(reply, 0) : nullptr;
        g_variant_unref(reply);
        // Get's boxed value is unwrapped so callers see the string array or double directly;
        // GetAll's dictionary is returned as is.
        if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
            GVariant* inner = g_variant_get_variant(value);
            g_variant_unref(value);
            return inner;
        }
        return value;
    }
    GVariant* Get(const std::string& path, const char* interface, const char* property) const {
        return Call(path, "Get", g_variant_new("(ss)", interface, property));
    }

    // The devices of the mouse that move the pointer and have an acceleration.
    std::vector<KwinDevice> MouseDevices(uint16_t vendor, uint16_t product) const {
        std::vector<KwinDevice> devices;
        GVariant* names = Get(kManagerPath, kManagerInterface, "devicesSysNames");
        if (!names) return devices;
        // A devicesSysNames of any other type yields no devices.
        if (g_variant_is_of_type(names, G_VARIANT_TYPE_STRING_ARRAY)) {
            gsize count = 0;
            const gchar** list = g_variant_get_strv(names, &count);
            // Each device is queried with its own GetAll; one that fails is skipped and the rest
            // are still read.
            for (gsize i = 0; i < count; ++i) {
                const std::string path = std::string(kManagerPath) + "/" + list[i];
                GVariant* all = Call(path, "GetAll", g_variant_new("(s)", kDeviceInterface));
                if (!all) continue;
                guint32 v = 0, p = 0;
                gboolean pointer = FALSE, accelerates = FALSE;
                double accel = 0;
                // All five properties must be found with the expected types; the chain stops at
                // the first missing one and that device is left out.
                const bool complete = g_variant_lookup(all, "vendor", "u", &v) && g_variant_lookup(all, "product", "u", &p) &&
                                      g_variant_lookup(all, "pointer", "b", &pointer) &&
                                      g_variant_lookup(all, "supportsPointerAcceleration", "b", &accelerates) &&
                                      g_variant_lookup(all, "pointerAcceleration", "d", &accel);
                g_variant_unref(all);
                // Only a device with the mouse's vendor and product that moves the pointer and
                // supports acceleration is kept, so another device with the same ids that is not a
                // pointer is skipped.
                if (complete && v == vendor && p == product && pointer && accelerates) devices.push_back({list[i], accel});
            }
            // g_variant_get_strv returns a new array whose strings still belong to names, so only
            // the array is freed, before names is released.
            g_free(list);
        }
        g_variant_unref(names);
        return devices;
    }

    void SetAccel(const std::string& sysName, double accel) const {
        const std::string path = std::string(kManagerPath) + "/" + sysName;
        GVariant* done =
            Call(path, "Set", g_variant_new("(ssv)", kDeviceInterface, "pointerAcceleration", g_variant_new_double(accel)));
        // Set answers with an empty tuple, so done is normally null; a failure has already been
        // logged by Call.
        if (done) g_variant_unref(done);
    }
};

KdeSystemSettings::KdeSystemSettings(KdeSession session, SystemSettings& x11, uint16_t vendor, uint16_t product,
                                     std::string busAddress)
    : session_(session), x11_(x11), vendor_(vendor), product_(product), busAddress_(std::move(busAddress)) {}

KdeSystemSettings::~KdeSystemSettings() = default;

KdeSystemSettings::Bus* KdeSystemSettings::OpenBus() {
    // A made connection is reused; a failure is not cached, so each later call tries again.
    if (bus_) return bus_.get();
    GError* error = nullptr;
    // With an explicit address the connection authenticates as a client and registers with a
    // message bus, so it behaves like the session bus for name-addressed calls.
    GDBusConnection* connection = busAddress_.empty() ? g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)
                                                      : g_dbus_connection_new_for_address_sync(
                                                            busAddress_.c_str(),
                                                            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                            nullptr, nullptr, &error);
    if (!connection) {
        LogWarning(LogArea::App, std::string("no session bus: ") + error->message);
        g_error_free(error);
        return nullptr;
    }
    bus_.reset(new Bus{connection});
    return bus_.get();
}

bool KdeSystemSettings::GetPointerSpeed(int& speed) {
    // The X11 path returns true even when the key is absent: the empty text parses as 0 and
    // becomes the speed of acceleration 0.
    if (session_ == KdeSession::X11) {
        const std::string path = KcmInputPath();
        if (path.empty()) return false;
        const std::string text = ReadIniString(path, kMouseGroup, kAccelKey, 32);
        speed = PointerSpeedOfAccel(ParseAccel(text));
        return true;
    }
    const Bus* bus = OpenBus();
    const std::vector<KwinDevice> devices = bus ? bus->MouseDevices(vendor_, product_) : std::vector<KwinDevice>{};
    if (devices.empty()) return false;
    // SetAccel writes the same value to every matching device, so the first one stands for all.
    speed = PointerSpeedOfAccel(devices.front().accel);
    return true;
}

void KdeSystemSettings::SetAccel(double accel) {
    if (session_ == KdeSession::X11) {
        const std::string path = KcmInputPath();
        if (path.empty()) return;
        // A failed write is logged and nothing else is changed.
        if (const Status written = WriteIniString(path, kMouseGroup, kAccelKey, AccelText(accel)); !written)
            LogWarning(LogArea::App, written.error().what);
        return;
    }
    const Bus* bus = OpenBus();
    if (!bus) return;
    // The devices are listed anew on every call, so a matching mouse plugged in since the last
    // call is included.
    for (const KwinDevice& device : bus->MouseDevices(vendor_, product_)) bus->SetAccel(device.sysName, accel);
}

void KdeSystemSettings::SetPointerSpeed(int speed) {
    SetAccel(AccelOfPointerSpeed(speed));
    // On X11 kcminputrc is only read at login and on plug-in, so the running X server is set
    // through x11_ as well.
    if (session_ == KdeSession::X11) x11_.SetPointerSpeed(speed);
}

DesktopValues KdeSystemSettings::UserValues(DesktopPart part) {
    if (part == DesktopPart::Wheel) return x11_.UserValues(part);
    if (session_ == KdeSession::X11) {
        const std::string path = KcmInputPath();
        if (path.empty()) return {};
        // "" when the key is absent.
        return {{kAccelKey, ReadIniString(path, kMouseGroup, kAccelKey, 32)}};
    }
    const Bus* bus = OpenBus();
    if (!bus) return {};
    DesktopValues values;
    // One entry per device name, so two matching devices give two entries, each with its own
    // acceleration text.
    for (const KwinDevice& device : bus->MouseDevices(vendor_, product_)) values.emplace(device.sysName, AccelText(device.accel));
    return values;
}

void KdeSystemSettings::PutBackUserValues(DesktopPart part, const DesktopValues& values) {
    if (part == DesktopPart::Wheel) return x11_.PutBackUserValues(part, values);
    if (session_ == KdeSession::X11) {
        const auto text = values.find(kAccelKey);
        if (text == values.end()) return;
        // An absent key is Plasma's default, libinput's 0.
        const std::optional<double> accel = text->second.empty() ? 0.0 : AccelOfText(text->second);
        if (!accel) return LogWarning(LogArea::App, std::string("not a ") + kAccelKey + ": " + text->second);
        const std::string path = KcmInputPath();
        // The saved text is written back as it was, or "0" for an absent key, so the file then
        // holds a number.
        if (!path.empty()) (void)WriteIniString(path, kMouseGroup, kAccelKey, text->second.empty() ? "0" : text->second);
        // The X server takes the nearest speed.
        x11_.SetPointerSpeed(PointerSpeedOfAccel(*accel));
        return;
    }
    const Bus* bus = OpenBus();
    if (!bus) return;
    // A device unplugged since is gone from KWin; its entry in kcminputrc keeps the last value.
    for (const KwinDevice& device : bus->MouseDevices(vendor_, product_)) {
        const auto before = values.find(device.sysName);
        // A device with no saved entry, such as one plugged in since, is left as it is.
        if (before == values.end()) continue;
        if (const std::optional<double> accel = AccelOfText(before->second)) bus->SetAccel(device.sysName, *accel);
        else LogWarning(LogArea::App, "not an acceleration of " + device.sysName + ": " + before->second);
    }
}

}  // namespace zrv
