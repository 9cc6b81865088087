// The factory profile as a settings section, and what applying it sends: the one known-good
// trace the tests compare against.
#pragma once

#include <string>
#include <vector>

namespace zrv::test {

inline const char kFactoryConfig1[] =
    "[Config1]\nK0=1\nK1=2\nK2=3\nK3=5\nK4=4\nK5=6\nDPI_LEVEL=0\nWHEEL_STATUS=0\nMACRO_MODE2=0\n"
    "DPI_SET0=4\nDPI_SET_EN0=1\nDPI_SET1=6\nDPI_SET_EN1=1\nDPI_SET2=8\nDPI_SET_EN2=1\nDPI_SET3=10\n"
    "DPI_SET_EN3=1\nLED_STATUS=0\nDPI_SPEED=4\nWHEEL_SPEED=2\nUSB_SPEED=2\nFIRE_TIME=50\n";

// Profile 1 current, English.
inline const std::string kEnglishFactoryConfig = std::string("[Init]\nCurConfig=1\nVER_SEL=1\n") + kFactoryConfig1;

// The apply of kFactoryConfig1 with its level-0 DPI report (the fourth from the end of the
// features) given.
inline std::vector<std::string> FactoryApplyWithLevel0(const std::string& level0) {
    return {"FEATURE 07 10 01 01 00 00 00 00",
            "FEATURE 07 10 02 02 00 00 00 00",
            "FEATURE 07 10 03 03 00 00 00 00",
            "FEATURE 07 10 05 05 00 00 00 00",
            "FEATURE 07 10 04 04 00 00 00 00",
            "FEATURE 07 10 06 06 00 00 00 00",
            "FEATURE 07 11 00 00 00 00 00 00",
            level0,
            "FEATURE 07 09 40 79 0F 00 00 00",
            "FEATURE 07 09 40 BA 0F 00 00 00",
            "FEATURE 07 09 40 EB 0F 00 00 00",
            "FEATURE 07 13 7F 10 0F 00 00 00",
            "POINTER 8",
            "WHEEL 3",
            "FEATURE 07 12 00 06 00 00 00 00"};
}
// As the simulated mouse prints it.
inline const std::vector<std::string> kFactoryApply = FactoryApplyWithLevel0("FEATURE 07 09 40 58 0F 00 00 00");

// The simulated program's last lines when the mouse goes: the icon away, the host's exit
// report, the pointer speed back, the end.
inline const std::vector<std::string> kUnplugEnd = {"TRAY DELETE", "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "EXIT"};

// As the recording desktop logs it in process: the apply also asks for a repaint once the DPI
// reports are sent.
inline std::vector<std::string> FactoryApplyWithRepaint() {
    std::vector<std::string> lines = kFactoryApply;
    lines.insert(lines.end() - 3, "REPAINT");
    return lines;
}

}  // namespace zrv::test
