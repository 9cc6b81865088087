/*
 * Tests HidrawSystem against a fake sysfs and device folder built in a temporary tree, each node
 * given its own uevent and report_descriptor files or none. The query tests check identifiers,
 * usages and report lengths, and which paths are refused. Open is checked to refuse nodes it
 * cannot describe or whose reports exceed the buffers, and to log why. A fixture swaps a node for
 * a FIFO so that blocking Read, Cancel, end of data and a failing feature report can be driven
 * from the test. The last test watches the device folder for arrival and removal and checks that
 * the watch ends with the object.
 */
#include "adapters/linux/linux_hidraw.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// Descriptors written to report_descriptor. The query test pairs them with results: kBootKeyboard
// gives page 0x01, usage 0x06 and input length 9; kMouseRead gives page 0xFF00 and input 8;
// kMouseWrite gives page 0xFF01 and feature 8.
const Bytes kBootKeyboard = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25,
                             0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x06,
                             0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0};
const Bytes kMouseRead = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x06, 0x09, 0x01, 0x15,
                          0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x07, 0x81, 0x02, 0xC0};
const Bytes kMouseWrite = {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x07, 0x09, 0x01, 0x15,
                           0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x07, 0xB1, 0x02, 0xC0};
// Feature report 7 of 299 bytes: 300 with the ID, more than the link's buffers hold.
const Bytes kMouseWriteTooLong = {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x07, 0x09,
                                  0x01, 0x75, 0x08, 0x96, 0x2B, 0x01, 0xB1, 0x02, 0xC0};

// Its HID_ID is expected to yield vendor 0x18F8 and product 0x1286 wherever it is used.
const std::string kMouseUevent = "DRIVER=hid-generic\nHID_ID=0003:000018F8:00001286\nHID_NAME=Mouse\n";

// One fake node; a nullopt field leaves that file unwritten, so the code under test finds it
// missing.
struct Node {
    std::string name;
    std::optional<std::string> uevent;
    std::optional<Bytes> descriptor;
};

// <root>/sys/class/hidraw/<name>/device/{uevent,report_descriptor} and <root>/dev/<name>.
struct FakeSystem {
    // sysfs and dev are built from tree, so they must stay declared after it: members are
    // initialised in declaration order.
    test::TempFolder tree{"zrv-hidraw"};
    std::string sysfs = tree.File("sys");
    std::string dev = tree.File("dev");

    // The class and device folders are made even for an empty node list, so the notification test
    // starts with both present and empty.
    explicit FakeSystem(const std::vector<Node>& nodes) {
        fs::create_directories(sysfs + "/class/hidraw");
        fs::create_directories(dev);
        for (const Node& node : nodes) {
            const std::string device = sysfs + "/class/hidraw/" + node.name + "/device/";
            fs::create_directories(device);
            if (node.uevent) std::ofstream(device + "uevent") << *node.uevent;
            if (node.descriptor)
                std::ofstream(device + "report_descriptor", std::ios::binary)
                    .write(reinterpret_cast<const char*>(node.descriptor->data()),
                           static_cast<std::streamsize>(node.descriptor->size()));
            // An empty regular file is enough for a node: Open on it is expected to succeed for
            // hidraw1 and hidraw2.
            std::ofstream(dev + "/" + node.name);
        }
    }
};

// A mix of describable and broken nodes; hidraw10 makes numeric order differ from plain string
// order.
std::vector<Node> TypicalNodes() {
    return {
        {"hidraw0", "HID_ID=0003:0000046D:0000C31C\n", kBootKeyboard},
        {"hidraw1", kMouseUevent, kMouseRead},
        {"hidraw2", kMouseUevent, kMouseWrite},
        {"hidraw3", "HID_ID=0003:000018F8\n", kMouseRead},                           // broken identifiers
        {"hidraw4", kMouseUevent, std::nullopt},                                     // no descriptor
        {"hidraw5", kMouseUevent, Bytes(kMouseRead.begin(), kMouseRead.end() - 3)},  // cut descriptor
        {"hidraw6", "HID_ID=0003:000118F8:00001286\n", kMouseRead},                  // vendor beyond 16 bits
        {"hidraw10", kMouseUevent, kMouseWriteTooLong},
    };
}

