/*
 * Adapts shaped windows to Wayland, where a mask alone leaves the surface rectangular: such
 * windows become translucent, and their paints are clipped to the mask.
 */
#include "adapters/qt/qt_platform.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

namespace zrv {

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void ClearOutsideMask(QWidget& window) {
    if (OnWayland()) window.setAttribute(Qt::WA_TranslucentBackground);
}

void ClipToMask(QPainter& painter, const QWidget& window) {
    if (window.testAttribute(Qt::WA_TranslucentBackground) && !window.mask().isEmpty()) painter.setClipRegion(window.mask());
}

}  // namespace zrv
