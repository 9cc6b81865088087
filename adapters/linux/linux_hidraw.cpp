/*
 * Exposes Linux hidraw devices through the HID port. ListInterfaces turns the hidrawN entries
 * under sysfs into device node paths. QueryInterface reads the vendor and product from the node's
 * uevent file and the report sizes from its report descriptor. Open runs that query again and
 * refuses oversized reports before it opens the node. The HidrawHandle it returns pairs the node
 * with an eventfd, so Cancel can wake a blocked Read. RegisterNotifications starts one watcher
 * thread that turns inotify events on devRoot into arrival and removal notifications. The
 * destructor signals stopFd_ and then joins that thread.
 */
#include "adapters/linux/linux_hidraw.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "adapters/linux/hid_descriptor.h"
#include "ports/log.h"

namespace zrv {
namespace {

constexpr std::string_view kNodePrefix = "hidraw";
constexpr size_t kMaxDescriptorSize = 4096;  // HID_MAX_DESCRIPTOR_SIZE
// A uevent file is a few short KEY=value lines, so this limit only stops a runaway or unexpected
// file from being read into memory.
constexpr size_t kMaxUeventSize = size_t{64} * 1024;

// N of a node name "hidrawN"; nullopt for any other name.
std::optional<unsigned> NodeNumber(std::string_view name) {
    // The size check rejects the bare name "hidraw", which has no number after the prefix.
    if (name.size() <= kNodePrefix.size() || name.substr(0, kNodePrefix.size()) != kNodePrefix) return std::nullopt;
    const std::string_view digits = name.substr(kNodePrefix.size());
    // At most 9 digits always fit in an unsigned (999999999 is below 2^32), so from_chars cannot
    // overflow. Signs and letters are rejected here, so "hidraw12" gives 12 while "hidraw-1" and
    // "hidraw1a" give nullopt.
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    unsigned number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// The whole file, or nullopt (logged) when it cannot be read or is longer than limit.
std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) {
        LogWarning(LogArea::Device, "cannot read " + path + ": " + ErrnoText(errno));
        return std::nullopt;
    }
    std::string content;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            LogWarning(LogArea::Device, "cannot read " + path + ": " + ErrnoText(errno));
            return std::nullopt;
        }
        // The limit is checked before end of file is handled. A file of exactly limit bytes
        // passes, because its final zero-length read adds nothing, but one more byte fails.
        if (content.size() + static_cast<size_t>(n) > limit) {
            LogWarning(LogArea::Device, path + " is longer than " + std::to_string(limit) + " bytes");
            return std::nullopt;
        }
        if (n == 0) break;
        content.append(chunk, static_cast<size_t>(n));
    }
    return content;
}

