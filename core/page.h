// The window's three pages. Each has a skin table of its own (MainButtons, AdvancedButtons,
// ColorButtons), and the main page's first elements show on every page.
#pragma once

#include <cstdint>

namespace zrv {

enum class Page : uint8_t { Main, Advanced, Color };

}  // namespace zrv
