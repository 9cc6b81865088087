/*
 * Checks the feature reports each protocol call writes through a DeviceLink that Discover opened
 * on the simulated mouse. The calls share the link's featureReport buffer, so bytes a command does
 * not set keep what the previous report left; that is why cases run in order on one Linked
 * fixture. Reports are compared as hex lines, with byte 0 at 0x07 in every case here and byte 1
 * the command, which CommandName maps back to its name.
 */
#include "device/protocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "device/discovery.h"
#include "ports/log.h"
#include "sim/recording_hid.h"

namespace zrv {
namespace {

// A clock that never waits: SleepUntil records how far ahead each deadline lay and jumps now to
// it, so sleeps are checked without real time passing.
struct ManualClock : Clock {
    TimePoint now{};
    std::vector<std::chrono::milliseconds> sleeps;
    TimePoint Now() override { return now; }
    void SleepUntil(TimePoint deadline) override {
        sleeps.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
        now = deadline;
    }
};

// A link with both default mouse interfaces already open; Last gives the newest report as a hex
// line.
struct Linked {
    RecordingHidSystem hid{RecordingHidSystem::MouseInterfaces()};
    DeviceLink link;
    Linked() { Discover(link, hid); }
    std::string Last() { return hid.ReportLines().back(); }
};

TEST(Protocol, CommandsAreByteExactAndKeepWhatThePreviousReportLeft) {
    struct Case {
        std::string_view command;
        std::function<void(DeviceLink&)> send;
        const char* expected;
    };
    // Each case runs after the previous one on the same buffer.
    const Case cases[] = {
        {"SetDpiLevel", [](DeviceLink& l) { SetDpiLevel(l, 1, 2, 0x0B, 0x0F); }, "07 09 41 BA 0F 00 00 00"},
        {"SetButtonFunction", [](DeviceLink& l) { SetButtonFunction(l, 5, 0x0B); }, "07 10 05 0B 0F 00 00 00"},
        {"SetWheelMode", [](DeviceLink& l) { SetWheelMode(l, 0x101); }, "07 11 01 00 0F 00 00 00"},
        {"SetLighting", [](DeviceLink& l) { SetLighting(l, 6); }, "07 13 7F 16 0F 00 00 00"},
        {"SendConsumerKey", [](DeviceLink& l) { SendConsumerKey(l, 0x0223); }, "07 17 02 23 0F 00 00 00"},
        {"SetFireInterval", [](DeviceLink& l) { SetFireInterval(l, 300); }, "07 12 00 25 00 00 00 00"},
        {"SetFireInterval", [](DeviceLink& l) { SetFireInterval(l, 50); }, "07 12 00 06 00 00 00 00"},
        {"SetFireInterval", [](DeviceLink& l) { SetFireInterval(l, 7); }, "07 12 00 00 00 00 00 00"},
        {"SetFireInterval", [](DeviceLink& l) { SetFireInterval(l, 8); }, "07 12 00 01 00 00 00 00"},
        {"SetFireInterval", [](DeviceLink& l) { SetFireInterval(l, 4000); }, "07 12 01 F4 00 00 00 00"},
        {"SetDpiLevel", [](DeviceLink& l) { SetDpiLevel(l, 0, 0, 0x01, 0x00); }, "07 09 40 18 00 00 00 00"},
        {"HostExit",
         [](DeviceLink& l) {
             SetLighting(l, 0);
             HostExit(l);
         },
         "07 20 00 00 00 00 00 00"},
        {"PressKeys", [](DeviceLink& l) { SendMacroEvent(l, 0x04, 1); }, "07 15 04 00 00 00 00 00"},
        {"PressButtons", [](DeviceLink& l) { SendMacroEvent(l, 0xF0, 1); }, "07 16 04 FE 00 00 00 00"},
    };
    // SetFireInterval sends the interval divided by 8, rounded down and big-endian in bytes 2 and
    // 3: 300 gives 37 (0x25), 4000 gives 500 (0x01F4), 7 gives 0, 8 gives 1; it also clears byte
    // 4.
    Linked m;
    for (const auto& c : cases) {
        c.send(m.link);
        EXPECT_EQ(m.Last(), c.expected) << c.command;
        // Byte 1 read back through CommandName must give the name of the command just sent.
        EXPECT_EQ(CommandName(m.hid.Reports().back().bytes[1]), c.command);
    }
}

TEST(Protocol, AByteThatIsNoCommandHasNoName) {
    // Neighbours of real command bytes, plus 0x00 and 0xFF, all give an empty name.
    for (int notACommand : {0x00, 0x08, 0x14, 0x18, 0x21, 0xFF})
        EXPECT_EQ(CommandName(static_cast<uint8_t>(notACommand)), "") << notACommand;
}

TEST(Protocol, HostExitKeepsTheTailOfThePreviousReport) {
    Linked m;
    SetDpiLevel(m.link, 0, 3, 0x0E, 0x0F);
    // SetDpiLevel leaves 0x0F in byte 4; HostExit clears bytes 2 and 3 only.
    HostExit(m.link);
    EXPECT_EQ(m.Last(), "07 20 00 00 0F 00 00 00");
}

TEST(Protocol, ReportsUseTheDevicesFeatureLength) {
    // With a feature length of 33, each report takes that length and goes to the write interface's
    // path.
    RecordingHidSystem hid{RecordingHidSystem::MouseInterfaces(8, 33)};
    DeviceLink link;
    Discover(link, hid);
    SetWheelMode(link, 1);
    ASSERT_EQ(hid.Reports().size(), 1u);
    EXPECT_EQ(hid.Reports()[0].bytes.size(), 33u);
    EXPECT_EQ(hid.Reports()[0].path, "/dev/hidraw2");
}

TEST(Protocol, NothingIsSentWithoutAWriteHandle) {
    DeviceLink link;
    SetWheelMode(link, 1);
    HostExit(link);
    SendMacroEvent(link, 0x04, 1);
    // Byte 1 would hold a command byte had any report been composed.
    EXPECT_EQ(link.featureReport[1], 0);  // never composed
}

TEST(Protocol, KeySlots) {
    struct Step {
        uint8_t code;
        uint8_t action;
        const char* expected;
    };
    // Bytes 2 to 7 are six key slots: a press takes the first free slot, and a release removes the
    // first slot holding that code and moves the later ones left.
    const Step steps[] = {
        {0x04, 1, "07 15 04 00 00 00 00 00"}, {0x05, 1, "07 15 04 05 00 00 00 00"},
        {0x04, 1, "07 15 04 05 04 00 00 00"},  // the same key twice takes two slots
        {0x04, 2, "07 15 05 04 00 00 00 00"},  // one release frees the first
        {0x09, 2, "07 15 05 04 00 00 00 00"},  // not held: resent unchanged
        {0x06, 1, "07 15 05 04 06 00 00 00"}, {0x07, 1, "07 15 05 04 06 07 00 00"},
        {0x08, 1, "07 15 05 04 06 07 08 00"}, {0x0A, 1, "07 15 05 04 06 07 08 0A"},
        {0x0B, 1, "07 15 05 04 06 07 08 0A"},                                        // a seventh key is dropped
        {0x0A, 2, "07 15 05 04 06 07 08 00"}, {0x05, 3, "07 15 05 04 06 07 08 00"},  // an unknown action changes nothing
    };
    Linked m;
    for (const auto& s : steps) {
        SendMacroEvent(m.link, s.code, s.action);
        EXPECT_EQ(m.Last(), s.expected) << int(s.code) << "/" << int(s.action);
    }
}

TEST(Protocol, ButtonStateIsActiveLowAndLeavesByte2) {
    struct Step {
        uint8_t code;
        uint8_t action;
        uint8_t state;
    };
    // Byte 3 starts at 0xFF and is active low: code 0xF0 + n clears bit n on press and sets it on
    // release for n from 0 to 2, so 0xF0 then 0xF2 give 0xFE then 0xFA; 0xF3 and action 7 leave it
    // as it was.
    const Step steps[] = {
        {0xF0, 1, 0xFE}, {0xF2, 1, 0xFA}, {0xF1, 1, 0xF8}, {0xF0, 2, 0xF9}, {0xF3, 1, 0xF9},  // a mouse code without a button
        {0xF1, 7, 0xF9}, {0xF1, 2, 0xFB}, {0xF2, 2, 0xFF},
    };
    Linked m;
    SetButtonFunction(m.link, 6, 0x33);  // leaves 0x06 in byte 2
    for (const auto& s : steps) {
        SendMacroEvent(m.link, s.code, s.action);
        const auto bytes = m.hid.Reports().back().bytes;
        EXPECT_EQ(bytes[1], 0x16);
        EXPECT_EQ(bytes[2], 0x06) << "byte 2 is not the command's";
        EXPECT_EQ(bytes[3], s.state) << std::hex << int(s.code);
    }
}

TEST(Protocol, ReleaseAllReleasesButtonsThenKeys) {
    Linked m;
    ManualClock clock;
    SendMacroEvent(m.link, 0xF0, 1);
    SendMacroEvent(m.link, 0x04, 1);
    const size_t before = m.hid.Reports().size();
    // Two reports with two 10 ms sleeps on the given clock: all buttons released (0xFF) first,
    // then all key slots emptied.
    ReleaseAll(m.link, clock);
    const auto lines = m.hid.ReportLines();
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before], "07 16 04 FF 00 00 00 00");
    EXPECT_EQ(lines[before + 1], "07 15 00 00 00 00 00 00");
    EXPECT_EQ(clock.sleeps,
              (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(10), std::chrono::milliseconds(10)}));
}

}  // namespace
}  // namespace zrv

namespace zrv {
namespace {

std::vector<std::string> g_logged;
void CaptureLog(LogArea area, LogLevel, std::string_view message) {
    if (area == LogArea::Device) g_logged.emplace_back(message);
}

TEST(Protocol, AReportThatDoesNotReachTheMouseIsReportedAndLogged) {
    Linked m;
    g_logged.clear();
    // Only Device-area messages are captured, into the global g_logged, which is cleared first.
    SetLogSink(CaptureLog);
    EXPECT_TRUE(SetLighting(m.link, 1));
    // After the unplug each send returns false and logs the name of its command.
    m.hid.Unplug();
    EXPECT_FALSE(SetLighting(m.link, 2));
    EXPECT_FALSE(SendMacroEvent(m.link, 0x04, 1));
    SetLogSink(nullptr);
    EXPECT_EQ(g_logged,
              (std::vector<std::string>{"feature report SetLighting was not sent", "feature report PressKeys was not sent"}));
    DeviceLink closed;
    EXPECT_FALSE(HostExit(closed));  // no interface open: nothing to send
}

}  // namespace
}  // namespace zrv
