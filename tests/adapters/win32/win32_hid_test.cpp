/*
 * Tests Win32HidSystem through FakeWin32Hid. The fake's Api() supplies the HID and SetupAPI calls,
 * and the fake records openings, held handles, feature reports, cancellations and registrations
 * for the checks. The tests cover listing and querying interfaces, the rights each opening asks
 * for, and discovery of the mouse's read and write collections. They also cover report padding and
 * refusal, overlapped reads with cancellation, missing functions or DLLs, and device-change
 * notifications. Two scenarios are sent both through the Win32 system and through
 * RecordingHidSystem, so the feature reports on Windows are compared byte for byte with the Linux
 * ones.
 */
#include "adapters/win32/win32_hid_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "device/apply.h"
#include "device/discovery.h"
#include "device/protocol.h"
#include "sim/recording_hid.h"
#include "sim/recording_system_settings.h"
#include "tests/adapters/win32/fake_win32_hid.h"
#include "tests/support/factory_trace.h"
#include "tests/support/log_capture.h"

namespace zrv {
namespace {

using Bytes = std::vector<uint8_t>;
using test::FakeWin32Hid;
using test::LogCapture;
using namespace std::chrono_literals;

// Interface paths are UTF-16 in the fake; the tests compare them as UTF-8.
std::string Path(const FakeWin32Hid::Interface& i) { return Utf8FromWide(i.path); }

// The fake mouse's collections by usage page and usage.
std::string PathOf(uint16_t usagePage, uint16_t usage) {
    // Only interfaces of kVendorId are searched. An empty string comes back when none matches both
    // the usage page and the usage.
    for (const auto& i : FakeWin32Hid::MouseAndKeyboard())
        if (i.vendor == kVendorId && i.usagePage == usagePage && i.usage == usage) return Path(i);
    return {};
}
// Both paths are computed once, at start-up, from the fake's table. Vendor-defined page 0xFF00 is
// the collection opened for reading, and 0xFF01 is the one feature reports go to, as the discovery
// test shows.
const std::string kReadPath = PathOf(0xFF00, 0x01);
const std::string kWritePath = PathOf(0xFF01, 0x01);

// fake is declared first, so it is built before hid takes its Api() and destroyed after hid.
struct Win32Hid {
    FakeWin32Hid fake{FakeWin32Hid::MouseAndKeyboard()};
    Win32HidSystem hid{fake.Api()};
};

TEST(Win32HidSystem, ListsTheHidClassSorted) {
    Win32Hid system;
    const std::string head = "\\\\?\\hid#vid_";
    const std::string tail = "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    // The five paths in sorted order; each listing must give the same list.
    const std::vector<std::string> expected = {
        head + "046d&pid_c31c&mi_00#7&1b2a3c4d&0&0000" + tail,      head + "18f8&pid_1286&mi_00#7&3a9d01e&0&0000" + tail,
        head + "18f8&pid_1286&mi_01&col01#8&2c1e4f7&0&0000" + tail, head + "18f8&pid_1286&mi_01&col02#8&2c1e4f7&0&0001" + tail,
        head + "18f8&pid_1286&mi_01&col03#8&2c1e4f7&0&0002" + tail,
    };
    EXPECT_EQ(system.hid.ListInterfaces(), expected);
    EXPECT_EQ(system.hid.ListInterfaces(), expected);
    // No device list stays open after either listing.
    EXPECT_EQ(system.fake.HeldLists(), 0);
}

// Paths outside ASCII travel as UTF-8 inside and UTF-16 at the calls.
TEST(Win32HidSystem, PathsAreUtf8InsideAndUtf16AtTheCalls) {
    // A single interface whose path holds é and 中, beyond ASCII.
    FakeWin32Hid fake({{L"\\\\?\\hid#vid_18f8&pid_1286#\u00e9\u4e2d#{x}", kVendorId, kProductId, 0xFF01, 1, 0, 8}});
    Win32HidSystem hid(fake.Api());
    const std::vector<std::string> paths = hid.ListInterfaces();
    ASSERT_EQ(paths.size(), 1u);
    // The same characters in UTF-8 form.
    EXPECT_EQ(paths[0], "\\\\?\\hid#vid_18f8&pid_1286#\xC3\xA9\xE4\xB8\xAD#{x}");
    // The UTF-8 path must convert back to the one the fake knows.
    EXPECT_TRUE(hid.QueryInterface(paths[0]).has_value());
}

TEST(Win32HidSystem, QueriesWithoutAccessRightsEvenTheCollectionsWindowsHolds) {
    struct Case {
        uint16_t usagePage;
        uint16_t usage;
        uint16_t input;
        uint16_t feature;
    };
    // The generic desktop mouse and keyboard collections, then the two vendor collections, each
    // with its expected input and feature report lengths.
    const Case cases[] = {{0x01, 0x02, 7, 0}, {0x01, 0x06, 9, 2}, {0xFF00, 0x01, 8, 0}, {0xFF01, 0x01, 0, 8}};
    Win32Hid system;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usagePage);
        const auto info = system.hid.QueryInterface(PathOf(c.usagePage, c.usage));
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->vendor, 0x18F8);
        EXPECT_EQ(info->product, 0x1286);
        EXPECT_EQ(info->usagePage, c.usagePage);
        EXPECT_EQ(info->usage, c.usage);
        EXPECT_EQ(info->inputReportLength, c.input);
        EXPECT_EQ(info->featureReportLength, c.feature);
    }
    // Every opening made by the queries asks for no access rights, which is how collections the
    // system holds can still be queried.
    for (const auto& opening : system.fake.Openings()) EXPECT_EQ(opening.access, 0u);
    // Each query closes its handle and frees its preparsed data.
    EXPECT_EQ(system.fake.HeldHandles(), 0);
    EXPECT_EQ(system.fake.HeldPreparsedData(), 0);

    LogCapture log;
    // An unknown path gives nullopt and logs that it cannot be opened.
    EXPECT_FALSE(system.hid.QueryInterface("\\\\?\\hid#gone").has_value());
    EXPECT_TRUE(LogCapture::Has("cannot open \\\\?\\hid#gone")) << testing::PrintToString(LogCapture::Lines());
}

