// The user's own desktop values, kept on disk from before the program's first change until
// they are put back, so that a kill, crash or power cut does not make the program's value
// the user's: the next start puts them back before anything reads them.
#pragma once

#include <array>
#include <string>

#include "core/product.h"
#include "ports/system_settings.h"

namespace zrv {

class DesktopRestore : public SystemSettings {
public:
    // path: the file; empty keeps the values in memory only.
    DesktopRestore(SystemSettings& desktop, std::string path);

    // Each call first puts back what an earlier process left in the file (once).
    bool GetPointerSpeed(int& speed) override;
    // The desktop's values that are not kept yet go to the file before the change.
    void SetPointerSpeed(int speed) override;
    // Puts back every kept value (the pointer's and the wheel's) and removes the file.
    void RestorePointerSpeed() override;
    bool GetWheelScrollLines(int& lines) override;
    void SetWheelScrollLines(int lines) override;

    DesktopValues UserValues(DesktopPart part) override { return desktop_.UserValues(part); }
    void PutBackUserValues(DesktopPart part, const DesktopValues& values) override { desktop_.PutBackUserValues(part, values); }

private:
    void Recover();
    void Keep(DesktopPart part);
    void PutBack(const std::array<DesktopValues, 2>& values);
    void RemoveFile() const;

    SystemSettings& desktop_;
    std::string path_;
    bool recovered_ = false;
    std::array<DesktopValues, 2> kept_;  // by DesktopPart
};

}  // namespace zrv
