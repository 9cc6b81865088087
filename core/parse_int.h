// Decimal text to integers, one function per rule. Both read like the C run-time's
// _wtoi: leading white space, an optional sign, decimal digits up to the first other
// character; no digits gives 0. They differ only in what a value beyond 32 bits becomes.
#pragma once

#include <cstdint>
#include <string_view>

namespace zrv {

// Overflow wraps like a 32-bit int: "2147483648" reads as INT32_MIN.
int32_t ParseIntLikeWtoi(std::string_view text);

// Overflow holds at the limit: "99999999999" reads as INT32_MAX, "-99999999999" as INT32_MIN.
int32_t ParseIntLikeWtoiClamped(std::string_view text);

}  // namespace zrv
