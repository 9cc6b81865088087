// The Windows back buffer behind the skin painters: a 32-bit top-down DIB section in a memory
// DC at a density (screen pixels per layout pixel). State copies and fills go straight to its
// rows; texts are drawn with GDI in the control font of the language.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "skin/canvas.h"

namespace zrv {

class Win32Canvas final : public Canvas {
public:
    Win32Canvas();
    ~Win32Canvas() override;
    Win32Canvas(const Win32Canvas&) = delete;
    Win32Canvas& operator=(const Win32Canvas&) = delete;

    // For the next Begin(); values below 1 count as 1.
    void SetDensity(double density);
    double Density() const override { return density_; }

    void Begin(Size size) override;
    void End() override;
    void CopyElementState(const SkinImage& source, Rect r) override;
    void FillRect(Rect r, Rgb color) override;
    void SetControlFont(Language language) override;
    Size MeasureText(std::string_view text) override;
    void DrawText(int32_t x, int32_t y, std::string_view text, Rgb color) override;

    // The composed surface in screen pixels; valid after End() until the next Begin().
    SIZE PixelSize() const { return {width_, height_}; }
    // Copies the composed surface to dc with its top-left corner at (x, y) (screen pixels).
    bool Present(HDC dc, int x, int y) const;
    // The surface's pixels, rows top to bottom, 0x..RRGGBB (GDI's texts leave the top byte 0);
    // null before the first Begin() of a surface that is not empty.
    const uint32_t* Pixels() const { return bits_; }
    // Frees the surface and the font; the next Begin() makes them again.
    void Release();

private:
    void FillPending();
    HDC Dc();
    // The control font for this text.
    HFONT Font(std::wstring_view text);

    double density_ = 1;
    Size size_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool fillPending_ = false;
    Language language_ = Language::Chinese;
    HFONT font_ = nullptr;
    HFONT chineseFont_ = nullptr;
    std::optional<double> fontDensity_;
};

}  // namespace zrv
