/*
 * Splits the wide command line the system keeps into words and returns each word after the first
 * in UTF-8.
 */
#include "adapters/win32/process_arguments.h"

#include <windows.h>
// After <windows.h>, whose types it uses.
#include <shellapi.h>

#include "adapters/win32/wide_text.h"

namespace zrv {

std::vector<std::string> ProcessArguments() {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // A failed split gives no arguments rather than an error.
    if (!words) return arguments;
    // Index 0 is the program's own name, so it is skipped.
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(words[i]));
    LocalFree(words);
    return arguments;
}

}  // namespace zrv
