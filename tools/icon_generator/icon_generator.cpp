// Writes the program's icon: for the hicolor theme, <folder>/<n>x<n>/apps/<name>.png at each
// size the menus use; with --ico, one Windows icon file with every size Windows asks for. The
// drawing is the tray icon's: a small mouse in the skin's colours.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "adapters/qt/qt_icon.h"

namespace {

void PutU16(QByteArray& out, uint32_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(QByteArray& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// An icon entry as a bitmap: a 40-byte header of twice the height (colour rows, then mask
// rows), 32-bit straight-alpha colour bottom-up, and the one-bit mask that systems without
// alpha use, set where the icon is fully transparent.
QByteArray BitmapEntry(const QImage& drawn) {
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    const uint32_t maskStride = ((static_cast<uint32_t>(size) + 31) / 32) * 4;
    QByteArray out;
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(size));
    PutU32(out, static_cast<uint32_t>(size) * 2);
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, 0);  // no compression
    PutU32(out, static_cast<uint32_t>(size * size * 4) + maskStride * static_cast<uint32_t>(size));
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) PutU32(out, row[x]);  // 0xAARRGGBB: B, G, R, A in the file
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray bits(static_cast<qsizetype>(maskStride), '\0');
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x)
            if ((row[x] >> 24) == 0) bits[x / 8] = static_cast<char>(bits[x / 8] | (0x80 >> (x % 8)));
        out.append(bits);
    }
    return out;
}

// 256 pixels would take 256 KiB as a bitmap; Windows reads that size as PNG.
QByteArray PngEntry(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

int WriteIco(const QString& path) {
    const std::vector<int> sizes{16, 20, 24, 32, 40, 48, 64, 256};
    std::vector<QByteArray> entries;
    for (int size : sizes) {
        const QImage image = zrv::DrawProgramIcon(size);
        entries.push_back(size >= 256 ? PngEntry(image) : BitmapEntry(image));
    }
    QByteArray out;
    PutU16(out, 0);
    PutU16(out, 1);  // an icon, not a cursor
    PutU16(out, static_cast<uint32_t>(sizes.size()));
    auto offset = static_cast<uint32_t>(6 + 16 * sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto side = static_cast<uint32_t>(sizes[i] >= 256 ? 0 : sizes[i]);  // 0 is 256
        out.append(static_cast<char>(side));
        out.append(static_cast<char>(side));
        out.append('\0');  // no palette
        out.append('\0');
        PutU16(out, 1);
        PutU16(out, 32);
        PutU32(out, static_cast<uint32_t>(entries[i].size()));
        PutU32(out, offset);
        offset += static_cast<uint32_t>(entries[i].size());
    }
    for (const QByteArray& entry : entries) out.append(entry);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--ico") return WriteIco(QString::fromLocal8Bit(argv[2]));
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> <icon name>\n       %s --ico <file.ico>\n", argv[0], argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage image = zrv::DrawProgramIcon(size);
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QDir().mkpath(dir) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
