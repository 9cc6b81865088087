/*
 * Reads and writes the mouse pointer speed through GSettings, converting between GNOME's
 * acceleration value and the program's speed scale with the pointer_speed helpers. Open looks the
 * schema up on the first call and caches the outcome, so every getter and setter shares one
 * GSettings object or one remembered absence. Write syncs after setting so the value is stored
 * before the process can exit.
 */
#include "adapters/gnome/gnome_system_settings.h"

#include <gio/gio.h>

#include "core/pointer_speed.h"
#include "ports/log.h"

namespace zrv {
namespace {
constexpr const char* kSpeedKey = "speed";
}

// Holds one GSettings reference and releases it when the owning unique_ptr is destroyed.
struct GnomeSystemSettings::Settings {
    GSettings* settings;
    ~Settings() { g_object_unref(settings); }
};

GnomeSystemSettings::GnomeSystemSettings(std::string schemaId) : schemaId_(std::move(schemaId)) {}
GnomeSystemSettings::~GnomeSystemSettings() = default;

GnomeSystemSettings::Settings* GnomeSystemSettings::Open() {
    // looked_ makes the lookup happen once: a missing schema or key is not retried, and every
    // later call gets the same null.
    if (looked_) return settings_.get();
    looked_ = true;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // The lookup is recursive, so a schema from a parent source counts too.
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, schemaId_.c_str(), TRUE) : nullptr;
    if (!schema) return nullptr;
    // Settings is only made when the schema has the speed key, so later get and set calls never
    // meet an absent key.
    if (g_settings_schema_has_key(schema, kSpeedKey))
        settings_.reset(new Settings{g_settings_new_full(schema, nullptr, nullptr)});
    g_settings_schema_unref(schema);
    return settings_.get();
}

bool GnomeSystemSettings::GetPointerSpeed(int& speed) {
    Settings* s = Open();
    if (!s) return false;
    speed = PointerSpeedOfAccel(g_settings_get_double(s->settings, kSpeedKey));
    return true;
}

void GnomeSystemSettings::Write(double accel) {
    Settings* s = Open();
    if (!s) return;
    if (!g_settings_set_double(s->settings, kSpeedKey, accel))
        return LogWarning(LogArea::App, "the GNOME pointer speed is locked; it stays as it is");
    // dconf writes in the background; the exit must not outrun it.
    g_settings_sync();
}

void GnomeSystemSettings::SetPointerSpeed(int speed) { Write(AccelOfPointerSpeed(speed)); }

DesktopValues GnomeSystemSettings::UserValues(DesktopPart part) {
    Settings* s = part == DesktopPart::Pointer ? Open() : nullptr;
    if (!s) return {};
    // The value goes out as AccelText so PutBackUserValues can parse it back with AccelOfText.
    return {{kSpeedKey, AccelText(g_settings_get_double(s->settings, kSpeedKey))}};
}

void GnomeSystemSettings::PutBackUserValues(DesktopPart part, const DesktopValues& values) {
    const auto speed = values.find(kSpeedKey);
    // Values for any part but the pointer, or without the speed key, are ignored.
    if (part != DesktopPart::Pointer || speed == values.end()) return;
    if (const std::optional<double> accel = AccelOfText(speed->second)) Write(*accel);
    else LogWarning(LogArea::App, "not a GNOME pointer speed: " + speed->second);
}

}  // namespace zrv
