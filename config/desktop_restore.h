// The user's own desktop values, kept on disk from before the program's first change until
// they are put back, so that a kill, crash or power cut does not make the program's value
// the user's: the next start puts them back before anything reads them. Beside them the
// file holds what the program last set, so that a value the user chose since then is told
// apart and stays.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/product.h"
#include "ports/system_settings.h"

namespace zrv {

class DesktopRestore : public SystemSettings {
public:
    // path: the file; empty when there is nowhere to keep the values, which leaves the
    // desktop's values alone.
    DesktopRestore(SystemSettings& desktop, std::string path);

    // Each call first puts back what an earlier process left in the file (once).
    bool GetPointerSpeed(int& speed) override;
    // The desktop's values that are the user's go to the file before the change; when they
    // cannot, nothing is changed.
    void SetPointerSpeed(int speed) override;
    // Puts back every kept value (the pointer's and the wheel's) that the desktop still has
    // as the program set it, and removes the file.
    void RestorePointerSpeed() override;
    bool GetWheelScrollLines(int& lines) override;
    void SetWheelScrollLines(int lines) override;

    DesktopValues UserValues(DesktopPart part) override { return desktop_.UserValues(part); }
    void PutBackUserValues(DesktopPart part, const DesktopValues& values) override { desktop_.PutBackUserValues(part, values); }
    std::string LeftAloneFile() const override { return leftAlone_; }

private:
    void Recover();
    // True when the change may be made: the user's values are on disk (or there are none).
    bool Keep(DesktopPart part, int value);
    bool Refuse(const std::string& reason);
    void Record(DesktopPart part, int value);
    void PutBackUnchanged(const std::array<DesktopValues, 2>& users, const std::array<DesktopValues, 2>& set);
    void RemoveFile() const;

    SystemSettings& desktop_;
    std::string path_;
    bool recovered_ = false;
    // By DesktopPart: the user's values, what the program last set, and the speed or lines
    // that gave it.
    std::array<DesktopValues, 2> kept_;
    std::array<DesktopValues, 2> set_;
    std::array<std::optional<int>, 2> setFrom_;
    std::string leftAlone_;
};

}  // namespace zrv