TEST(Win32HidSystem, DiscoveryOpensTheVendorCollectionsForReadingAndWriting) {
    Win32Hid system;
    DeviceLink link;
    const DiscoveryResult result = Discover(link, system.hid);
    EXPECT_TRUE(result.found);
    EXPECT_TRUE(result.openedAny);
    ASSERT_NE(link.readHandle.load(), nullptr);
    ASSERT_NE(link.writeHandle.load(), nullptr);
    EXPECT_EQ(link.readCaps.inputReportLength, 8);
    EXPECT_EQ(link.writeCaps.featureReportLength, 8);

    // Openings with access 0 are the queries' probes, so only the ones with rights are kept.
    std::vector<std::tuple<std::string, DWORD, DWORD>> opened;  // with more than a probe's rights
    for (const auto& o : system.fake.Openings())
        if (o.access != 0) opened.emplace_back(Utf8FromWide(o.path), o.access, o.flags);
    // Reading uses GENERIC_READ with FILE_FLAG_OVERLAPPED, and writing uses GENERIC_WRITE with no
    // flags.
    const std::vector<std::tuple<std::string, DWORD, DWORD>> expected = {{kReadPath, GENERIC_READ, FILE_FLAG_OVERLAPPED},
                                                                         {kWritePath, GENERIC_WRITE, 0}};
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(system.fake.HeldHandles(), 2);  // only the two the link keeps

    // Assigning nullptr to the link's handles closes them, and the held count drops to zero.
    link.readHandle = nullptr;
    link.writeHandle = nullptr;
    EXPECT_EQ(system.fake.HeldHandles(), 0);
}

// Where Windows refuses writing, a handle without access rights still sends feature reports.
TEST(Win32HidSystem, WriteFallsBackToNoAccessRights) {
    auto interfaces = FakeWin32Hid::MouseAndKeyboard();
    // Every collection is marked as held by the system, so opening it with read or write rights
    // fails.
    for (auto& i : interfaces) i.heldBySystem = true;
    FakeWin32Hid fake(interfaces);
    Win32HidSystem hid(fake.Api());
    // A reader has no fallback and gives nullptr.
    EXPECT_EQ(hid.Open(kReadPath, HidAccess::Read), nullptr);
    const auto writer = hid.Open(kWritePath, HidAccess::Write);
    ASSERT_NE(writer, nullptr);
    const Bytes report = {0x07, 0x20, 0, 0, 0, 0, 0, 0};
    // The report reaches the fake unchanged through the handle without rights.
    EXPECT_TRUE(writer->SetFeature(report.data(), report.size()));
    ASSERT_EQ(fake.Features().size(), 1u);
    EXPECT_EQ(fake.Features()[0].bytes, report);
}

