/*
 * Gives the program its HID devices on Windows through the Win32HidApi table. ListInterfaces lists
 * the present HID interface paths through SetupAPI, and QueryInterface and Open read a device's
 * ids and report sizes. Open also hands back a Win32HidHandle that owns the device handle for
 * feature writes and overlapped reads. RegisterNotifications starts a watcher thread owning a
 * message-only window registered for HID arrivals and removals, and its window procedure turns
 * these into DeviceNotification values for sink_ on that thread; the destructor posts kStopMessage
 * to end that thread and joins it. When a listing or opening function is missing, the constructor
 * marks the system unusable and every entry returns empty or null.
 */
#include "adapters/win32/win32_hid_system.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <utility>

#include "adapters/win32/wide_text.h"
#include "ports/log.h"

namespace zrv {
namespace {

// A fixed class name for the notification window; a later watcher in the same process finds it
// already registered and reuses it.
constexpr wchar_t kWindowClass[] = L"ZRV_Vantix.HidNotifications";
// Posted to the notification window to end its message loop; it lies in the WM_APP range, so no
// system message shares it.
constexpr UINT kStopMessage = WM_APP + 1;
// SetupAPI has no gaps in its indices; this only bounds a list that keeps failing.
constexpr DWORD kMaxInterfaceIndex = 4096;

// Null means CreateEventW failed; such an event is skipped rather than closed.
void CloseEvent(HANDLE event) {
    if (event) ::CloseHandle(event);
}

// The device handle and what HidP_GetCaps says of its reports.
class Win32HidHandle : public HidHandle {
public:
    // Takes ownership of device, which the destructor closes, also when Open drops the handle
    // because Ready is false. Both events are manual-reset and start unset.
    Win32HidHandle(const Win32HidApi& api, std::string path, HANDLE device, const HidInterfaceInfo& info)
        : api_(api),
          path_(std::move(path)),
          device_(device),
          inputLength_(info.inputReportLength),
          featureLength_(info.featureReportLength),
          readEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          cancelEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Win32HidHandle() override {
        api_.closeHandle(device_);
        CloseEvent(readEvent_);
        CloseEvent(cancelEvent_);
    }
    Win32HidHandle(const Win32HidHandle&) = delete;
    Win32HidHandle& operator=(const Win32HidHandle&) = delete;

    // False when either event could not be created; Open then drops the handle.
    bool Ready() const { return readEvent_ && cancelEvent_; }

    // Windows wants exactly the feature length: it fails a shorter buffer and cuts a longer
    // one without a word, so the short one is padded and the long one refused here.
    bool SetFeature(const uint8_t* data, size_t length) override {
        // Names the report by its first byte, the report id, for the log lines; an empty report
        // shows 0.
        const std::string what =
            "feature report " + std::to_string(length ? data[0] : 0) + " (" + std::to_string(length) + " bytes) to " + path_;
        if (length == 0 || length > featureLength_) {
            LogWarning(LogArea::Device, what + " is refused: the interface takes " + std::to_string(featureLength_) + " bytes");
            return false;
        }
        // Example: featureLength_ 9 and length 3 give a 9-byte buffer whose bytes 3 to 8 are zero.
        std::vector<uint8_t> report(featureLength_, 0);
        std::memcpy(report.data(), data, length);
        if (!api_.hidD_SetFeature(device_, report.data(), static_cast<ULONG>(report.size()))) {
            LogWarning(LogArea::Device, what + " failed: " + SystemMessage(GetLastError()));
            return false;
        }
        return true;
    }

    bool Read(uint8_t* buffer, size_t length) override {
        // An interface with no input reports, or a Cancel already made, ends the call before any
        // I/O starts.
        if (inputLength_ == 0 || WaitForSingleObject(cancelEvent_, 0) == WAIT_OBJECT_0) return false;
        // ReadFile wants room for the longest input report, whatever the caller's buffer holds.
        std::vector<uint8_t> report(inputLength_, 0);
        OVERLAPPED overlapped{};
        // ReadFile resets this manual-reset event when the read begins, so a set state left over
        // from an earlier read cannot pass for completion.
        overlapped.hEvent = readEvent_;
        if (!api_.readFile(device_, report.data(), static_cast<DWORD>(report.size()), nullptr, &overlapped) &&
            GetLastError() != ERROR_IO_PENDING) {
            LogDebug(LogArea::Device, "reading " + path_ + " failed: " + SystemMessage(GetLastError()));
            return false;
        }
        // The cancel event first, so that it wins when both are set.
        const HANDLE events[2] = {cancelEvent_, readEvent_};
        // Any result other than the read event, meaning a cancel or a failed wait, abandons the
        // read; CancelIoEx asks for it to stop.
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
            api_.cancelIoEx(device_, &overlapped);
            DWORD ignored = 0;
            // The read must be over before its buffer and OVERLAPPED go.
            api_.getOverlappedResult(device_, &overlapped, &ignored, TRUE);
            return false;
        }
        DWORD received = 0;
        // A read that ended with no data counts as a failure and leaves the caller's buffer
        // untouched.
        if (!api_.getOverlappedResult(device_, &overlapped, &received, TRUE) || received == 0) return false;
        // Example: a 65-byte report into a 64-byte buffer gives 64 bytes; a 10-byte report gives
        // 10 bytes followed by 54 zeros.
        const size_t copied = std::min<size_t>(received, length);
        std::memcpy(buffer, report.data(), copied);
        // A short report leaves no bytes of an earlier one behind.
        std::memset(buffer + copied, 0, length - copied);
        return true;
    }

