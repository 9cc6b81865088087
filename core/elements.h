// The skin's element tables: how many entries each holds.
#pragma once

namespace zrv {

inline constexpr int kMainButtonCount = 124;
inline constexpr int kColorButtonCount = 13;
inline constexpr int kAdvancedButtonCount = 52;
inline constexpr int kWarningButtonCount = 3;
inline constexpr int kFunctionNameCount = 55;  // entry 0 is never read and stays empty

}  // namespace zrv