// One scenario sent to both systems: what reaches HidD_SetFeature on Windows against what
// reaches the hidraw ioctl on Linux (the recording system records the same bytes).
struct Scenario {
    const char* name;
    std::function<void(DeviceLink&, SystemSettings&)> send;
};

// SleepUntil jumps the time to the deadline at once, so waits take no real time.
struct NoWaitClock : Clock {
    TimePoint now{};
    TimePoint Now() override { return now; }
    void SleepUntil(TimePoint deadline) override { now = deadline; }
};

// Runs the scenario against the fake and turns each feature report into a hex line; every report
// must have gone to the write collection.
std::vector<std::string> WindowsFeatures(const Scenario& scenario) {
    Win32Hid system;
    DeviceLink link;
    Discover(link, system.hid);
    RecordingSystemSettings os{[](const std::string&) {}};
    scenario.send(link, os);
    std::vector<std::string> lines;
    for (const auto& f : system.fake.Features()) {
        EXPECT_EQ(Utf8FromWide(f.path), kWritePath);
        lines.push_back(RecordingHidSystem::Hex(f.bytes));
    }
    return lines;
}

// The same scenario over the Linux-side recording system, whose report lines use the same hex
// form.
std::vector<std::string> LinuxFeatures(const Scenario& scenario) {
    RecordingHidSystem hid{RecordingHidSystem::MouseInterfaces()};
    DeviceLink link;
    Discover(link, hid);
    RecordingSystemSettings os{[](const std::string&) {}};
    scenario.send(link, os);
    return hid.ReportLines();
}

TEST(Win32HidSystem, AnApplySendsTheFactoryTrace) {
    const Scenario apply = {"apply", [](DeviceLink& link, SystemSettings& os) {
                                AppliedState applied;
                                SendProfile(FactoryProfile, {link, os, applied, nullptr});
                            }};
    std::vector<std::string> expected;
    // Only trace lines beginning "FEATURE " count, and substr(8) drops that eight-character
    // prefix.
    for (const auto& line : test::kFactoryApply)
        if (line.rfind("FEATURE ", 0) == 0) expected.push_back(line.substr(8));
    EXPECT_EQ(WindowsFeatures(apply), expected);
}

TEST(Win32HidSystem, SendsTheSameReportsAsLinux) {
    const Scenario scenarios[] = {
        {"profile switch",
         [](DeviceLink& link, SystemSettings& os) {
             AppliedState applied;
             SendProfile(FactoryProfile, {link, os, applied, nullptr});
             ProfileSettings other = FactoryProfile;
             other.K = {1, 15, 16, 6, 14, 28};
             other.DPI_LEVEL = 2;
             other.DPI_SET = {1, 3, 5, 11};
             other.DPI_SET_EN = {1, 0, 1, 1};
             other.WHEEL_STATUS = 1;
             other.LED_STATUS = 2;
             other.FIRE_TIME = 300;
             SendProfile(other, {link, os, applied, nullptr});
         }},
        {"macro",
         [](DeviceLink& link, SystemSettings&) {
             NoWaitClock clock;
             for (const auto& [code, action] : std::vector<std::pair<uint8_t, uint8_t>>{
                      {0xE1, 1}, {0x04, 1}, {0xF0, 1}, {0x04, 2}, {0xF0, 2}, {0xF1, 1}, {0xE1, 2}})
                 SendMacroEvent(link, code, action);
             ReleaseAll(link, clock);
             SendConsumerKey(link, 0x0223);
             HostExit(link);
         }},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        const std::vector<std::string> onLinux = LinuxFeatures(s);
        // Eight or more lines keep the comparison from passing with both sides sending nothing.
        EXPECT_GE(onLinux.size(), 8u);
        EXPECT_EQ(WindowsFeatures(s), onLinux);
    }
}

