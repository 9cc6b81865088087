/*
 * Paints the program icon in code on a 32-unit grid scaled to the requested size, and gathers
 * copies painted at several pixel sizes into one QIcon.
 */
#include "adapters/qt/qt_icon.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPixmap>

namespace zrv {

QImage DrawProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 32-unit drawing grid onto `size` pixels, pen widths included; at size 16 every
    // coordinate and the 2.2 pen are halved.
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
    return image;
}

}  // namespace zrv

namespace zrv {

QIcon ProgramIcon() {
    QIcon icon;
    // Each size is painted on its own, so QIcon can pick the pixmap nearest the size asked for.
    for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(QPixmap::fromImage(DrawProgramIcon(size)));
    return icon;
}

}  // namespace zrv
