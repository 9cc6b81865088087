/*
 * Composes each frame in a 32-bit DIB section selected into a memory DC, at screen pixels per
 * layout pixel given by density_. Begin() makes the bitmap again only when the pixel size changes
 * and marks the surface for a black fill. That fill waits until the first drawing call, so a state
 * copy that covers the whole surface can skip it. Copies and fills write bits_ directly after
 * GdiFlush(), so GDI's batched text output lands first, while texts go through TextOutW. Dc()
 * creates the DC on demand with a 1x1 bitmap so MeasureText works before any surface exists.
 */
#include "adapters/win32/win32_canvas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_control_font.h"

namespace zrv {

namespace {

// The screen pixels of layout rectangle r at a density.
Rect DenseRect(Rect r, double density) {
    // Each edge is scaled on its own and the size is the difference of the scaled edges, so layout
    // rectangles that meet also meet in screen pixels; the far edges are summed in 64 bits so x +
    // width cannot overflow.
    const int64_t left = DenseEdge(r.x, density);
    const int64_t top = DenseEdge(r.y, density);
    return {static_cast<int32_t>(left), static_cast<int32_t>(top),
            static_cast<int32_t>(DenseEdge(int64_t{r.x} + r.width, density) - left),
            static_cast<int32_t>(DenseEdge(int64_t{r.y} + r.height, density) - top)};
}

// The negative height makes the DIB top-down, so pixel (x, y) is at bits_[y * width + x], the
// layout the row loops below rely on.
BITMAPINFO TopDownInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

COLORREF ColorOf(Rgb c) { return RGB(c.r, c.g, c.b); }

// The CJK radicals onwards: the Chinese font's own glyphs.
constexpr wchar_t kFirstChineseUnit = 0x2E80;

}  // namespace

Win32Canvas::Win32Canvas() = default;

Win32Canvas::~Win32Canvas() { Release(); }

void Win32Canvas::SetDensity(double density) { density_ = density > 1 ? density : 1; }

// End() first applies any fill still pending from the previous frame. If the bitmap cannot be
// made, or a side is zero, the previous bitmap and its width_/height_ stay.
void Win32Canvas::Begin(Size size) {
    End();
    size_ = {std::max(size.width, 0), std::max(size.height, 0)};
    const int w = static_cast<int>(DenseEdge(size_.width, density_));
    const int h = static_cast<int>(DenseEdge(size_.height, density_));
    if (Dc() && (w != width_ || h != height_ || !bits_)) {
        void* bits = nullptr;
        HBITMAP bitmap = nullptr;
        if (w > 0 && h > 0) {
            const BITMAPINFO info = TopDownInfo(w, h);
            bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        }
        if (bitmap) {
            SelectObject(dc_, bitmap);
            DeleteObject(bitmap_);
            bitmap_ = bitmap;
            bits_ = static_cast<uint32_t*>(bits);
            width_ = w;
            height_ = h;
        }
    }
    // The black fill is deferred to the first drawing call; see CopyElementState.
    fillPending_ = true;
}

HDC Win32Canvas::Dc() {
    if (dc_) return dc_;
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) return nullptr;
    // A one-pixel stand-in keeps the DC whole for measuring until a surface is made.
    bitmap_ = CreateCompatibleBitmap(dc_, 1, 1);
    // The DC's original bitmap is kept so Release() can select it back before deleting ours.
    oldBitmap_ = SelectObject(dc_, bitmap_);
    SetBkMode(dc_, TRANSPARENT);
    // HALFTONE gives averaged scaling in StretchDIBits; the brush origin must be set after
    // choosing that mode.
    SetStretchBltMode(dc_, HALFTONE);
    SetBrushOrgEx(dc_, 0, 0, nullptr);
    return dc_;
}

void Win32Canvas::End() {
    FillPending();
    if (dc_) GdiFlush();
}