std::optional<uint32_t> ParseHex(std::string_view text) {
    // Eight hex digits always fit in uint32_t. from_chars takes no sign or "0x" prefix, so "0x12"
    // stops after the "0" and fails the end check below.
    if (text.empty() || text.size() > 8) return std::nullopt;
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct HidId {
    uint16_t vendor = 0;
    uint16_t product = 0;
};

// HID_ID=BBBB:VVVVVVVV:PPPPPPPP (bus, vendor, product in hex) from a uevent file.
std::optional<HidId> ParseUeventHidId(std::string_view uevent) {
    constexpr std::string_view kKey = "HID_ID=";
    while (!uevent.empty()) {
        const size_t eol = uevent.find('\n');
        const std::string_view line = uevent.substr(0, eol);
        // A last line without a newline is still examined, and the view then becomes empty, which
        // ends the loop.
        uevent = eol == std::string_view::npos ? std::string_view{} : uevent.substr(eol + 1);
        if (line.substr(0, kKey.size()) != kKey) continue;
        const std::string_view value = line.substr(kKey.size());
        const size_t c1 = value.find(':');
        // The second colon is searched for only after the first, so one missing colon falls
        // through to the nullopt below.
        const size_t c2 = c1 == std::string_view::npos ? c1 : value.find(':', c1 + 1);
        if (c2 == std::string_view::npos) return std::nullopt;
        const auto bus = ParseHex(value.substr(0, c1));
        const auto vendor = ParseHex(value.substr(c1 + 1, c2 - c1 - 1));
        const auto product = ParseHex(value.substr(c2 + 1));
        // For example, HID_ID=0003:00001234:00005678 gives bus 3, vendor 0x1234 and product
        // 0x5678. The bus is parsed only to validate it, and a vendor or product above 16 bits
        // makes the whole line fail.
        if (!bus || !vendor || !product || *vendor > 0xFFFF || *product > 0xFFFF) return std::nullopt;
        return HidId{static_cast<uint16_t>(*vendor), static_cast<uint16_t>(*product)};
    }
    return std::nullopt;
}

// Owns the open node and its cancel eventfd; Read blocks in poll on both descriptors, so a Cancel
// from another thread wakes it.
class HidrawHandle : public HidHandle {
public:
    HidrawHandle(std::string path, UniqueFd fd, UniqueFd cancelFd)
        : path_(std::move(path)), fd_(std::move(fd)), cancelFd_(std::move(cancelFd)) {}

    bool SetFeature(const uint8_t* data, size_t length) override {
        // HIDIOCSFEATURE encodes the length in the ioctl number's size field, so a length above
        // _IOC_SIZEMASK could not be expressed. The first byte is the report number, which the log
        // line names.
        if (length == 0 || length > _IOC_SIZEMASK) return false;
        // The request is read-write: the driver (or a FUSE server) may write back into it.
        std::vector<uint8_t> report(data, data + length);
        int result;
        do {
            result = ::ioctl(fd_.Get(), HIDIOCSFEATURE(length), report.data());
        } while (result < 0 && errno == EINTR);
        if (result < 0) {
            LogWarning(LogArea::Device, "feature report " + std::to_string(data[0]) + " (" + std::to_string(length) +
                                            " bytes) to " + path_ + " failed: " + ErrnoText(errno));
            return false;
        }
        return true;
    }

    bool Read(uint8_t* buffer, size_t length) override {
        for (;;) {
            // An infinite timeout means the call returns only on data, on cancel, on device loss
            // or on a poll error other than EINTR.
            pollfd fds[2] = {{fd_.Get(), POLLIN, 0}, {cancelFd_.Get(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            // Cancel is checked before the data, so a pending report is not returned once Cancel
            // has been called.
            if (fds[1].revents != 0) return false;
            if ((fds[0].revents & POLLIN) == 0) return false;  // POLLERR/POLLHUP: the device is gone
            // On hidraw each read returns at most one report. If the report is longer than the
            // buffer, the excess is lost rather than kept for the next read.
            const ssize_t n = ::read(fd_.Get(), buffer, length);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) return false;
            // A short report leaves no bytes of an earlier one behind.
            std::memset(buffer + n, 0, length - static_cast<size_t>(n));
            return true;
        }
    }

    // The eventfd stays signalled, so every later Read fails at once too.
    void Cancel() override {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(cancelFd_.Get(), &one, sizeof one);
    }

private:
    std::string path_;
    UniqueFd fd_;
    UniqueFd cancelFd_;
};

}  // namespace

HidrawSystem::HidrawSystem(std::string sysfsRoot, std::string devRoot)
    : sysfsRoot_(std::move(sysfsRoot)), devRoot_(std::move(devRoot)) {}

// watcher_ is joinable only if RegisterNotifications started it, and by then stopFd_ was valid.
// Signalling it makes the thread's poll return so the join cannot hang.
HidrawSystem::~HidrawSystem() {
    if (watcher_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(stopFd_.Get(), &one, sizeof one);
        watcher_.join();
    }
}

std::vector<std::string> HidrawSystem::ListInterfaces() {
    std::vector<unsigned> numbers;
    std::error_code ec;
    // An iteration error ends the listing quietly, returning the nodes found so far.
    for (std::filesystem::directory_iterator it(sysfsRoot_ + "/class/hidraw", ec), end; !ec && it != end; it.increment(ec)) {
        if (const auto number = NodeNumber(it->path().filename().string())) numbers.push_back(*number);
    }
    // Sorting the numbers rather than the names gives hidraw2 before hidraw10.
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::string> paths;
    paths.reserve(numbers.size());
    for (unsigned number : numbers) paths.push_back(devRoot_ + "/hidraw" + std::to_string(number));
    return paths;
}

std::optional<HidInterfaceInfo> HidrawSystem::QueryInterface(const std::string& path) {
    const std::string prefix = devRoot_ + "/";
    // Only a direct child of devRoot is accepted. "/dev/hidraw3" yields the name "hidraw3", while
    // "/dev/sub/hidraw3" yields "sub/hidraw3", which NodeNumber rejects.
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string name = path.substr(prefix.size());
    if (!NodeNumber(name)) return std::nullopt;

    // The device link under the class entry leads to the HID device, whose uevent and
    // report_descriptor files are read next.
    const std::string device = sysfsRoot_ + "/class/hidraw/" + name + "/device/";
    const auto uevent = ReadSmallFile(device + "uevent", kMaxUeventSize);
    if (!uevent) return std::nullopt;
    const auto id = ParseUeventHidId(*uevent);
    if (!id) return std::nullopt;
    const auto descriptor = ReadSmallFile(device + "report_descriptor", kMaxDescriptorSize);
    if (!descriptor) return std::nullopt;
    // The descriptor's bytes are parsed in place; a descriptor the parser rejects makes the whole
    // interface unusable here.
    const auto caps =
        ParseHidReportDescriptor(std::span(reinterpret_cast<const uint8_t*>(descriptor->data()), descriptor->size()));
    if (!caps) return std::nullopt;

    HidInterfaceInfo info;
    info.vendor = id->vendor;
    info.product = id->product;
    info.usagePage = caps->usagePage;
    info.usage = caps->usage;
    info.inputReportLength = caps->inputReportLength;
    info.featureReportLength = caps->featureReportLength;
    return info;
}

std::unique_ptr<HidHandle> HidrawSystem::Open(const std::string& path, HidAccess access) {
    const auto info = QueryInterface(path);
    if (!info) return nullptr;
    // The lengths are checked before the node is opened, so a refused device is never opened at
    // all.
    if (info->inputReportLength > kHidrawMaxReportLength || info->featureReportLength > kHidrawMaxReportLength) {
        LogWarning(LogArea::Device,
                   path + " is not opened: its reports are longer than " + std::to_string(kHidrawMaxReportLength) + " bytes");
        return nullptr;
    }
    // HIDIOCSFEATURE does not look at the open mode, so write access alone is enough to send.
    const int flags = (access == HidAccess::Read ? O_RDONLY : O_WRONLY) | O_CLOEXEC;
    UniqueFd fd(::open(path.c_str(), flags));
    if (!fd.Valid()) {
        LogWarning(LogArea::Device, "cannot open " + path + ": " + ErrnoText(errno));
        return nullptr;
    }
    // Nothing ever reads this eventfd, so once Cancel writes to it, it stays readable. It is
    // non-blocking so that Cancel's write cannot block.
    UniqueFd cancelFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!cancelFd.Valid()) {
        LogWarning(LogArea::Device, "cannot create an eventfd for " + path + ": " + ErrnoText(errno));
        return nullptr;
    }
    return std::make_unique<HidrawHandle>(path, std::move(fd), std::move(cancelFd));
}

void HidrawSystem::RegisterNotifications() {
    std::lock_guard lock(watchMutex_);
    // The mutex and the joinable check make a second call do nothing, so two watcher threads never
    // start.
    if (watcher_.joinable()) return;
    // IN_NONBLOCK lets a read with nothing pending return EAGAIN, which the loop retries, instead
    // of blocking past a stop request.
    UniqueFd inotifyFd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!inotifyFd.Valid() ||
        ::inotify_add_watch(inotifyFd.Get(), devRoot_.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM) < 0) {
        LogWarning(LogArea::Device, "cannot watch " + devRoot_ + " for the mouse leaving: " + ErrnoText(errno));
        return;
    }
    // stopFd_ is kept if an earlier call created it before a later step failed.
    if (!stopFd_.Valid()) stopFd_.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopFd_.Valid()) {
        LogWarning(LogArea::Device, "cannot create an eventfd for the watcher: " + ErrnoText(errno));
        return;
    }
    // The thread takes ownership of the inotify descriptor, so it closes when WatchLoop returns.
    watcher_ = std::thread(&HidrawSystem::WatchLoop, this, std::move(inotifyFd));
}

