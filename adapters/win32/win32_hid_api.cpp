/*
 * Fills the function table that the HID adapter calls through. The hid.dll and setupapi.dll
 * entries are looked up by name at run time, in DLLs loaded from the system folder; the kernel32
 * and user32 entries are taken by plain address. A slot whose DLL or export is missing stays null
 * and is logged. Callers therefore judge the table with MissingHidFunctions and
 * HasNotificationFunctions before calling through it.
 */
#include "adapters/win32/win32_hid_api.h"

#include "adapters/win32/wide_text.h"
#include "ports/log.h"

namespace zrv {
namespace {

// Only the system folder: a DLL of the same name beside the program is never loaded.
HMODULE LoadSystemLibrary(const wchar_t* name) {
    HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Logged here once per DLL; Resolve then skips each of that DLL's functions without a further
    // warning.
    if (!module) LogWarning(LogArea::Device, "cannot load " + Utf8FromWide(name) + ": " + SystemMessage(GetLastError()));
    return module;
}

template <typename Function>
void Resolve(HMODULE module, const char* name, Function& slot) {
    // A module that failed to load was already reported, and the slot keeps its null default.
    if (!module) return;
    FARPROC address = GetProcAddress(module, name);
    if (!address) {
        LogWarning(LogArea::Device, std::string("the system has no ") + name);
        return;
    }
    // FARPROC goes through void* to become the exact pointer type the table declares, so calls
    // through the slot use the header's signature.
    slot = reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

}  // namespace

std::vector<std::string> MissingHidFunctions(const Win32HidApi& api) {
    std::vector<std::string> missing;
    // Collects every null slot's name, so that one warning can list all of them.
    const auto check = [&](const void* slot, const char* name) {
        if (!slot) missing.emplace_back(name);
    };
    check(reinterpret_cast<const void*>(api.hidD_GetHidGuid), "HidD_GetHidGuid");
    check(reinterpret_cast<const void*>(api.hidD_GetAttributes), "HidD_GetAttributes");
    check(reinterpret_cast<const void*>(api.hidD_GetPreparsedData), "HidD_GetPreparsedData");
    check(reinterpret_cast<const void*>(api.hidD_FreePreparsedData), "HidD_FreePreparsedData");
    check(reinterpret_cast<const void*>(api.hidP_GetCaps), "HidP_GetCaps");
    check(reinterpret_cast<const void*>(api.hidD_SetFeature), "HidD_SetFeature");
    check(reinterpret_cast<const void*>(api.setupDiGetClassDevsW), "SetupDiGetClassDevsW");
    check(reinterpret_cast<const void*>(api.setupDiEnumDeviceInterfaces), "SetupDiEnumDeviceInterfaces");
    check(reinterpret_cast<const void*>(api.setupDiGetDeviceInterfaceDetailW), "SetupDiGetDeviceInterfaceDetailW");
    check(reinterpret_cast<const void*>(api.setupDiDestroyDeviceInfoList), "SetupDiDestroyDeviceInfoList");
    check(reinterpret_cast<const void*>(api.createFileW), "CreateFileW");
    check(reinterpret_cast<const void*>(api.readFile), "ReadFile");
    check(reinterpret_cast<const void*>(api.getOverlappedResult), "GetOverlappedResult");
    check(reinterpret_cast<const void*>(api.cancelIoEx), "CancelIoEx");
    check(reinterpret_cast<const void*>(api.closeHandle), "CloseHandle");
    return missing;
}

bool HasNotificationFunctions(const Win32HidApi& api) {
    // Both halves are needed: one without the other counts as no notifications at all.
    return api.registerDeviceNotificationW && api.unregisterDeviceNotification;
}

// Always returns a table, whatever failed; whether it is usable is judged afterwards from which
// slots are null.
Win32HidApi LoadWin32HidApi(const wchar_t* hidDll, const wchar_t* setupDll) {
    Win32HidApi api;
    const HMODULE hid = LoadSystemLibrary(hidDll);
    Resolve(hid, "HidD_GetHidGuid", api.hidD_GetHidGuid);
    Resolve(hid, "HidD_GetAttributes", api.hidD_GetAttributes);
    Resolve(hid, "HidD_GetPreparsedData", api.hidD_GetPreparsedData);
    Resolve(hid, "HidD_FreePreparsedData", api.hidD_FreePreparsedData);
    Resolve(hid, "HidP_GetCaps", api.hidP_GetCaps);
    Resolve(hid, "HidD_SetFeature", api.hidD_SetFeature);
    const HMODULE setup = LoadSystemLibrary(setupDll);
    Resolve(setup, "SetupDiGetClassDevsW", api.setupDiGetClassDevsW);
    Resolve(setup, "SetupDiEnumDeviceInterfaces", api.setupDiEnumDeviceInterfaces);
    Resolve(setup, "SetupDiGetDeviceInterfaceDetailW", api.setupDiGetDeviceInterfaceDetailW);
    Resolve(setup, "SetupDiDestroyDeviceInfoList", api.setupDiDestroyDeviceInfoList);
    // kernel32 and user32 are linked by every program of ours.
    api.createFileW = &::CreateFileW;
    api.readFile = &::ReadFile;
    api.getOverlappedResult = &::GetOverlappedResult;
    api.cancelIoEx = &::CancelIoEx;
    api.closeHandle = &::CloseHandle;
    api.registerDeviceNotificationW = &::RegisterDeviceNotificationW;
    api.unregisterDeviceNotification = &::UnregisterDeviceNotification;
    return api;
}

}  // namespace zrv