using test::LogCapture;

TEST(HidrawSystem, ListsNodesInNumericOrder) {
    FakeSystem system(TypicalNodes());
    // A directory whose name is not hidraw plus digits must be skipped by the listing.
    fs::create_directories(system.sysfs + "/class/hidraw/not-a-node");
    HidrawSystem hid(system.sysfs, system.dev);
    // hidraw10 comes last, where a string sort would put it right after hidraw1.
    const std::vector<std::string> expected = {system.dev + "/hidraw0", system.dev + "/hidraw1", system.dev + "/hidraw2",
                                               system.dev + "/hidraw3", system.dev + "/hidraw4", system.dev + "/hidraw5",
                                               system.dev + "/hidraw6", system.dev + "/hidraw10"};
    EXPECT_EQ(hid.ListInterfaces(), expected);
}

// With no sys folder at all the listing is empty rather than an error.
TEST(HidrawSystem, ListsNothingWithoutTheHidrawClass) {
    test::TempFolder tree{"zrv-hidraw"};
    HidrawSystem hid(tree.File("sys"), tree.File("dev"));
    EXPECT_TRUE(hid.ListInterfaces().empty());
}

TEST(HidrawSystem, QueriesIdentifiersUsagesAndLengths) {
    struct Case {
        std::string node;
        std::optional<HidInterfaceInfo> expected;  // vendor, product, page, usage, input, feature
    };
    // hidraw3 has two HID_ID fields instead of three, hidraw5 loses its last three descriptor
    // bytes, hidraw6 has a 17-bit vendor 0x118F8 and hidraw7 has no sysfs entry; each gives
    // nullopt. hidraw10 is still described, with its 300-byte feature report, even though Open
    // refuses it.
    const std::vector<Case> cases = {
        {"hidraw0", HidInterfaceInfo{0x046D, 0xC31C, 0x01, 0x06, 9, 0}},
        {"hidraw1", HidInterfaceInfo{0x18F8, 0x1286, 0xFF00, 0x01, 8, 0}},
        {"hidraw2", HidInterfaceInfo{0x18F8, 0x1286, 0xFF01, 0x01, 0, 8}},
        {"hidraw3", std::nullopt},
        {"hidraw4", std::nullopt},
        {"hidraw5", std::nullopt},
        {"hidraw6", std::nullopt},
        {"hidraw10", HidInterfaceInfo{0x18F8, 0x1286, 0xFF01, 0x01, 0, 300}},
        {"hidraw7", std::nullopt},  // not in sysfs
    };
    FakeSystem system(TypicalNodes());
    HidrawSystem hid(system.sysfs, system.dev);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const auto info = hid.QueryInterface(system.dev + "/" + c.node);
        // ASSERT rather than EXPECT, so that a mismatch stops this case before c.expected is
        // dereferenced.
        ASSERT_EQ(info.has_value(), c.expected.has_value());
        if (!info) continue;
        EXPECT_EQ(info->vendor, c.expected->vendor);
        EXPECT_EQ(info->product, c.expected->product);
        EXPECT_EQ(info->usagePage, c.expected->usagePage);
        EXPECT_EQ(info->usage, c.expected->usage);
        EXPECT_EQ(info->inputReportLength, c.expected->inputReportLength);
        EXPECT_EQ(info->featureReportLength, c.expected->featureReportLength);
    }
    // A path outside the device root or not naming a hidraw node is not an interface.
    EXPECT_FALSE(hid.QueryInterface(system.tree.File("hidraw1")).has_value());
    EXPECT_FALSE(hid.QueryInterface(system.dev + "/hidraw1x").has_value());
    EXPECT_FALSE(hid.QueryInterface(system.dev + "/hidraw").has_value());
    // Refused although it names the same file as dev/hidraw1.
    EXPECT_FALSE(hid.QueryInterface(system.dev + "/../dev/hidraw1").has_value());
}

