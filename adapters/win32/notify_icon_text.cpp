#include "adapters/win32/notify_icon_text.h"

#include <algorithm>

namespace zrv {

void CopyNotifyText(std::wstring_view text, wchar_t* field, size_t size) {
    if (size == 0) return;
    size_t length = std::min(text.size(), size - 1);
    // A high surrogate whose partner is cut off goes with it.
    if (length < text.size() && length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
    std::copy_n(text.data(), length, field);
    field[length] = L'\0';
}

}  // namespace zrv