TEST(Win32HidSystem, ShortReportsArePaddedAndLongOnesRefused) {
    auto interfaces = FakeWin32Hid::MouseAndKeyboard();
    // Only the write collection's feature length is raised, to 65.
    for (auto& i : interfaces)
        if (i.usagePage == 0xFF01) i.featureLength = 65;
    FakeWin32Hid fake(interfaces);
    Win32HidSystem hid(fake.Api());
    const auto writer = hid.Open(kWritePath, HidAccess::Write);
    ASSERT_NE(writer, nullptr);

    const Bytes shortReport = {0x07, 0x09, 0x41, 0xBA, 0x0F};
    EXPECT_TRUE(writer->SetFeature(shortReport.data(), shortReport.size()));
    // The 5-byte report is padded with zeros up to the 65 bytes the interface takes.
    Bytes padded(65, 0);
    std::copy(shortReport.begin(), shortReport.end(), padded.begin());
    ASSERT_EQ(fake.Features().size(), 1u);
    EXPECT_EQ(fake.Features()[0].bytes, padded);

    // A report of exactly 65 bytes is sent as it is.
    const Bytes exact(65, 0x07);
    EXPECT_TRUE(writer->SetFeature(exact.data(), exact.size()));
    ASSERT_EQ(fake.Features().size(), 2u);
    EXPECT_EQ(fake.Features()[1].bytes, exact);

    LogCapture log;
    const Bytes longReport(66, 0x07);
    // 66 bytes exceed the length and are refused, with a log line naming the report id taken from
    // the first byte. A zero length is refused too, and neither report reaches the fake.
    EXPECT_FALSE(writer->SetFeature(longReport.data(), longReport.size()));
    EXPECT_FALSE(writer->SetFeature(longReport.data(), 0));
    EXPECT_EQ(fake.Features().size(), 2u);
    EXPECT_TRUE(LogCapture::Has("feature report 7 (66 bytes) to " + kWritePath + " is refused: the interface takes 65 bytes"))
        << testing::PrintToString(LogCapture::Lines());

    // The read collection has no feature report at all.
    const auto reader = hid.Open(kReadPath, HidAccess::Read);
    ASSERT_NE(reader, nullptr);
    // Refused because the read collection has no feature report length.
    EXPECT_FALSE(reader->SetFeature(shortReport.data(), shortReport.size()));
    EXPECT_EQ(fake.Features().size(), 2u);
}

class Win32HidReadTest : public ::testing::Test {
protected:
    // Each read test starts with the vendor read collection open.
    void SetUp() override {
        reader = system.hid.Open(kReadPath, HidAccess::Read);
        ASSERT_NE(reader, nullptr);
    }
    void TearDown() override {
        // A Read that a broken Cancel left waiting ends with a report, so the test fails
        // instead of hanging.
        if (pending.valid() && pending.wait_for(0s) != std::future_status::ready) {
            // Pushing a report completes the waiting Read, so wait() returns.
            system.fake.PushInput({0x06});
            pending.wait();
        }
    }
    void StartRead(size_t length = 8) {
        // The buffer is filled with 0xEE first, so bytes the read clears can be told apart from
        // bytes it never touched.
        buffer.assign(length, 0xEE);
        // Read blocks, so it runs on its own thread while the test thread pushes input or cancels.
        pending = std::async(std::launch::async, [this] { return reader->Read(buffer.data(), buffer.size()); });
    }
    std::optional<bool> Result() {
        // Five seconds without a result gives nullopt instead of hanging; get() can be called only
        // once per started read.
        if (pending.wait_for(5s) != std::future_status::ready) return std::nullopt;
        return pending.get();
    }

    Win32Hid system;
    std::unique_ptr<HidHandle> reader;
    Bytes buffer;
    std::future<bool> pending;
};

TEST_F(Win32HidReadTest, ReadsOneReportAndClearsTheRestOfTheBuffer) {
    // An 8-byte report with three nonzero bytes, read into a 256-byte buffer.
    system.fake.PushInput({0x06, 0xF5, 0x01, 0, 0, 0, 0, 0});
    StartRead(256);  // the link's input buffer
    EXPECT_EQ(Result(), std::optional<bool>(true));
    // Every byte past the report, once 0xEE, must now be zero.
    Bytes expected(256, 0);
    expected[0] = 0x06;
    expected[1] = 0xF5;
    expected[2] = 0x01;
    EXPECT_EQ(buffer, expected);

    // A buffer shorter than the report still reads: Windows gets room for the whole report.
    system.fake.PushInput({0x06, 0xF3, 0x80, 9, 9, 9, 9, 9});
    StartRead(3);
    EXPECT_EQ(Result(), std::optional<bool>(true));
    // Only the first three bytes are copied into the short buffer; the rest of the report is
    // dropped.
    EXPECT_EQ(buffer, (Bytes{0x06, 0xF3, 0x80}));
}

