/*
 * Builds the simulated HID system from MouseInterfaces and prints every observed feature-report
 * line through SimOutput.
 */
#include "sim/sim_hid.h"

namespace zrv {
namespace {

std::vector<RecordingHidSystem::Interface> SimInterfaces(bool mousePresent) {
    auto interfaces = RecordingHidSystem::MouseInterfaces();
    // resize(1) keeps only /dev/hidraw0 of the three entries.
    if (!mousePresent) interfaces.resize(1);  // the unrelated device comes first
    return interfaces;
}

}  // namespace

SimHidSystem::SimHidSystem(SimOutput& out, bool mousePresent) : RecordingHidSystem(SimInterfaces(mousePresent)) {
    SetObserver([&out](const std::string& line) { out.Line(line); });
}

}  // namespace zrv
