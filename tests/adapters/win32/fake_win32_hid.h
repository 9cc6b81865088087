// A stand-in for hid.dll, SetupAPI and the device's file handles: the Win32 HID adapter's table
// pointed at interfaces the test describes, with Windows's own rules for access and lengths.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/win32/win32_hid_api.h"

namespace zrv::test {

class FakeWin32Hid {
public:
    struct Interface {
        std::wstring path;
        uint16_t vendor = 0;
        uint16_t product = 0;
        uint16_t usagePage = 0;
        uint16_t usage = 0;
        uint16_t inputLength = 0;  // with the report ID, as HidP_GetCaps gives it
        uint16_t featureLength = 0;
        bool heldBySystem = false;  // a mouse or keyboard collection: only access 0 opens it
    };
    struct Opening {
        std::wstring path;
        DWORD access = 0;
        DWORD flags = 0;
    };
    struct Feature {
        std::wstring path;
        std::vector<uint8_t> bytes;  // what reached the device
    };

    // SetupAPI hands the interfaces out in this order. Only one fake lives at a time.
    explicit FakeWin32Hid(std::vector<Interface> interfaces);
    ~FakeWin32Hid();
    FakeWin32Hid(const FakeWin32Hid&) = delete;
    FakeWin32Hid& operator=(const FakeWin32Hid&) = delete;

    // The 18F8:1286 mouse's four collections and a keyboard of another maker, listed out of order.
    static std::vector<Interface> MouseAndKeyboard();
    static const GUID kHidClass;

    Win32HidApi Api() const;

    std::vector<Opening> Openings() const;
    std::vector<Feature> Features() const;
    // Device handles, preparsed data and device lists not yet given back.
    int HeldHandles() const;
    int HeldPreparsedData() const;
    int HeldLists() const;

    // Completes the waiting read, or queues the report for the next one.
    void PushInput(std::vector<uint8_t> report);
    // Waits until a ReadFile is pending; false after a few seconds.
    bool WaitForPendingRead() const;
    int Cancellations() const;

    struct Registration {
        HWND window = nullptr;
        DWORD deviceType = 0;
        GUID classGuid{};
        DWORD flags = 0;
    };
    std::vector<Registration> Registrations() const;
    int Unregistrations() const;

private:
    struct Open {
        size_t interface = 0;
        DWORD access = 0;
        DWORD flags = 0;
    };
    struct PendingRead {
        HANDLE handle = nullptr;
        uint8_t* buffer = nullptr;
        DWORD length = 0;
        OVERLAPPED* overlapped = nullptr;
    };

    static FakeWin32Hid& Current();
    static void CompleteRead(const PendingRead& read, const std::vector<uint8_t>& report);

    static void WINAPI GetHidGuid(LPGUID guid);
    static HDEVINFO WINAPI GetClassDevs(const GUID* guid, PCWSTR enumerator, HWND parent, DWORD flags);
    static WINBOOL WINAPI EnumInterfaces(HDEVINFO list, PSP_DEVINFO_DATA device, const GUID* guid, DWORD index,
                                         PSP_DEVICE_INTERFACE_DATA data);
    static WINBOOL WINAPI InterfaceDetail(HDEVINFO list, PSP_DEVICE_INTERFACE_DATA data,
                                          PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD size, PDWORD required,
                                          PSP_DEVINFO_DATA device);
    static WINBOOL WINAPI DestroyList(HDEVINFO list);
    static HANDLE WINAPI Create(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                DWORD flags, HANDLE templateFile);
    static WINBOOL WINAPI Close(HANDLE handle);
    static BOOLEAN NTAPI GetAttributes(HANDLE handle, PHIDD_ATTRIBUTES attributes);
    static BOOLEAN NTAPI GetPreparsedData(HANDLE handle, PHIDP_PREPARSED_DATA* data);
    static BOOLEAN NTAPI FreePreparsedData(PHIDP_PREPARSED_DATA data);
    static NTSTATUS NTAPI GetCaps(PHIDP_PREPARSED_DATA data, PHIDP_CAPS caps);
    static BOOLEAN NTAPI SetFeature(HANDLE handle, PVOID buffer, ULONG length);
    static WINBOOL WINAPI Read(HANDLE handle, LPVOID buffer, DWORD length, LPDWORD read, LPOVERLAPPED overlapped);
    static WINBOOL WINAPI OverlappedResult(HANDLE handle, LPOVERLAPPED overlapped, LPDWORD transferred, WINBOOL wait);
    static WINBOOL WINAPI Cancel(HANDLE handle, LPOVERLAPPED overlapped);
    static HDEVNOTIFY WINAPI Register(HANDLE recipient, LPVOID filter, DWORD flags);
    static WINBOOL WINAPI Unregister(HDEVNOTIFY notification);

    // The interface behind a handle; nullptr (and ERROR_INVALID_HANDLE) for another handle.
    const Interface* Find(HANDLE handle, Open* open = nullptr) const;

    std::vector<Interface> interfaces_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<HANDLE, Open> handles_;
    uintptr_t nextHandle_ = 0x10000;
    int preparsed_ = 0;
    int lists_ = 0;
    std::vector<Opening> openings_;
    std::vector<Feature> features_;
    std::deque<std::vector<uint8_t>> input_;
    std::vector<PendingRead> pending_;
    int cancellations_ = 0;
    std::vector<Registration> registrations_;
    int unregistrations_ = 0;
};

}  // namespace zrv::test
