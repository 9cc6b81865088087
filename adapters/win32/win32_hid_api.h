// The Windows functions the HID adapter calls, as one table: filled from hid.dll, setupapi.dll,
// kernel32 and user32 at run time, or by a test's fake.
#pragma once

#include <windows.h>
// clang-format off
#include <setupapi.h>
#include <hidsdi.h>
#include <dbt.h>
// clang-format on

#include <string>
#include <vector>

namespace zrv {

struct Win32HidApi {
    // hid.dll
    decltype(&::HidD_GetHidGuid) hidD_GetHidGuid = nullptr;
    decltype(&::HidD_GetAttributes) hidD_GetAttributes = nullptr;
    decltype(&::HidD_GetPreparsedData) hidD_GetPreparsedData = nullptr;
    decltype(&::HidD_FreePreparsedData) hidD_FreePreparsedData = nullptr;
    decltype(&::HidP_GetCaps) hidP_GetCaps = nullptr;
    decltype(&::HidD_SetFeature) hidD_SetFeature = nullptr;
    // setupapi.dll
    decltype(&::SetupDiGetClassDevsW) setupDiGetClassDevsW = nullptr;
    decltype(&::SetupDiEnumDeviceInterfaces) setupDiEnumDeviceInterfaces = nullptr;
    decltype(&::SetupDiGetDeviceInterfaceDetailW) setupDiGetDeviceInterfaceDetailW = nullptr;
    decltype(&::SetupDiDestroyDeviceInfoList) setupDiDestroyDeviceInfoList = nullptr;
    // kernel32: the device's own handles only (the adapter's events are its own business)
    decltype(&::CreateFileW) createFileW = nullptr;
    decltype(&::ReadFile) readFile = nullptr;
    decltype(&::GetOverlappedResult) getOverlappedResult = nullptr;
    decltype(&::CancelIoEx) cancelIoEx = nullptr;
    decltype(&::CloseHandle) closeHandle = nullptr;
    // user32
    decltype(&::RegisterDeviceNotificationW) registerDeviceNotificationW = nullptr;
    decltype(&::UnregisterDeviceNotification) unregisterDeviceNotification = nullptr;
};

// The names of the HID functions (all but the notification pair) that the table lacks;
// empty when the adapter can list, query and open interfaces.
std::vector<std::string> MissingHidFunctions(const Win32HidApi& api);
bool HasNotificationFunctions(const Win32HidApi& api);

// From the system folder's DLLs (the names are parameters so that a test can name one that is
// not there); what cannot be loaded stays null and is logged. The DLLs stay loaded.
Win32HidApi LoadWin32HidApi(const wchar_t* hidDll = L"hid.dll", const wchar_t* setupDll = L"setupapi.dll");

}  // namespace zrv