TEST_F(Win32HidReadTest, BlockedReadWakesForAReportOrForCancel) {
    StartRead();
    // Waits until the read is really pending, so the report reaches a blocked read and not one yet
    // to start.
    ASSERT_TRUE(system.fake.WaitForPendingRead());
    system.fake.PushInput({0x06, 0xF1, 0x80, 0, 0, 0, 0, 0});
    EXPECT_EQ(Result(), std::optional<bool>(true));
    EXPECT_EQ(buffer[1], 0xF1);

    StartRead();
    ASSERT_TRUE(system.fake.WaitForPendingRead());
    // Cancel ends the pending read with false, and the fake counts the cancellation once.
    reader->Cancel();
    EXPECT_EQ(Result(), std::optional<bool>(false));
    EXPECT_EQ(system.fake.Cancellations(), 1);
    // Cancelled stays cancelled, even with a report waiting.
    system.fake.PushInput({0x06, 0xF2, 0x01});
    // After a cancel the reader gives false even though a report is waiting.
    StartRead();
    EXPECT_EQ(Result(), std::optional<bool>(false));
}

TEST(Win32HidSystem, MissingFunctionsListNothing) {
    FakeWin32Hid fake(FakeWin32Hid::MouseAndKeyboard());
    Win32HidApi api = fake.Api();
    // Taking away this one function is enough to leave the whole system inert.
    api.hidP_GetCaps = nullptr;
    LogCapture log;
    Win32HidSystem hid(api);
    // The constructor logs the missing function by name.
    EXPECT_TRUE(LogCapture::Has("the system lacks HidP_GetCaps")) << testing::PrintToString(LogCapture::Lines());
    EXPECT_TRUE(hid.ListInterfaces().empty());
    EXPECT_FALSE(hid.QueryInterface(kWritePath).has_value());
    EXPECT_EQ(hid.Open(kWritePath, HidAccess::Write), nullptr);
    // Registration is skipped too, so the fake records none.
    hid.RegisterNotifications();
    EXPECT_TRUE(fake.Registrations().empty());
    DeviceLink link;
    EXPECT_FALSE(Discover(link, hid).found);
}

TEST(Win32HidSystem, MissingDllsListNothing) {
    LogCapture log;
    // Neither DLL exists, so all ten functions are missing and both failed loads are logged.
    const Win32HidApi api = LoadWin32HidApi(L"zrv-no-such-hid.dll", L"zrv-no-such-setupapi.dll");
    EXPECT_EQ(MissingHidFunctions(api).size(), 10u);
    EXPECT_TRUE(LogCapture::Has("cannot load zrv-no-such-hid.dll")) << testing::PrintToString(LogCapture::Lines());
    EXPECT_TRUE(LogCapture::Has("cannot load zrv-no-such-setupapi.dll")) << testing::PrintToString(LogCapture::Lines());
    Win32HidSystem hid(api);
    EXPECT_TRUE(hid.ListInterfaces().empty());
}

// Wine's hid.dll and SetupAPI answer, but no mouse of ours is among their devices.
TEST(Win32HidSystem, TheSystemsOwnDllsLoadAndListNoMouse) {
    LogCapture log;
    // Loads the system's own DLLs under their default names.
    const Win32HidApi api = LoadWin32HidApi();
    EXPECT_TRUE(MissingHidFunctions(api).empty()) << testing::PrintToString(MissingHidFunctions(api));
    Win32HidSystem hid(api);
    DeviceLink link;
    // No mouse is found, and an empty log shows the listing itself did not fail.
    EXPECT_FALSE(Discover(link, hid).found);
    // The listing itself worked: a failing SetupAPI or device would have been logged.
    EXPECT_TRUE(LogCapture::Lines().empty()) << testing::PrintToString(LogCapture::Lines());
}

// Notifications arrive on the notification window's thread while the test reads them on its own,
// so both sides lock the mutex; Seen returns a copy.
class NotificationLog {
public:
    void Add(const DeviceNotification& n) {
        std::lock_guard lock(mutex_);
        seen_.push_back(n);
    }
    std::vector<DeviceNotification> Seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    std::mutex mutex_;
    std::vector<DeviceNotification> seen_;
};

