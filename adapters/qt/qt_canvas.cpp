/*
 * Draws skin frames into an offscreen QImage at the screen's density while callers work in layout
 * units. Begin sizes the image and defers its black fill, which the first drawing call applies
 * unless a copy covers the whole surface; element copies and rectangle fills write pixels
 * directly, texts go through a lazily opened QPainter that the direct writes close first. Text
 * layouts are cached per string and font. The free functions convert between skin images, files,
 * regions and Qt types.
 */
#include "adapters/qt/qt_canvas.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <cstring>

#include "skin/control_font.h"

namespace zrv {
namespace {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// Starts with the Chinese control font.
QtCanvas::QtCanvas() { SetControlFont(Language::Chinese); }
QtCanvas::~QtCanvas() { End(); }

// Densities under 1, or not numbers, become 1: 0.5 draws as 1.
void QtCanvas::SetDensity(double density) { density_ = density > 1 ? density : 1; }

// Negative sizes become 0; the image is reallocated only when its pixel size or format changes,
// and its black fill waits for the first drawing.
void QtCanvas::Begin(Size size) {
    End();
    size_ = {std::max(size.width, 0), std::max(size.height, 0)};
    const int w = static_cast<int>(DenseEdge(size_.width, density_));
    const int h = static_cast<int>(DenseEdge(size_.height, density_));
    if (image_.width() != w || image_.height() != h || image_.format() != QImage::Format_RGB32)
        image_ = QImage(w, h, QImage::Format_RGB32);
    image_.setDevicePixelRatio(density_);
    fillPending_ = true;
}

void QtCanvas::End() {
    ClosePainter();
    FillPending();
}

// Unlike End, drops the image and the text cache and skips the pending fill.
void QtCanvas::Release() {
    ClosePainter();
    fillPending_ = false;
    image_ = QImage();
    texts_.clear();
}

void QtCanvas::ClosePainter() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void QtCanvas::FillPending() {
    if (!fillPending_) return;
    fillPending_ = false;
    image_.fill(0xFF000000u);
}

// The pending fill runs before the painter opens so texts land on black; the painter keeps the
// control font.
QPainter& QtCanvas::Painter() {
    FillPending();
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setFont(font_);
        painter_->setRenderHint(QPainter::SmoothPixmapTransform);
    }
    return *painter_;
}

void QtCanvas::CopyElementState(const SkinImage& source, Rect r) {
    const Size from = source.LayoutSize();
    // Clipped to the source's layout size and to the surface; an empty result draws nothing.
    r = ClipToSurface(ClipToSurface(r, from.width, from.height), size_.width, size_.height);
    if (r.width == 0) return;
    if (source.density != density_) {
        // No image of this density: the toolkit scales (a skin without its dense set).
        const QImage view(reinterpret_cast<const uchar*>(source.pixels.data()), source.width, source.height,
                          static_cast<qsizetype>(source.width) * 4, QImage::Format_RGB32);
        const double d = source.density;
        // The source rectangle is in the source's own pixels, hence scaled by its density.
        Painter().drawImage(QRectF(r.x, r.y, r.width, r.height), view, QRectF(r.x * d, r.y * d, r.width * d, r.height * d));
        return;
    }
    // Rows are written directly; a painter left open by texts is closed first so it never
    // holds a stale buffer.
    ClosePainter();
    // Each edge is converted on its own and the width is the difference of edges, so rectangles
    // that meet in layout units meet in pixels too, with no gap or overlap.
    const Rect d = ClipToSurface(
        ClipToSurface({static_cast<int32_t>(DenseEdge(r.x, density_)), static_cast<int32_t>(DenseEdge(r.y, density_)),
                       static_cast<int32_t>(DenseEdge(int64_t{r.x} + r.width, density_) - DenseEdge(r.x, density_)),
                       static_cast<int32_t>(DenseEdge(int64_t{r.y} + r.height, density_) - DenseEdge(r.y, density_))},
                      source.width, source.height),
        image_.width(), image_.height());
    if (d.width == 0) return;
    // A copy of the whole surface needs no black under it.
    if (d.x == 0 && d.y == 0 && d.width == image_.width() && d.height == image_.height()) fillPending_ = false;
    FillPending();
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const size_t bytes = static_cast<size_t>(d.width) * sizeof(uint32_t);
    for (int32_t y = d.y; y < d.y + d.height; ++y) {
        // The source uses the surface's coordinates: row y, column x of the source goes to row y,
        // column x of the image.
        const uint32_t* row = source.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(source.width) + d.x;
        std::memcpy(bits + y * stride + static_cast<qsizetype>(d.x) * 4, row, bytes);
    }
}

// Clips in layout units, converts the edges as copies do, and fills each pixel row with the packed
// colour.
void QtCanvas::FillRect(Rect r, Rgb color) {
    ClosePainter();
    FillPending();
    r = ClipToSurface(r, size_.width, size_.height);
    if (r.width == 0) return;
    const int64_t left = DenseEdge(r.x, density_);
    const int64_t top = DenseEdge(r.y, density_);
    const Rect d = ClipToSurface({static_cast<int32_t>(left), static_cast<int32_t>(top),
                                  static_cast<int32_t>(DenseEdge(int64_t{r.x} + r.width, density_) - left),
                                  static_cast<int32_t>(DenseEdge(int64_t{r.y} + r.height, density_) - top)},
                                 image_.width(), image_.height());
    if (d.width == 0) return;
    const uint32_t pixel = PackPixel(color);
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (int32_t y = d.y; y < d.y + d.height; ++y) {
        auto* to = reinterpret_cast<uint32_t*>(bits + y * stride) + d.x;
        std::fill(to, to + d.width, pixel);
    }
}

void QtCanvas::SetControlFont(Language language) {
    if (fontLanguage_ == language) return;
    const ControlFont cf = ControlFontFor(language);
    // A new font invalidates the cached widths and layouts, so the cache is emptied and an open
    // painter takes the font.
    font_ = QFont(ToQString(cf.family));
    font_.setPixelSize(cf.pixelSize);
    metrics_.emplace(font_);
    fontLanguage_ = language;
    texts_.clear();
    if (painter_) painter_->setFont(font_);
}

const QtCanvas::LaidOutText& QtCanvas::Layout(std::string_view text) {
    // Found by the string view itself; the returned layout lasts until the cache is next emptied.
    if (const auto it = texts_.find(text); it != texts_.end()) return it->second;
    // Labels come from a few tables; a bound keeps texts that keep changing (counters) small.
    if (texts_.size() >= 1024) texts_.clear();
    const QString qtext = ToQString(text);
    QStaticText laidOut(qtext);
    laidOut.setTextFormat(Qt::PlainText);
    return texts_.emplace(std::string(text), LaidOutText{laidOut, metrics_->horizontalAdvance(qtext)}).first->second;
}

// Width from the font's advance, height from its line height.
Size QtCanvas::MeasureText(std::string_view text) { return {Layout(text).width, metrics_->height()}; }

void QtCanvas::DrawText(int32_t x, int32_t y, std::string_view text, Rgb color) {
    if (text.empty() || image_.isNull()) return;
    // A text a line height or more away from the surface shows nothing (that covers glyph
    // overhang); leaving it out keeps far layout numbers out of Qt's fixed-point arithmetic.
    const LaidOutText& laidOut = Layout(text);
    const int64_t margin = metrics_->height();
    // With a line height of 16, a text at y -32 is dropped and one at y -31 is drawn; above the
    // surface two line heights are allowed.
    if (int64_t{x} + laidOut.width + margin <= 0 || x >= size_.width + margin || int64_t{y} + 2 * margin <= 0 ||
        y >= size_.height + margin)
        return;
    QPainter& painter = Painter();
    painter.setPen(QColor(color.r, color.g, color.b));
    painter.drawStaticText(x, y, laidOut.text);
}

// Loads any format Qt reads, converts to RGB32 and copies row by row into the packed pixel vector;
// a failed load gives no image.
std::optional<SkinImage> DecodeSkinImageFile(const std::string& path) {
    QImage decoded;
    if (!decoded.load(QString::fromStdString(path))) return std::nullopt;
    if (decoded.format() != QImage::Format_RGB32) decoded = decoded.convertToFormat(QImage::Format_RGB32);
    SkinImage image;
    image.width = decoded.width();
    image.height = decoded.height();
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width), decoded.constScanLine(y),
                    static_cast<size_t>(image.width) * sizeof(uint32_t));
    return image;
}

