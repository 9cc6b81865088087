// Whether the tests run under Wine, for the few things Wine does otherwise than Windows.
#pragma once

#include <windows.h>

namespace zrv::test {

inline bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

}  // namespace zrv::test
