// Pointer speed through GNOME's own settings (GSettings), which mutter applies on Wayland
// and the settings daemon on X11, to every mouse and again whenever one is plugged in.
#pragma once

#include <memory>
#include <string>

#include "core/pointer_speed.h"
#include "ports/system_settings.h"

namespace zrv {

inline constexpr const char* kGnomeMouseSchema = "org.gnome.desktop.peripherals.mouse";

class GnomeSystemSettings : public SystemSettings {
public:
    // The schema is looked up, never assumed: GIO ends the process on a missing one.
    explicit GnomeSystemSettings(std::string schemaId = kGnomeMouseSchema);
    ~GnomeSystemSettings() override;

    // The schema's "speed" (-1..1) on the 1..20 scale; false without the schema.
    bool GetPointerSpeed(int& speed) override;
    void SetPointerSpeed(int speed) override;
    // DesktopRestore puts the user's own values back; bare, the default.
    void RestorePointerSpeed() override { SetPointerSpeed(kDefaultPointerSpeed); }
    // GNOME keeps no scroll lines: left alone.
    bool GetWheelScrollLines(int& /*lines*/) override { return false; }
    void SetWheelScrollLines(int /*lines*/) override {}
    // The pointer's "speed" exactly, on GNOME's own scale.
    DesktopValues UserValues(DesktopPart part) override;
    void PutBackUserValues(DesktopPart part, const DesktopValues& values) override;
    // Writes no file of its own.
    std::string LeftAloneFile() const override { return {}; }

private:
    struct Settings;
    Settings* Open();
    void Write(double accel);

    std::string schemaId_;
    std::unique_ptr<Settings> settings_;
    bool looked_ = false;
};

}  // namespace zrv
