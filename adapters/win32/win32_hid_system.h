// HID interfaces on Windows: SetupAPI lists them, hid.dll describes them and sends feature
// reports, a message-only window hears them come and go.
#pragma once

#include <windows.h>

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "adapters/win32/win32_hid_api.h"
#include "ports/hid.h"

namespace zrv {

class Win32HidSystem : public HidSystem {
public:
    // A table missing any HID function (a system without hid.dll) lists nothing.
    explicit Win32HidSystem(Win32HidApi api);
    ~Win32HidSystem() override;
    Win32HidSystem(const Win32HidSystem&) = delete;
    Win32HidSystem& operator=(const Win32HidSystem&) = delete;

    // The HID class's device interface paths, sorted.
    std::vector<std::string> ListInterfaces() override;
    // Opened without access rights, which Windows allows even on the collections it holds
    // for itself (the mouse's pointer and keyboard ones). The lengths include the report ID.
    std::optional<HidInterfaceInfo> QueryInterface(const std::string& path) override;
    // Read: GENERIC_READ, overlapped so that Cancel can end a waiting Read. Write: GENERIC_WRITE,
    // or no access rights where that is refused (enough for feature reports).
    std::unique_ptr<HidHandle> Open(const std::string& path, HidAccess access) override;
    // A message-only window on a thread of its own, registered for the HID class's interface
    // notifications; the sink is called on that thread, so set it before this. The destructor
    // unregisters and ends the thread.
    void RegisterNotifications() override;

    // The notification window, for tests; nullptr before RegisterNotifications.
    HWND NotificationWindow() const;

private:
    void WindowLoop(std::promise<HWND>* ready);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Deliver(WPARAM event, const DEV_BROADCAST_HDR* header);

    Win32HidApi api_;
    bool usable_ = false;
    mutable std::mutex watchMutex_;
    std::thread watcher_;
    HWND window_ = nullptr;
};

}  // namespace zrv
