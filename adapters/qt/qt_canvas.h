// The Qt back buffer and image decoding behind the skin painters.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QStaticText>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "skin/canvas.h"
#include "skin/mask_region.h"
#include "skin/skin_image.h"

namespace zrv {

// A QImage (32-bit RGB) back buffer at a density (image pixels per layout pixel, the
// screen's device pixel ratio). State copies and fills go straight to its rows; texts are
// drawn with QPainter in the control font (skin/control_font.h), laid out once per text and
// kept. Needs a QGuiApplication for the fonts.
class QtCanvas : public Canvas {
public:
    QtCanvas();
    ~QtCanvas() override;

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

    // The composed page, its device pixel ratio set to the density; valid after End() until
    // the next Begin().
    const QImage& Image() const { return image_; }
    // Frees the back buffer and the laid-out texts; the next Begin() makes them again.
    void Release();

private:
    struct LaidOutText {
        QStaticText text;
        int width = 0;
    };
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    QPainter& Painter();
    void ClosePainter();
    // Begin's black, put off until something draws less than the whole surface.
    void FillPending();
    const LaidOutText& Layout(std::string_view text);

    double density_ = 1;
    Size size_;
    QImage image_;
    bool fillPending_ = false;
    std::unique_ptr<QPainter> painter_;
    QFont font_;
    std::optional<QFontMetrics> metrics_;
    std::optional<Language> fontLanguage_;
    std::unordered_map<std::string, LaidOutText, TextHash, std::equal_to<>> texts_;  // of the current font
};

// The JPEG (or any format Qt reads) at path as 32-bit RGB; nullopt when missing or undecodable.
std::optional<SkinImage> DecodeSkinImageFile(const std::string& path);

// The image resampled smoothly to `size` pixels.
SkinImage ResizeSkinImage(const SkinImage& image, Size size);

// Images of skinFolder decoded (and resized for fractional densities) with Qt, cached while
// the files stay unchanged.
std::unique_ptr<CachedImageSource> MakeQtImageSource(const std::string& skinFolder);

// The same pixel set as a QRegion (for QWidget::setMask and update()).
QRegion ToQRegion(const Region& region);

// The image as a QImage sharing nothing with it.
QImage ToQImage(const SkinImage& image);

}  // namespace zrv
