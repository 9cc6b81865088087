// The one owner of the mouse's two interfaces, their report lengths and the report buffers.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "core/product.h"
#include "ports/hid.h"

namespace zrv {

inline constexpr size_t kReportBufferSize = 256;

// A handle slot shared between threads. (libstdc++'s atomic<shared_ptr> does the same
// job but its internal lock is invisible to ThreadSanitizer.) Every store counts as a
// change, so a thread with no usable handle can sleep until the next one is stored.
class SharedHandle {
public:
    struct Seen {
        std::shared_ptr<HidHandle> handle;
        uint64_t version = 0;
    };

    std::shared_ptr<HidHandle> load() const {
        std::lock_guard lock(mutex_);
        return handle_;
    }
    // The handle with the count of stores so far, for WaitForChange.
    Seen Watch() const {
        std::lock_guard lock(mutex_);
        return {handle_, version_};
    }
    SharedHandle& operator=(std::shared_ptr<HidHandle> handle) {
        {
            std::lock_guard lock(mutex_);
            handle_ = std::move(handle);
            ++version_;
        }
        stored_.notify_all();
        return *this;
    }
    // Blocks until a handle is stored after Watch gave this version; false when stop is
    // requested first.
    bool WaitForChange(uint64_t version, const std::stop_token& stop) const {
        std::unique_lock lock(mutex_);
        return stored_.wait(lock, stop, [&] { return version_ != version; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable_any stored_;
    std::shared_ptr<HidHandle> handle_;
    uint64_t version_ = 0;
};

// The report lengths of one interface. The reader takes its length on every pass, also
// while no handle is open yet, so Discover's store must not race with that read.
struct ReportLengths {
    std::atomic<uint16_t> inputReportLength{0};
    std::atomic<uint16_t> featureReportLength{0};

    ReportLengths& operator=(const HidInterfaceInfo& info) {
        inputReportLength = info.inputReportLength;
        featureReportLength = info.featureReportLength;
        return *this;
    }
};

struct DeviceLink {
    // Stored by Discover on the window thread while the device threads already run;
    // the lengths are set before their handle is stored, so a thread that loads a
    // handle also sees its lengths.
    SharedHandle readHandle;   // usage page 0xFF00, usage 1
    SharedHandle writeHandle;  // usage page 0xFF01, usage 1
    ReportLengths readCaps;
    ReportLengths writeCaps;
    std::string devicePath;
    std::atomic<bool> connected{false};

    // Every feature report is composed here; bytes a command does not write keep what
    // the previous report left. featureMutex keeps one report whole between compose and send.
    std::mutex featureMutex;
    std::array<uint8_t, kReportBufferSize> featureReport{};
    std::array<uint8_t, kReportBufferSize> inputBuffer{};

    // Injection state of the key and button commands; used by the button-action thread only.
    std::array<uint8_t, 6> keySlots{};
    uint8_t buttonState = 0xFF;  // active low: bit 0 primary, 1 secondary, 2 middle
};

}  // namespace zrv
