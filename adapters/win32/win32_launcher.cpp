/*
 * Starts the configured calculator and prompt through WinExec and opens URLs with the shell's open
 * verb, logging each failure.
 */
#include "adapters/win32/win32_launcher.h"

#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <string>

#include "adapters/win32/wide_text.h"
#include "ports/log.h"

namespace zrv {
namespace {

// WinExec takes the system's code page; the programs' names are plain ASCII.
void Start(const std::string& commandLine) {
    const UINT started = WinExec(commandLine.c_str(), SW_SHOW);
    // WinExec reports success with a value above 31; anything lower is its error code.
    if (started <= 31) LogWarning(LogArea::App, "Could not start " + commandLine + ": " + SystemMessage(started));
}

}  // namespace

void Win32Launcher::StartCalculator() { Start(programs_.calculator); }

void Win32Launcher::StartTerminal() { Start(programs_.terminal); }

void Win32Launcher::OpenUrl(const std::string& url) {
    const auto opened =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", WideFromUtf8(url).c_str(), nullptr, nullptr, SW_SHOW));
    // ShellExecuteW succeeds above 32; lower values are error codes, logged as numbers.
    if (opened <= 32) LogWarning(LogArea::App, "Could not open " + url + ": error " + std::to_string(opened));
}

}  // namespace zrv