TEST(HidrawSystem, OpensOnlyDescribedNodesThatFitTheBuffers) {
    FakeSystem system(TypicalNodes());
    HidrawSystem hid(system.sysfs, system.dev);
    EXPECT_NE(hid.Open(system.dev + "/hidraw1", HidAccess::Read), nullptr);
    EXPECT_NE(hid.Open(system.dev + "/hidraw2", HidAccess::Write), nullptr);
    EXPECT_EQ(hid.Open(system.dev + "/hidraw10", HidAccess::Write), nullptr);  // 300-byte feature report
    EXPECT_EQ(hid.Open(system.dev + "/hidraw3", HidAccess::Read), nullptr);    // cannot be described
    // The sysfs entry stays, so the descriptor can be read and only the open of the node itself
    // fails.
    fs::remove(system.dev + "/hidraw2");
    EXPECT_EQ(hid.Open(system.dev + "/hidraw2", HidAccess::Write), nullptr);  // node gone
}

// Report 7 with `count` data bytes after its ID, as an input (0x81) or feature (0xB1) report.
Bytes VendorReport(uint16_t count, uint8_t mainItem) {
    // Common prefix; the count and the main item chosen by the caller follow it.
    Bytes d = {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x07, 0x09, 0x01, 0x75, 0x08};
    // The count takes one byte when it fits, otherwise two, low byte first: 256 gives 0x00 then
    // 0x01.
    if (count <= 0xFF) {
        d.insert(d.end(), {0x95, static_cast<uint8_t>(count)});
    } else {
        d.insert(d.end(), {0x96, static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)});
    }
    d.insert(d.end(), {mainItem, 0x02, 0xC0});
    return d;
}

// The limit sits between 256 and 257 bytes with the ID: 255 data bytes plus the ID gives 256 and
// opens, 256 plus the ID gives 257 and is refused. The feature cases are opened for Read, so the
// size check covers feature reports whatever the access.
TEST(HidrawSystem, ReportsUpTo256BytesFitTheBuffers) {
    struct Case {
        const char* node;
        Bytes descriptor;
        uint16_t input;  // lengths with the report ID
        uint16_t feature;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"hidraw0", VendorReport(255, 0xB1), 0, 256, true},
        {"hidraw1", VendorReport(256, 0xB1), 0, 257, false},
        {"hidraw2", VendorReport(255, 0x81), 256, 0, true},
        {"hidraw3", VendorReport(256, 0x81), 257, 0, false},
    };
    std::vector<Node> nodes;
    for (const Case& c : cases) nodes.push_back({c.node, kMouseUevent, c.descriptor});
    FakeSystem system(nodes);
    HidrawSystem hid(system.sysfs, system.dev);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const std::string path = system.dev + "/" + c.node;
        const auto info = hid.QueryInterface(path);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->inputReportLength, c.input);
        EXPECT_EQ(info->featureReportLength, c.feature);
        EXPECT_EQ(hid.Open(path, HidAccess::Read) != nullptr, c.opens);
    }
}

// Each of the three refusals has its own message: an open that fails, a report too long for the
// buffers, and a descriptor that cannot be read.
TEST(HidrawSystem, LogsWhyANodeIsNotOpened) {
    FakeSystem system(TypicalNodes());
    HidrawSystem hid(system.sysfs, system.dev);
    LogCapture log;
    fs::remove(system.dev + "/hidraw2");
    EXPECT_EQ(hid.Open(system.dev + "/hidraw2", HidAccess::Write), nullptr);
    EXPECT_TRUE(LogCapture::Has("cannot open " + system.dev + "/hidraw2")) << testing::PrintToString(LogCapture::Lines());
    EXPECT_EQ(hid.Open(system.dev + "/hidraw10", HidAccess::Write), nullptr);
    EXPECT_TRUE(LogCapture::Has(system.dev + "/hidraw10 is not opened")) << testing::PrintToString(LogCapture::Lines());
    EXPECT_EQ(hid.Open(system.dev + "/hidraw4", HidAccess::Write), nullptr);  // no descriptor
    EXPECT_TRUE(LogCapture::Has("cannot read " + system.sysfs + "/class/hidraw/hidraw4/device/report_descriptor"))
        << testing::PrintToString(LogCapture::Lines());
}