    // The event stays set, so every later Read fails at once too.
    void Cancel() override { SetEvent(cancelEvent_); }

private:
    // Held by value, so the handle does not depend on the lifetime of the table it was given.
    Win32HidApi api_;
    std::string path_;
    HANDLE device_;
    size_t inputLength_;
    size_t featureLength_;
    HANDLE readEvent_;
    HANDLE cancelEvent_;
};

// A device handle closed through the table on every way out.
class DeviceHandle {
public:
    // Holds the table by reference, so it must not outlive it; it is used only within a single
    // call.
    DeviceHandle(const Win32HidApi& api, HANDLE handle) : api_(api), handle_(handle) {}
    ~DeviceHandle() {
        if (Valid()) api_.closeHandle(handle_);
    }
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;
    // Null and INVALID_HANDLE_VALUE both count as no handle, so neither is passed to closeHandle.
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE Get() const { return handle_; }
    // Gives up ownership, so the destructor closes nothing; whoever takes the handle must close
    // it.
    HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

private:
    const Win32HidApi& api_;
    HANDLE handle_;
};

HANDLE OpenDevice(const Win32HidApi& api, const std::string& path, DWORD access, DWORD flags) {
    return api.createFileW(WideFromUtf8(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags,
                           nullptr);
}

// Reads the vendor and product ids, then the top-level usage and the longest input and feature
// report lengths from the preparsed descriptor. Any failure is logged and gives nullopt.
std::optional<HidInterfaceInfo> Describe(const Win32HidApi& api, const std::string& path, HANDLE device) {
    HIDD_ATTRIBUTES attributes{};
    // HidD_GetAttributes expects Size to be set to the structure's size before the call.
    attributes.Size = sizeof attributes;
    if (!api.hidD_GetAttributes(device, &attributes)) {
        LogWarning(LogArea::Device, "cannot read the identifiers of " + path + ": " + SystemMessage(GetLastError()));
        return std::nullopt;
    }
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!api.hidD_GetPreparsedData(device, &preparsed)) {
        LogWarning(LogArea::Device, "cannot read the report descriptor of " + path + ": " + SystemMessage(GetLastError()));
        return std::nullopt;
    }
    HIDP_CAPS caps{};
    const NTSTATUS status = api.hidP_GetCaps(preparsed, &caps);
    // Freed before the status is checked, so it is freed on both paths.
    api.hidD_FreePreparsedData(preparsed);
    if (status != HIDP_STATUS_SUCCESS) {
        LogWarning(LogArea::Device, "cannot read the capabilities of " + path);
        return std::nullopt;
    }
    HidInterfaceInfo info;
    info.vendor = attributes.VendorID;
    info.product = attributes.ProductID;
    info.usagePage = caps.UsagePage;
    info.usage = caps.Usage;
    info.inputReportLength = caps.InputReportByteLength;
    info.featureReportLength = caps.FeatureReportByteLength;
    return info;
}

// The interface's path by the two-call pattern; nullopt when it cannot be read.
std::optional<std::wstring> InterfacePath(const Win32HidApi& api, HDEVINFO list, SP_DEVICE_INTERFACE_DATA& data) {
    DWORD required = 0;
    // This first call, made with no buffer, only learns the size needed; its failure is expected
    // and its return value ignored.
    api.setupDiGetDeviceInterfaceDetailW(list, &data, nullptr, 0, &required, nullptr);
    // A size too small for even the fixed part means the query failed outright.
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return std::nullopt;
    // Whole DWORDs keep the record aligned.
    std::vector<DWORD> storage((required + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    // cbSize is the fixed part's size, not the buffer's, because SetupAPI checks it against its
    // own structure.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!api.setupDiGetDeviceInterfaceDetailW(list, &data, detail, required, nullptr, nullptr)) return std::nullopt;
    // Counts the wide characters after DevicePath's offset within the reported size, so wcsnlen
    // stops there even without a terminator.
    const size_t room = (required - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
    return std::wstring(detail->DevicePath, wcsnlen(detail->DevicePath, room));
}

}  // namespace

Win32HidSystem::Win32HidSystem(Win32HidApi api) : api_(api) {
    const std::vector<std::string> missing = MissingHidFunctions(api_);
    // Only the listing, querying and opening functions decide this; RegisterNotifications checks
    // the notification pair separately.
    usable_ = missing.empty();
    if (!usable_) {
        std::string names;
        // Joins the names with commas, giving for example "HidD_SetFeature, CancelIoEx".
        for (const auto& name : missing) names += (names.empty() ? "" : ", ") + name;
        LogWarning(LogArea::Device, "no HID devices can be used: the system lacks " + names);
    }
}

Win32HidSystem::~Win32HidSystem() {
    // Taken so that stopping the watcher cannot interleave with RegisterNotifications starting it.
    std::lock_guard lock(watchMutex_);
    if (!watcher_.joinable()) return;
    // The stop message makes the window procedure post WM_QUIT, which ends the watcher's
    // GetMessageW loop. The join then waits for the thread to unregister and destroy the window.
    PostMessageW(window_, kStopMessage, 0, 0);
    watcher_.join();
}

std::vector<std::string> Win32HidSystem::ListInterfaces() {
    std::vector<std::string> paths;
    if (!usable_) return paths;
    GUID hidClass{};
    api_.hidD_GetHidGuid(&hidClass);
    // DIGCF_PRESENT limits the list to devices plugged in now.
    const HDEVINFO list = api_.setupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (list == INVALID_HANDLE_VALUE) {
        LogWarning(LogArea::Device, "cannot list the HID interfaces: " + SystemMessage(GetLastError()));
        return paths;
    }
    for (DWORD index = 0; index < kMaxInterfaceIndex; ++index) {
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof data;
        // ERROR_NO_MORE_ITEMS ends the list; any other failure skips that index, and
        // kMaxInterfaceIndex bounds the loop.
        if (!api_.setupDiEnumDeviceInterfaces(list, nullptr, &hidClass, index, &data)) {
            if (GetLastError() == ERROR_NO_MORE_ITEMS) break;
            continue;
        }
        if (const auto path = InterfacePath(api_, list, data)) paths.push_back(Utf8FromWide(*path));
    }
    api_.setupDiDestroyDeviceInfoList(list);
    // SetupAPI's order is its own; sorted, the same devices always come in the same order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::optional<HidInterfaceInfo> Win32HidSystem::QueryInterface(const std::string& path) {
    if (!usable_) return std::nullopt;
    // Zero access rights and no flags are enough to ask for attributes and capabilities;
    // DeviceHandle closes the probe on every return.
    const DeviceHandle probe(api_, OpenDevice(api_, path, 0, 0));
    if (!probe.Valid()) {
        LogWarning(LogArea::Device, "cannot open " + path + ": " + SystemMessage(GetLastError()));
        return std::nullopt;
    }
    return Describe(api_, path, probe.Get());
}

std::unique_ptr<HidHandle> Win32HidSystem::Open(const std::string& path, HidAccess access) {
    if (!usable_) return nullptr;
    const bool read = access == HidAccess::Read;
    // Read handles are overlapped, so that Read can wait on its events and Cancel can interrupt
    // it; write handles are synchronous.
    HANDLE opened = OpenDevice(api_, path, read ? GENERIC_READ : GENERIC_WRITE, read ? FILE_FLAG_OVERLAPPED : 0);
    // Only a refused write open is retried, with no access rights; any other failure is reported
    // below.
    if (opened == INVALID_HANDLE_VALUE && !read && GetLastError() == ERROR_ACCESS_DENIED) {
        LogDebug(LogArea::Device, path + " refuses writing; it is opened without access rights for feature reports");
        opened = OpenDevice(api_, path, 0, 0);
    }
    DeviceHandle device(api_, opened);
    if (!device.Valid()) {
        LogWarning(LogArea::Device, "cannot open " + path + ": " + SystemMessage(GetLastError()));
        return nullptr;
    }
    const auto info = Describe(api_, path, device.Get());
    if (!info) return nullptr;
    // Release passes the device handle to the new object, which closes it from here on. Returning
    // nullptr below destroys that object, closing the device and any events it made.
    auto handle = std::make_unique<Win32HidHandle>(api_, path, device.Release(), *info);
    if (!handle->Ready()) {
        LogWarning(LogArea::Device, "cannot create the events for " + path + ": " + SystemMessage(GetLastError()));
        return nullptr;
    }
    return handle;
}

void Win32HidSystem::RegisterNotifications() {
    std::lock_guard lock(watchMutex_);
    // A joinable watcher means notifications are already registered, so a second call does
    // nothing.
    if (watcher_.joinable()) return;
    if (!usable_ || !HasNotificationFunctions(api_)) {
        LogWarning(LogArea::Device, "the mouse's coming and going cannot be followed: the system lacks the functions");
        return;
    }
    std::promise<HWND> ready;
    std::future<HWND> window = ready.get_future();
    // The thread reports its window through ready; get blocks until WindowLoop has set a value, on
    // success or failure.
    watcher_ = std::thread(&Win32HidSystem::WindowLoop, this, &ready);
    window_ = window.get();
    // A null window means WindowLoop is returning, so the join ends at once and leaves watcher_
    // unjoinable, letting a later call try again.
    if (!window_) watcher_.join();
}

HWND Win32HidSystem::NotificationWindow() const {
    std::lock_guard lock(watchMutex_);
    return window_;
}

// Runs on the watcher thread, which owns the window, so every notification and sink_ call happens
// on that thread.
void Win32HidSystem::WindowLoop(std::promise<HWND>* ready) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32HidSystem::WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    // ERROR_CLASS_ALREADY_EXISTS is accepted, because a class registered by an earlier watcher in
    // the process serves again.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        LogWarning(LogArea::Device, "cannot register the notification window's class: " + SystemMessage(GetLastError()));
        ready->set_value(nullptr);
        return;
    }
    // HWND_MESSAGE makes a message-only window that is never shown; this is passed as creation
    // data for WindowProc to store.
    const HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    if (!window) {
        LogWarning(LogArea::Device, "cannot create the notification window: " + SystemMessage(GetLastError()));
        ready->set_value(nullptr);
        return;
    }
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // The filter's class is the HID interface class, so only HID interfaces are reported.
    api_.hidD_GetHidGuid(&filter.dbcc_classguid);
    const HDEVNOTIFY registration = api_.registerDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (!registration) {
        LogWarning(LogArea::Device, "cannot register for HID notifications: " + SystemMessage(GetLastError()));
        DestroyWindow(window);
        ready->set_value(nullptr);
        return;
    }
    // The promise lives in RegisterNotifications' frame, which may return as soon as the value is
    // set.
    ready->set_value(window);  // ready is gone after this

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    // Reached when GetMessageW returns 0 on WM_QUIT or -1 on an error. The registration ends
    // before the window it targets is destroyed.
    api_.unregisterDeviceNotification(registration);
    DestroyWindow(window);
}

// Window messages carry their pointers as integers.
// NOLINTBEGIN(performance-no-int-to-ptr)
LRESULT CALLBACK Win32HidSystem::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the this pointer given to CreateWindowExW, and storing it lets later
    // messages find the object; any message before it sees a null self.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32HidSystem*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == kStopMessage) {
        PostQuitMessage(0);
        return 0;
    }
    // Only arrivals and completed removals that carry a header are delivered; other device-change
    // messages get the default handling.
    if (message == WM_DEVICECHANGE && self && lParam && (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE)) {
        self->Deliver(wParam, reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam));
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
// NOLINTEND(performance-no-int-to-ptr)

void Win32HidSystem::Deliver(WPARAM event, const DEV_BROADCAST_HDR* header) {
    DeviceNotification notification;
    notification.event = event == DBT_DEVICEARRIVAL ? DeviceNotification::Event::Arrival : DeviceNotification::Event::Removal;
    // The size must cover every field before dbcc_name, so that reading the start of the name
    // stays within the message.
    if (header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE &&
        header->dbch_size >= offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) {
        const auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
        // Example: a size 20 bytes past dbcc_name's offset allows at most 10 wide characters, and
        // wcsnlen stops there if no terminator comes first.
        const size_t room = (header->dbch_size - offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) / sizeof(wchar_t);
        notification.kind = DeviceNotification::Kind::DeviceInterface;
        notification.path = Utf8FromWide(std::wstring_view(device->dbcc_name, wcsnlen(device->dbcc_name, room)));
    } else {
        // Other broadcast types keep their event but carry no path.
        notification.kind = DeviceNotification::Kind::Other;
    }
    // With no sink set, the notification is dropped.
    if (sink_) sink_(notification);
}

}  // namespace zrv
