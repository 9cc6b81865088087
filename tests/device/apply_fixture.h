// The device tests' mouse and desktop: a recording HID system with the mouse's interfaces,
// recording system settings, one log of both, and a settings file in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/apply_record.h"
#include "device/discovery.h"
#include "sim/recording_hid.h"
#include "sim/recording_system_settings.h"
#include "tests/support/temp_folder.h"

namespace zrv::test {

struct ApplyFixture : ::testing::Test {
    TempFolder temp{"zrv_apply"};
    const std::filesystem::path& dir = temp.Path();
    std::vector<std::string> log;
    RecordingHidSystem hid{RecordingHidSystem::MouseInterfaces()};
    RecordingSystemSettings os{[this](const std::string& s) { log.push_back(s); }};
    DeviceLink link;
    AppliedState applied;
    int repaints = 0;

    void SetUp() override {
        hid.SetObserver([this](const std::string& s) { log.push_back(s); });
        Discover(link, hid);
    }
    std::string Config() const { return (dir / "config.ini").string(); }
    ApplyContext Context() {
        return {link, os, applied, [this] {
                    ++repaints;
                    log.push_back("REPAINT");
                }};
    }
    ApplyRecord Record(int curConfig = 1) const { return {Config(), curConfig}; }
};

}  // namespace zrv::test