// A FIFO stands in for the node: reads, short reports, the writer going away, Cancel.
class HidrawReadTest : public ::testing::Test {
protected:
    // The regular file is replaced by a FIFO. The writer is opened first because a read-only open
    // of a FIFO waits for a writer. Keeping the writer open also makes Read wait for data instead
    // of seeing end of file.
    void SetUp() override {
        const std::string fifo = system.dev + "/hidraw1";
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        writer.Reset(::open(fifo.c_str(), O_RDWR | O_CLOEXEC));  // does not wait for a reader
        ASSERT_TRUE(writer.Valid());
        handle = hid.Open(fifo, HidAccess::Read);
        ASSERT_NE(handle, nullptr);
    }
    // Closing the writer lets any Read still pending see end of file, so the future can finish.
    void TearDown() override { CloseWriter(); }
    void Send(const Bytes& report) {
        ASSERT_EQ(::write(writer.Get(), report.data(), report.size()), static_cast<ssize_t>(report.size()));
    }
    void StartRead() {
        // Read runs on its own thread so the test can watch it block; the future waits for that
        // thread when it is got or destroyed.
        pending = std::async(std::launch::async, [this] { return handle->Read(buffer.data(), buffer.size()); });
    }
    // What the Read returned, or nullopt when it was still waiting after limit; it is then ended
    // by taking the device away, so that a broken Read fails the test instead of hanging it.
    std::optional<bool> FinishRead(std::chrono::milliseconds limit) {
        // On timeout, closing the writer makes the blocked Read return, and get() then waits for
        // the thread before nullopt is returned.
        if (pending.wait_for(limit) == std::future_status::ready) return pending.get();
        CloseWriter();
        pending.get();
        return std::nullopt;
    }
    void CloseWriter() { writer.Reset(); }

    FakeSystem system{{{"hidraw1", kMouseUevent, kMouseRead}}};
    HidrawSystem hid{system.sysfs, system.dev};
    UniqueFd writer;
    std::unique_ptr<HidHandle> handle;
    // 0xEE filling shows which bytes Read overwrote or cleared.
    Bytes buffer = Bytes(8, 0xEE);
    std::future<bool> pending;  // TearDown closes the writer before this waits for the Read
};

TEST_F(HidrawReadTest, ReadsOneReportAndClearsTheRestOfTheBuffer) {
    // Three bytes into an eight-byte buffer: bytes 3 to 7 must go from 0xEE to zero.
    Send({0x06, 0xF5, 0x01});
    StartRead();
    EXPECT_EQ(FinishRead(5s), std::optional<bool>(true));
    EXPECT_EQ(buffer, (Bytes{0x06, 0xF5, 0x01, 0, 0, 0, 0, 0}));
}

TEST_F(HidrawReadTest, BlockedReadWakesForAReportOrForCancel) {
    StartRead();
    // A timeout after 100 ms shows the Read is waiting, not returning at once with nothing.
    EXPECT_EQ(pending.wait_for(100ms), std::future_status::timeout);
    Send({0x06, 0xF1, 0x80, 0, 0, 0, 0, 0});
    EXPECT_EQ(FinishRead(5s), std::optional<bool>(true));
    EXPECT_EQ(buffer[1], 0xF1);

    StartRead();
    EXPECT_EQ(pending.wait_for(100ms), std::future_status::timeout);
    // Cancel must end the Read that is already blocked, which then returns false.
    handle->Cancel();
    EXPECT_EQ(FinishRead(5s), std::optional<bool>(false));
    // Cancelled stays cancelled, even with a report waiting.
    Send({0x06, 0xF2, 0x01});
    StartRead();
    EXPECT_EQ(FinishRead(5s), std::optional<bool>(false));
}

