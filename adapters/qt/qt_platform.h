// Where the windowing system changes what the program's windows must do.
#pragma once

class QPainter;
class QWidget;

namespace zrv {

// Qt runs on a Wayland compositor (any of Qt's wayland platforms).
bool OnWayland();

// A Wayland surface has no shape: a shaped window gets an alpha channel, stays transparent
// outside its mask, and Qt makes the mask its input region. On X11 the shape does both, so
// nothing changes there. Before the window is first shown.
void ClearOutsideMask(QWidget& window);
// Paints of such a window keep to its mask (a top-level window's paint is not clipped to it).
void ClipToMask(QPainter& painter, const QWidget& window);

}  // namespace zrv
