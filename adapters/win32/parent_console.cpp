/*
 * Attaches to the parent's console only when neither standard output nor error already leads
 * somewhere, then reopens stdout and stderr on that console so C stdio writes reach it.
 */
#include "adapters/win32/parent_console.h"

#include <windows.h>

#include <cstdio>

namespace zrv {

namespace {

// True for any handle of a known type (file, pipe, console), so redirected output counts as
// leading somewhere.
bool Leads(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void AttachParentConsole() {
    if (Leads(STD_OUTPUT_HANDLE) || Leads(STD_ERROR_HANDLE)) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    FILE* ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
}

}  // namespace zrv
