#include "adapters/win32/win32_control_font.h"

#include <cmath>

namespace zrv {

namespace {

struct FontSpec {
    const wchar_t* face;
    int height;
    int width;
    DWORD outputPrecision;
    DWORD clipPrecision;
    DWORD pitchAndFamily;
};

// Consolas for English, SimSun (宋体) for Chinese; the labels' boxes fit these cells.
constexpr FontSpec kEnglish{L"Consolas", 14, 7, OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, FIXED_PITCH | FF_ROMAN};
constexpr FontSpec kChinese{L"\u5B8B\u4F53", 12, 6, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_PITCH | FF_SWISS};

int Scaled(int value, double density) { return static_cast<int>(std::lround(value * (density > 1 ? density : 1))); }

}  // namespace

HFONT CreateControlFont(Language language, double density) {
    const FontSpec& spec = language == Language::Chinese ? kChinese : kEnglish;
    // The Chinese face needs its own character set, or the mapper takes a Latin face for it.
    const DWORD charset = language == Language::Chinese ? GB2312_CHARSET : ANSI_CHARSET;
    return CreateFontW(Scaled(spec.height, density), Scaled(spec.width, density), 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset,
                       spec.outputPrecision, spec.clipPrecision, DEFAULT_QUALITY, spec.pitchAndFamily, spec.face);
}

}  // namespace zrv
