#include "adapters/win32/process_name.h"

#include <windows.h>

#include <string_view>

#include "adapters/win32/wide_text.h"

namespace zrv {

std::string ExecutableNameOf(unsigned long processId) {
    if (processId == 0) return {};
    // The limited right is granted for most processes, elevated ones among them.
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return {};
    // Long paths exceed MAX_PATH; the system's own limit is 32767 characters.
    std::wstring path(32768, L'\0');
    auto size = static_cast<DWORD>(path.size());
    const bool read = QueryFullProcessImageNameW(process, 0, path.data(), &size) != 0;
    CloseHandle(process);
    if (!read) return {};
    path.resize(size);
    const std::wstring_view full(path);
    const size_t slash = full.find_last_of(L"\\/");
    return Utf8FromWide(slash == std::wstring_view::npos ? full : full.substr(slash + 1));
}

}  // namespace zrv
