// Writes the program's icon for the hicolor theme: <folder>/<n>x<n>/apps/<name>.png at
// each size the menus use. The drawing is the tray icon's: a small mouse in the skin's colours.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> <icon name>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(size / 32.0, size / 32.0);
            QLinearGradient body(0, 2, 0, 30);
            body.setColorAt(0, QColor(0x2A, 0x33, 0x44));
            body.setColorAt(1, QColor(0x10, 0x14, 0x1C));
            painter.setBrush(body);
            painter.setPen(QPen(QColor(0x2E, 0xC8, 0xF0), 2.2));
            painter.drawRoundedRect(QRectF(7, 2, 18, 28), 9, 9);
            painter.setPen(QPen(QColor(0x2E, 0xC8, 0xF0), 1.6));
            painter.drawLine(QPointF(16, 3), QPointF(16, 13));
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xF0, 0x3C, 0xC8));
            painter.drawRoundedRect(QRectF(14, 6, 4, 6), 2, 2);
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QDir().mkpath(dir) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
