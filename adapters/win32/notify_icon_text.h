// Texts in the fixed UTF-16 fields of the notification-icon record (tip, balloon title, body).
#pragma once

#include <cstddef>
#include <string_view>

namespace zrv {

// Copies text into a field of `size` units, terminator included: cut where it does not fit,
// never between the two halves of a surrogate pair.
void CopyNotifyText(std::wstring_view text, wchar_t* field, size_t size);

template <size_t N>
void CopyNotifyText(std::wstring_view text, wchar_t (&field)[N]) {
    CopyNotifyText(text, field, N);
}

}  // namespace zrv
