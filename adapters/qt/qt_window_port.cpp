#include "adapters/qt/qt_window_port.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QMenu>
#include <QPixmapCache>
#include <utility>

#include "adapters/qt/qt_canvas.h"
#include "adapters/qt/qt_macro_controls.h"
#include "adapters/qt/qt_window.h"
#include "adapters/x11/x11_activation.h"
#include "skin/control_font.h"

namespace zrv {

QtWindowPort::QtWindowPort(QtWindow& window, Popups& popups, QtMacroControls& controls)
    : window_(window), popups_(popups), controls_(controls) {}

void QtWindowPort::SetWindowTitle(const std::string& title) {
    window_.setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

void QtWindowPort::DestroyWindow() {
    if (destroyed_) return;
    destroyed_ = true;
    // An exit that came while a box or menu waits in its own loop (a signal, --quit) ends
    // that loop too, with the answer that changes nothing; the main loop may not run yet.
    popups_.CloseFunctionMenu();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
        else if (auto* menu = qobject_cast<QMenu*>(widget)) menu->hide();
    }
    window_.hide();
    QCoreApplication::quit();
}

void QtWindowPort::ShowAndRestore() {
    if (destroyed_) return;
    // Restored before it is mapped: a window shown while still minimized is mapped iconic,
    // and without a window manager to restore it, it stays minimized and paints black.
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    window_.show();
    window_.raise();
    PresentActivationToken(window_, std::exchange(activationToken_, {}));
    window_.activateWindow();
}

void QtWindowPort::ShowWindow() {
    if (!destroyed_) window_.show();
}

void QtWindowPort::ReleaseWhileHidden() {
    if (destroyed_ || window_.isVisible()) return;
    popups_.CloseFunctionMenu();
    window_.ReleaseSurfaces();
    // The style's pieces of the menus and controls drawn so far.
    QPixmapCache::clear();
    if (hiddenSink_) hiddenSink_();
}

void QtWindowPort::SetWindowShape(const Region& shape, Size size) { window_.SetShape(shape, size); }

void QtWindowPort::SetControlFont(Language language) {
    const ControlFont font = ControlFontFor(language);
    QFont controlFont(QString::fromUtf8(font.family.data(), static_cast<qsizetype>(font.family.size())));
    controlFont.setPixelSize(font.pixelSize);
    controls_.SetControlFont(controlFont);
}

void QtWindowPort::InvalidateWindow() { window_.Invalidate(window_.rect()); }
void QtWindowPort::InvalidateRegion(const Region& region) { window_.Invalidate(ToQRegion(region)); }
void QtWindowPort::UpdateWindow() { window_.PaintPending(); }
void QtWindowPort::StartWindowDrag(Point p) { window_.StartDrag(p); }
void QtWindowPort::MinimizeWindow() { window_.showMinimized(); }

void QtWindowPort::HideWindow() {
    window_.hide();
    // Queued: the hide may come from the window's own close or click, still on the stack.
    QMetaObject::invokeMethod(
        this, [this] { ReleaseWhileHidden(); }, Qt::QueuedConnection);
}

Point QtWindowPort::WindowOrigin() const {
    const QPoint origin = window_.mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y()};
}

}  // namespace zrv
