// The control font of each interface language: every painted label, popup text and child
// control uses it. On Linux the fonts stand in for Consolas (height 14) and 宋体 (height 12);
// the skin's element sizes are chosen so that labels fit at these pixel sizes.
#pragma once

#include <string_view>

#include "core/language.h"

namespace zrv {

struct ControlFont {
    std::string_view family;
    int pixelSize;
};

inline constexpr ControlFont kEnglishControlFont{"DejaVu Sans Mono", 14};
inline constexpr ControlFont kChineseControlFont{"WenQuanYi Micro Hei", 12};

// The menus' texts, both languages (Chinese glyphs come from the fallback font). Items are
// 8 pixels wide per character and the text starts 10 pixels in: a glyph must stay within
// about 7 pixels (11 for a Chinese one), which the desktop's menu font does not.
inline constexpr ControlFont kMenuFont{"DejaVu Sans Mono", 11};

constexpr ControlFont ControlFontFor(Language language) {
    return language == Language::Chinese ? kChineseControlFont : kEnglishControlFont;
}

}  // namespace zrv
