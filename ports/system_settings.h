// Operating-system pointer settings that an apply changes.
#pragma once

#include <map>
#include <string>

namespace zrv {

// What SetPointerSpeed changes, and what SetWheelScrollLines changes.
enum class DesktopPart { Pointer, Wheel };
// A desktop's own values of one part by name, as text that survives the process.
using DesktopValues = std::map<std::string, std::string>;

class SystemSettings {
public:
    virtual ~SystemSettings() = default;
    // Probes: true when the setting can be read here.
    virtual bool GetPointerSpeed(int& speed) = 0;
    virtual void SetPointerSpeed(int speed) = 0;  // 1..20, 10 the default
    // The exit's speed: the default (10) on a desktop that keeps no values of its own;
    // desktops that report UserValues are wrapped in DesktopRestore, which puts those back instead.
    virtual void RestorePointerSpeed() = 0;
    virtual bool GetWheelScrollLines(int& lines) = 0;
    virtual void SetWheelScrollLines(int lines) = 0;

    // The part's values as the desktop has them now, exactly; empty where none are kept.
    virtual DesktopValues UserValues(DesktopPart part) = 0;
    // Puts back values that UserValues gave, maybe to an earlier process; names no longer
    // there are skipped, unusable values logged and skipped.
    virtual void PutBackUserValues(DesktopPart part, const DesktopValues& values) = 0;
    // The file whose failed write first left the desktop's values unchanged in this run (the
    // user's own could not be kept before a change); empty while changes are made.
    virtual std::string LeftAloneFile() const = 0;
};

}  // namespace zrv
