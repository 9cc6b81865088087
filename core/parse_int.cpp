#include "core/parse_int.h"

#include <algorithm>
#include <cstddef>

namespace zrv {

namespace {

struct DecimalText {
    bool negative = false;
    std::string_view digits;
};

// The part both rules read: blanks, sign, then the run of digits.
DecimalText ScanDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    DecimalText d;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
    size_t end = i;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    d.digits = text.substr(i, end - i);
    return d;
}

uint32_t DigitValue(char c) { return static_cast<uint32_t>(c - '0'); }

}  // namespace

int32_t ParseIntLikeWtoi(std::string_view text) {
    const DecimalText d = ScanDecimal(text);
    uint32_t value = 0;
    for (const char c : d.digits) value = value * 10u + DigitValue(c);
    if (d.negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

int32_t ParseIntLikeWtoiClamped(std::string_view text) {
    const DecimalText d = ScanDecimal(text);
    constexpr int64_t kBeyond = int64_t{INT32_MAX} + 1;
    int64_t value = 0;
    // Held just past the limit while reading, so any number of digits stays in 64 bits.
    for (const char c : d.digits) value = std::min(value * 10 + DigitValue(c), kBeyond);
    if (d.negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace zrv
