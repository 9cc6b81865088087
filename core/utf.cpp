/*
 * Each conversion decodes one code point with NextCodePoint and re-encodes it with
 * AppendCodePoint, so bad input turns into U+FFFD instead of failing.
 */
#include "core/utf.h"

namespace zrv {

namespace {

template <class Out, class In>
Out Convert(In in) {
    Out out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) AppendCodePoint(out, NextCodePoint(in, i));
    return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) { return Convert<std::u16string>(utf8); }
std::string Utf16ToUtf8(std::u16string_view utf16) { return Convert<std::string>(utf16); }
std::string RepairUtf8(std::string_view utf8) { return Convert<std::string>(utf8); }

}  // namespace zrv
