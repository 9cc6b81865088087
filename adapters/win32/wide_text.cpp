/*
 * Converts between the program's UTF-8 and Windows' UTF-16 through the shared UTF-16 converter,
 * copying each code unit one to one. It also turns system error codes into trimmed UTF-8 text.
 */
#include "adapters/win32/wide_text.h"

#include <windows.h>

#include "core/utf.h"

namespace zrv {

// wchar_t is one UTF-16 code unit on Windows: the program's one converter serves.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring WideFromUtf8(std::string_view text) {
    const std::u16string utf16 = Utf8ToUtf16(text);
    // Each char16_t becomes one wchar_t of the same width, as the assert above requires.
    return std::wstring(utf16.begin(), utf16.end());
}

std::string Utf8FromWide(std::wstring_view text) { return Utf16ToUtf8(std::u16string(text.begin(), text.end())); }

std::string SystemMessage(unsigned long error) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // When the system has no message, a code such as 12345 reads as "error 12345".
    std::wstring text = length && buffer ? std::wstring(buffer, length) : L"error " + std::to_wstring(error);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return Utf8FromWide(text);
}

}  // namespace zrv