// A FIFO has no HIDIOCSFEATURE: the failure is reported and logged.
TEST_F(HidrawReadTest, FailedFeatureReportIsLogged) {
    // The capture starts after the fixture opened the node, so only the SetFeature failure is
    // counted.
    LogCapture log;
    const Bytes report = {0x07, 0x20, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(handle->SetFeature(report.data(), report.size()));
    ASSERT_EQ(LogCapture::Lines().size(), 1u);
    // The message takes the report ID from the first byte (7) and the length from the size passed
    // (8).
    EXPECT_NE(LogCapture::Lines()[0].find("feature report 7 (8 bytes) to " + system.dev + "/hidraw1 failed"), std::string::npos)
        << LogCapture::Lines()[0];
}

TEST_F(HidrawReadTest, ReadFailsWhenTheDeviceGoesAway) {
    StartRead();
    EXPECT_EQ(pending.wait_for(100ms), std::future_status::timeout);
    // With the only writer gone the FIFO reaches end of file, and Read must return false rather
    // than wait.
    CloseWriter();
    ASSERT_EQ(pending.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(pending.get());
}

// Collects notifications from the watcher's thread; the mutex guards seen_ and the condition
// variable wakes WaitFor.
class NotificationLog {
public:
    void Add(const DeviceNotification& n) {
        std::lock_guard lock(mutex_);
        seen_.push_back(n);
        changed_.notify_all();
    }
    // The notifications once there are count of them, or what there is after five seconds.
    std::vector<DeviceNotification> WaitFor(size_t count) {
        std::unique_lock lock(mutex_);
        // The predicate guards against spurious wakeups; on timeout the short list is returned, so
        // callers check its size.
        changed_.wait_for(lock, 5s, [&] { return seen_.size() >= count; });
        return seen_;
    }

    size_t Count() {
        std::lock_guard lock(mutex_);
        return seen_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<DeviceNotification> seen_;
};

// Only hidraw names in the device folder are reported: a file event3 and a folder hidraw-by-id
// give nothing. Registering twice must not double the notifications, and once the object is
// destroyed a new node brings none.
TEST(HidrawSystem, ReportsNodeArrivalAndRemoval) {
    FakeSystem system({});
    NotificationLog log;
    {
        HidrawSystem hid(system.sysfs, system.dev);
        hid.SetNotificationSink([&](const DeviceNotification& n) { log.Add(n); });
        hid.RegisterNotifications();
        hid.RegisterNotifications();  // a second watch would double every notification

        const std::string node = system.dev + "/hidraw7";
        std::ofstream(system.dev + "/event3");  // not a hidraw node: no notification
        std::ofstream{node};
        // event3 was made before hidraw7, so had it been reported it would be seen[0] and the path
        // check below would fail.
        ASSERT_EQ(log.WaitFor(1).size(), 1u);
        fs::create_directory(system.dev + "/hidraw-by-id");
        fs::remove(node);
        const auto seen = log.WaitFor(2);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].kind, DeviceNotification::Kind::DeviceInterface);
        EXPECT_EQ(seen[0].event, DeviceNotification::Event::Arrival);
        EXPECT_EQ(seen[0].path, node);
        EXPECT_EQ(seen[1].kind, DeviceNotification::Kind::DeviceInterface);
        EXPECT_EQ(seen[1].event, DeviceNotification::Event::Removal);
        EXPECT_EQ(seen[1].path, node);
    }  // the destructor stops the watcher
    std::ofstream(system.dev + "/hidraw8");
    // Waiting 50 ms gives a watcher that was not stopped time to report hidraw8.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(log.Count(), 2u);
}

}  // namespace
}  // namespace zrv