void Win32Canvas::Release() {
    if (dc_) {
        SelectObject(dc_, oldBitmap_);
        if (bitmap_) DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    if (font_) DeleteObject(font_);
    if (chineseFont_) DeleteObject(chineseFont_);
    chineseFont_ = nullptr;
    dc_ = nullptr;
    bitmap_ = nullptr;
    oldBitmap_ = nullptr;
    bits_ = nullptr;
    width_ = 0;
    height_ = 0;
    font_ = nullptr;
    // Clearing the recorded density makes the next Font() call create its font again.
    fontDensity_.reset();
    fillPending_ = false;
}

void Win32Canvas::FillPending() {
    if (!fillPending_) return;
    fillPending_ = false;
    if (bits_) {
        GdiFlush();
        // Every pixel becomes black with the top byte set.
        std::fill(bits_, bits_ + static_cast<size_t>(width_) * static_cast<size_t>(height_), 0xFF000000u);
    }
}

void Win32Canvas::CopyElementState(const SkinImage& source, Rect r) {
    const Size from = source.LayoutSize();
    // r is clipped to the source's layout size and then to the surface's, so neither image is read
    // or written out of range.
    r = ClipToSurface(ClipToSurface(r, from.width, from.height), size_.width, size_.height);
    if (r.width == 0 || !bits_) return;
    if (source.density != density_) {
        // No image of this density: GDI scales (a skin without its dense set).
        FillPending();
        const Rect to = DenseRect(r, density_);
        const double d = source.density;
        const BITMAPINFO info = TopDownInfo(source.width, source.height);
        // StretchDIBits counts the source's rows from the bottom for a top-down image too.
        const int sx = static_cast<int>(r.x * d);
        const int sy = static_cast<int>(r.y * d);
        const int sw = static_cast<int>(r.width * d);
        const int sh = static_cast<int>(r.height * d);
        StretchDIBits(dc_, to.x, to.y, to.width, to.height, sx, source.height - sy - sh, sw, sh, source.pixels.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    // With equal densities, the screen rectangle indexes both images directly, so it is clipped to
    // both.
    const Rect d = ClipToSurface(ClipToSurface(DenseRect(r, density_), source.width, source.height), width_, height_);
    if (d.width == 0) return;
    // A copy of the whole surface needs no black under it.
    if (d.x == 0 && d.y == 0 && d.width == width_ && d.height == height_) fillPending_ = false;
    FillPending();
    GdiFlush();
    const size_t bytes = static_cast<size_t>(d.width) * sizeof(uint32_t);
    // Plain row copies: no scaling or blending, and the source's top byte is kept.
    for (int32_t y = d.y; y < d.y + d.height; ++y) {
        const uint32_t* row = source.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(source.width) + d.x;
        std::memcpy(bits_ + static_cast<size_t>(y) * static_cast<size_t>(width_) + d.x, row, bytes);
    }
}

void Win32Canvas::FillRect(Rect r, Rgb color) {
    FillPending();
    r = ClipToSurface(r, size_.width, size_.height);
    if (r.width == 0 || !bits_) return;
    const Rect d = ClipToSurface(DenseRect(r, density_), width_, height_);
    if (d.width == 0) return;
    GdiFlush();
    const uint32_t pixel = PackPixel(color);
    for (int32_t y = d.y; y < d.y + d.height; ++y) {
        uint32_t* to = bits_ + static_cast<size_t>(y) * static_cast<size_t>(width_) + d.x;
        std::fill(to, to + d.width, pixel);
    }
}

void Win32Canvas::SetControlFont(Language language) {
    // An unchanged language keeps the cached font.
    if (language_ == language) return;
    language_ = language;
    if (font_) DeleteObject(font_);
    font_ = nullptr;
    // The Chinese font serves both languages' Chinese texts and stays.
}

HFONT Win32Canvas::Font(std::wstring_view text) {
    // A Chinese text under the English font (the 中文 element) takes the Chinese control font:
    // the Latin face has no such glyphs, and GDI links no fallback to it.
    const bool chinese =
        language_ == Language::Chinese || std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= kFirstChineseUnit; });
    // A reference to the cache field for this text's kind, so the creation below stores into that
    // field.
    HFONT& font = chinese ? chineseFont_ : font_;
    // A missing font of this kind, or a density change since the fonts were made, drops both
    // cached fonts and records the current density.
    if (!font || fontDensity_ != density_) {
        if (font_) DeleteObject(font_);
        if (chineseFont_) DeleteObject(chineseFont_);
        font_ = nullptr;
        chineseFont_ = nullptr;
        fontDensity_ = density_;
    }
    // A Chinese text is made with the Chinese font even when the interface language is English.
    if (!font) font = CreateControlFont(chinese ? Language::Chinese : language_, density_);
    return font;
}

Size Win32Canvas::MeasureText(std::string_view text) {
    if (!Dc()) return {};
    const std::wstring wide = WideFromUtf8(text);
    SelectObject(dc_, Font(wide));
    SIZE extent{};
    TEXTMETRICW metrics{};
    // The height comes from the font's metrics, so an empty text still measures one line high with
    // zero width.
    GetTextMetricsW(dc_, &metrics);
    if (!wide.empty()) GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &extent);
    const auto layout = [this](LONG pixels) { return SkinImage::LayoutExtent(static_cast<int32_t>(pixels), density_); };
    return {layout(extent.cx), layout(metrics.tmHeight)};
}

void Win32Canvas::DrawText(int32_t x, int32_t y, std::string_view text, Rgb color) {
    if (text.empty() || !bits_) return;
    // Far outside the surface nothing shows; keeps far layout numbers out of GDI's 32-bit space.
    const int64_t margin = 64;
    // This is a rough cull in layout units: up to 64 per UTF-8 byte to the left, and two margins
    // above. Anything nearer goes to GDI, which clips.
    if (int64_t{x} + static_cast<int64_t>(text.size()) * margin <= 0 || x >= size_.width + margin ||
        int64_t{y} + 2 * margin <= 0 || y >= size_.height + margin)
        return;
    // The pending black fill must come before the text, or it would paint over it.
    FillPending();
    const std::wstring wide = WideFromUtf8(text);
    SelectObject(dc_, Font(wide));
    SetTextColor(dc_, ColorOf(color));
    TextOutW(dc_, static_cast<int>(DenseEdge(x, density_)), static_cast<int>(DenseEdge(y, density_)), wide.c_str(),
             static_cast<int>(wide.size()));
}

bool Win32Canvas::Present(HDC dc, int x, int y) const {
    // Without a surface there is nothing to copy. The copy covers the whole surface in screen
    // pixels.
    if (!dc_ || !bits_) return false;
    GdiFlush();
    return BitBlt(dc, x, y, width_, height_, dc_, 0, 0, SRCCOPY) != FALSE;
}

}  // namespace zrv