SkinImage ResizeSkinImage(const SkinImage& image, Size size) {
    // Wraps the pixels without copying them; the scaled copy ignores aspect ratio, and name and
    // density carry over.
    const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                      static_cast<qsizetype>(image.width) * 4, QImage::Format_RGB32);
    const QImage scaled = view.scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    SkinImage result;
    result.name = image.name;
    result.width = scaled.width();
    result.height = scaled.height();
    result.density = image.density;
    result.pixels.resize(static_cast<size_t>(result.width) * static_cast<size_t>(result.height));
    for (int y = 0; y < result.height; ++y)
        std::memcpy(result.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(result.width), scaled.constScanLine(y),
                    static_cast<size_t>(result.width) * sizeof(uint32_t));
    return result;
}

std::unique_ptr<CachedImageSource> MakeQtImageSource(const std::string& skinFolder) {
    return std::make_unique<CachedImageSource>(skinFolder, DecodeSkinImageFile, ResizeSkinImage);
}

// No rectangles give an empty region.
QRegion ToQRegion(const Region& region) {
    const std::vector<Rect> rects = region.ToRects();
    std::vector<QRect> qrects;
    qrects.reserve(rects.size());
    for (const Rect& r : rects) qrects.emplace_back(r.x, r.y, r.width, r.height);
    QRegion result;
    if (!qrects.empty()) result.setRects(qrects.data(), static_cast<int>(qrects.size()));
    return result;
}

QImage ToQImage(const SkinImage& image) {
    // Copies each pixel row into a new image of the same size.
    QImage result(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(result.scanLine(y), image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width),
                    static_cast<size_t>(image.width) * sizeof(uint32_t));
    return result;
}

}  // namespace zrv