// WM_DEVICECHANGE as Windows sends it for a device interface of the class.
LRESULT SendInterfaceChange(HWND window, WPARAM event, const std::wstring& name) {
    // Room for the header up to dbcc_name, plus the name and its terminator. A name of n
    // characters adds (n + 1) * sizeof(wchar_t) bytes, and dbcc_size covers the whole block.
    std::vector<std::byte> storage(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (name.size() + 1) * sizeof(wchar_t));
    auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
    broadcast->dbcc_size = static_cast<DWORD>(storage.size());
    broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // The HID class GUID the fake uses.
    broadcast->dbcc_classguid = FakeWin32Hid::kHidClass;
    std::copy(name.begin(), name.end(), broadcast->dbcc_name);
    broadcast->dbcc_name[name.size()] = L'\0';
    // SendMessageW returns the window procedure's result, checked as TRUE by the callers.
    return SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(broadcast));
}

TEST(Win32HidSystem, ReportsInterfaceArrivalAndRemoval) {
    FakeWin32Hid fake(FakeWin32Hid::MouseAndKeyboard());
    NotificationLog log;
    HWND window = nullptr;
    {
        Win32HidSystem hid(fake.Api());
        hid.SetNotificationSink([&](const DeviceNotification& n) { log.Add(n); });
        hid.RegisterNotifications();
        // The second call must change nothing, leaving one registration.
        hid.RegisterNotifications();  // a second registration would double every notification
        const auto registrations = fake.Registrations();
        ASSERT_EQ(registrations.size(), 1u);
        window = hid.NotificationWindow();
        ASSERT_NE(window, nullptr);
        // The registration names the system's notification window, device interfaces of the HID
        // class, and delivery by window handle.
        EXPECT_EQ(registrations[0].window, window);
        EXPECT_EQ(registrations[0].deviceType, static_cast<DWORD>(DBT_DEVTYP_DEVICEINTERFACE));
        EXPECT_TRUE(registrations[0].classGuid == FakeWin32Hid::kHidClass);
        EXPECT_EQ(registrations[0].flags, static_cast<DWORD>(DEVICE_NOTIFY_WINDOW_HANDLE));

        // SendMessage returns once the window's thread has handled the message.
        EXPECT_EQ(SendInterfaceChange(window, DBT_DEVICEARRIVAL, WideFromUtf8(kWritePath)), TRUE);
        // A volume arrival carries only a header, of a different device type.
        DEV_BROADCAST_HDR volume{sizeof(DEV_BROADCAST_VOLUME), DBT_DEVTYP_VOLUME, 0};
        SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
        SendMessageW(window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
        // Windows may name the interface in other letter case than SetupAPI listed it.
        std::wstring upper = WideFromUtf8(kWritePath);
        CharUpperW(upper.data());
        EXPECT_EQ(SendInterfaceChange(window, DBT_DEVICEREMOVECOMPLETE, upper), TRUE);

        // The volume arrival and the node change add one notification between them, of kind Other.
        const auto seen = log.Seen();
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].kind, DeviceNotification::Kind::DeviceInterface);
        EXPECT_EQ(seen[0].event, DeviceNotification::Event::Arrival);
        EXPECT_EQ(seen[0].path, kWritePath);
        EXPECT_EQ(seen[1].kind, DeviceNotification::Kind::Other);
        EXPECT_EQ(seen[2].kind, DeviceNotification::Kind::DeviceInterface);
        EXPECT_EQ(seen[2].event, DeviceNotification::Event::Removal);
        // The path is passed on as received, upper case included.
        EXPECT_EQ(seen[2].path, Utf8FromWide(upper));

        // The device layer takes the removal for the mouse it opened.
        DeviceLink link;
        Discover(link, hid);
        // The upper-cased removal still matches the mouse the link opened; the Other notification
        // does not.
        EXPECT_TRUE(IsMouseNotification(link, seen[2]));
        EXPECT_FALSE(IsMouseNotification(link, seen[1]));
    }  // the destructor unregisters and ends the window's thread
    // Leaving the scope unregisters exactly once and destroys the window.
    EXPECT_EQ(fake.Unregistrations(), 1);
    EXPECT_FALSE(IsWindow(window));
}

TEST(Win32HidSystem, RegistersWithTheSystemsOwnFunctions) {
    // Registration through the system's own functions must also produce a notification window.
    Win32HidSystem hid(LoadWin32HidApi());
    hid.RegisterNotifications();
    EXPECT_NE(hid.NotificationWindow(), nullptr);
}

}  // namespace
}  // namespace zrv