void HidrawSystem::WatchLoop(UniqueFd inotifyFd) {
    // The alignment lets the records be read in place as inotify_event structures.
    alignas(inotify_event) char buffer[4096];
    bool watching = true;
    while (watching) {
        pollfd fds[2] = {{inotifyFd.Get(), POLLIN, 0}, {stopFd_.Get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // The stop signal, or an error or hangup on the inotify descriptor, ends the watcher.
        if (fds[1].revents != 0 || (fds[0].revents & POLLIN) == 0) break;
        const ssize_t n = ::read(inotifyFd.Get(), buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        // Each record is a fixed header followed by len bytes of padded name; the loop steps from
        // record to record until less than a header remains.
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED) watching = false;  // devRoot itself went away
            // Only hidrawN names are reported; other nodes created in devRoot are skipped.
            if (event->len == 0 || !NodeNumber(event->name)) continue;
            DeviceNotification notification;
            notification.kind = DeviceNotification::Kind::DeviceInterface;
            // IN_CREATE and IN_MOVED_TO count as arrivals. Every other event that reaches this
            // line, such as IN_DELETE or IN_MOVED_FROM, counts as a removal.
            notification.event = (event->mask & (IN_CREATE | IN_MOVED_TO)) ? DeviceNotification::Event::Arrival
                                                                           : DeviceNotification::Event::Removal;
            notification.path = devRoot_ + "/" + event->name;
            if (sink_) sink_(notification);
        }
    }
}

}  // namespace zrv
