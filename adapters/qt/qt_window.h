// The skinned main window: frameless, shaped by the mask, painted from the back buffer the
// page painter composes, and every pointer and key event handed to the dispatch.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <vector>

#include "adapters/qt/qt_canvas.h"
#include "ports/window.h"
#include "skin/mask_region.h"
#include "skin/popup.h"
#include "skin/window_client.h"

namespace zrv {

class QtWindow : public QWidget {
    Q_OBJECT
public:
    QtWindow();

    // Input and painting go to `client` from now on; null detaches.
    void Attach(WindowClient* client) { main_ = client; }
    // Size and shape; an empty shape shows nothing.
    void SetShape(const Region& shape, Size size);
    void Invalidate(const QRegion& region);
    // Paints what was invalidated, at once.
    void PaintPending();
    // The shown page's elements for assistive technologies; none without an active client.
    std::vector<AccessibleElement> AccessibleElements() const;
    // A click at the centre of an element's rectangle, through the same input as the pointer's.
    void PressElement(const Rect& element);
    // The window follows the pointer until the button is released; p is the press in client pixels.
    void StartDrag(Point p);
    // Frees what only a shown window needs: the back buffer and the platform window with its
    // backing store. The next show makes them again. Not from within the window's own events.
    void ReleaseSurfaces();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A frameless window has no system menu of its own: a right-click on empty skin or
    // Alt+Space opens this one.
    void ShowSystemMenu(const QPoint& globalPos);
    // Tells a listening screen reader what the last input or paint changed.
    void AnnounceAccessibleChanges();

    WindowClient* main_ = nullptr;
    QtCanvas canvas_;
    QRegion pending_;
    bool dragging_ = false;
    QPoint dragOffset_;
};

// The layout pixel under a pointer at `position` in the widget, whose skin is drawn at the
// widget's device pixel ratio.
Point LayoutPointOf(const QWidget& widget, QPointF position);

// What to repaint for a changed region at a device pixel ratio: at a fractional one the
// toolkit rounds each rectangle's edges by itself, so a pixel more on every side keeps each
// changed screen pixel inside.
QRegion CoveringDeviceEdges(const QRegion& region, qreal ratio);

// The key filter's name of a Qt key; Key::Other for the keys it does not know.
Key KeyOf(int qtKey);

}  // namespace zrv
