/*
 * Implements an in-memory HID system for tests. Interfaces come from the constructor, and Open
 * hands out Handles that share the system's mutex and condition variable. SetFeature appends to
 * the report list and wakes waiters. Read blocks until PushInput queues a report, the handle is
 * cancelled or Unplug runs. One condition variable serves readers and WaitForReports alike, so
 * every change notifies all waiters.
 */
#include "sim/recording_hid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/product.h"

namespace zrv {

class RecordingHidSystem::Handle : public HidHandle {
public:
    Handle(RecordingHidSystem& system, std::string path) : system_(system), path_(std::move(path)) {}

    bool SetFeature(const uint8_t* data, size_t length) override {
        std::lock_guard lock(system_.mutex_);
        // The bytes are copied with the handle's path and the send time.
        system_.reports_.push_back({path_, {data, data + length}, std::chrono::steady_clock::now()});
        if (system_.observer_) system_.observer_("FEATURE " + Hex(system_.reports_.back().bytes));
        system_.changed_.notify_all();
        // The report is recorded even after an unplug; only the false return tells the caller it
        // failed.
        return !system_.unplugged_;
    }

    bool Read(uint8_t* buffer, size_t length) override {
        std::unique_lock lock(system_.mutex_);
        system_.changed_.wait(lock, [&] { return cancelled_ || system_.unplugged_ || !system_.input_.empty(); });
        // Cancel and unplug are checked before the queue, so a cancelled handle fails even while
        // input is waiting.
        if (cancelled_ || system_.unplugged_) return false;
        // The queue is shared by all handles: whichever Read wakes first takes the report.
        auto report = std::move(system_.input_.front());
        system_.input_.pop_front();
        // Zero-fill, then copy at most length bytes: a 5-byte report in an 8-byte buffer leaves
        // bytes 5 to 7 zero, and a 10-byte report is cut to 8.
        std::memset(buffer, 0, length);
        std::memcpy(buffer, report.data(), std::min(length, report.size()));
        return true;
    }

    void Cancel() override {
        std::lock_guard lock(system_.mutex_);
        cancelled_ = true;
        system_.changed_.notify_all();
    }

private:
    RecordingHidSystem& system_;
    std::string path_;
    bool cancelled_ = false;
};

RecordingHidSystem::RecordingHidSystem(std::vector<Interface> interfaces) : interfaces_(std::move(interfaces)) {}

std::vector<RecordingHidSystem::Interface> RecordingHidSystem::MouseInterfaces(uint16_t inputLength, uint16_t featureLength) {
    // The first entry has other vendor and product identifiers, so Unplug keeps it; the second has
    // only an input length, the third only a feature length.
    return {
        {"/dev/hidraw0", HidInterfaceInfo{0x046D, 0xC31C, 0x0001, 0x0006, 9, 0}, true},
        {"/dev/hidraw1", HidInterfaceInfo{kVendorId, kProductId, 0xFF00, 0x0001, inputLength, 0}, true},
        {"/dev/hidraw2", HidInterfaceInfo{kVendorId, kProductId, 0xFF01, 0x0001, 0, featureLength}, true},
    };
}

std::vector<std::string> RecordingHidSystem::ListInterfaces() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const auto& i : interfaces_) paths.push_back(i.path);
    return paths;
}

std::optional<HidInterfaceInfo> RecordingHidSystem::QueryInterface(const std::string& path) {
    std::lock_guard lock(mutex_);
    for (const auto& i : interfaces_)
        if (i.path == path) return i.info;
    return std::nullopt;
}

std::unique_ptr<HidHandle> RecordingHidSystem::Open(const std::string& path, HidAccess access) {
    std::lock_guard lock(mutex_);
    for (const auto& i : interfaces_) {
        // An unopenable interface fails like an unknown path, with nullptr; each success is
        // appended to opened.
        if (i.path != path || !i.openable) continue;
        opened.emplace_back(path, access);
        return std::make_unique<Handle>(*this, path);
    }
    return nullptr;
}

void RecordingHidSystem::PushInput(std::vector<uint8_t> report) {
    std::lock_guard lock(mutex_);
    input_.push_back(std::move(report));
    changed_.notify_all();
}

void RecordingHidSystem::Unplug() {
    std::vector<std::string> removed;
    {
        std::lock_guard lock(mutex_);
        // A second Unplug returns here, so removals are notified only once.
        if (unplugged_) return;
        unplugged_ = true;
        // An interface whose query fails has no info and never counts as the mouse.
        const auto isMouse = [](const Interface& i) {
            return i.info && i.info->vendor == kVendorId && i.info->product == kProductId;
        };
        for (const auto& i : interfaces_)
            if (isMouse(i)) removed.push_back(i.path);
        std::erase_if(interfaces_, isMouse);
        changed_.notify_all();
    }
    // The sink runs after the lock is released, so it may call back into methods that lock the
    // mutex.
    if (!sink_) return;
    for (const auto& path : removed)
        sink_(DeviceNotification{DeviceNotification::Kind::DeviceInterface, DeviceNotification::Event::Removal, path});
}

std::vector<RecordingHidSystem::Report> RecordingHidSystem::Reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

// Each byte becomes two upper-case digits, separated by blanks: {0x07, 0x10} gives "07 10", and an
// empty vector gives an empty string.
std::string RecordingHidSystem::Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    char byte[4];
    for (uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, "%02X", b);
        if (!text.empty()) text += ' ';
        text += byte;
    }
    return text;
}

std::vector<std::string> RecordingHidSystem::ReportLines() const {
    std::vector<std::string> lines;
    // Reports returns a copy taken under the lock, so formatting runs without holding the mutex.
    for (const auto& r : Reports()) lines.push_back(Hex(r.bytes));
    return lines;
}

bool RecordingHidSystem::WaitForReports(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // wait_for with a predicate returns the predicate's last value, so it returns true if the
    // count was reached just as the time ran out.
    return changed_.wait_for(lock, timeout, [&] { return reports_.size() >= n; });
}

}  // namespace zrv
