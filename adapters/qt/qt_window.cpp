#include "adapters/qt/qt_window.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <cmath>

#include "adapters/qt/qt_accessible_window.h"
#include "adapters/qt/qt_platform.h"
#include "ports/window.h"

namespace zrv {
namespace {

Point ClientPoint(const QWidget& widget, const QMouseEvent* event) { return LayoutPointOf(widget, event->position()); }

}  // namespace

Point LayoutPointOf(const QWidget& widget, QPointF position) {
    const qreal ratio = widget.devicePixelRatioF();
    return {LayoutCoordinate(position.x(), ratio), LayoutCoordinate(position.y(), ratio)};
}

QRegion CoveringDeviceEdges(const QRegion& region, qreal ratio) {
    if (ratio == std::floor(ratio)) return region;
    QRegion grown;
    for (const QRect& r : region) grown += r.adjusted(-1, -1, 1, 1);
    return grown;
}

Key KeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_F10: return Key::F10;
    case Qt::Key_Tab: return Key::Tab;
    case Qt::Key_Backtab: return Key::BackTab;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Space: return Key::Space;
    default: return Key::Other;
    }
}

QtWindow::QtWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    // Every paint covers the whole page, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    ClearOutsideMask(*this);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(800, 600);
    move(0, 0);
    InstallAccessibleWindowFactory();
}

std::vector<AccessibleElement> QtWindow::AccessibleElements() const {
    if (!main_ || !main_->Active()) return {};
    return main_->AccessibleElements();
}

void QtWindow::PressElement(const Rect& element) {
    if (!main_ || !main_->Active()) return;
    const Point centre{element.x + element.width / 2, element.y + element.height / 2};
    main_->OnMouseMove(centre);
    main_->OnButtonDown(centre);
    // The press may have ended the program or opened a dialog that did.
    if (main_ && main_->Active()) main_->OnButtonUp(centre);
    AnnounceAccessibleChanges();
}

void QtWindow::AnnounceAccessibleChanges() {
    if (!QAccessible::isActive()) return;
    if (auto* window = dynamic_cast<QtAccessibleWindow*>(QAccessible::queryAccessibleInterface(this))) window->Refresh();
}

void QtWindow::SetShape(const Region& shape, Size size) {
    setFixedSize(size.width, size.height);
    // An empty QRegion would lift the mask; a region outside the window hides it all.
    setMask(shape.Empty() ? QRegion(-1, -1, 1, 1) : ToQRegion(shape));
}

void QtWindow::Invalidate(const QRegion& region) {
    const QRegion covered = CoveringDeviceEdges(region, devicePixelRatioF());
    pending_ += covered;
    update(covered);
}

void QtWindow::PaintPending() {
    if (pending_.isEmpty() || !isVisible()) return;
    const QRegion region = pending_;
    pending_ = QRegion();
    repaint(region);
}

void QtWindow::paintEvent(QPaintEvent*) {
    pending_ = QRegion();
    QPainter painter(this);
    if (isMinimized()) {
        painter.fillRect(rect(), Qt::black);
        const QPixmap icon = windowIcon().pixmap(32, 32);
        painter.drawPixmap((width() - icon.width()) / 2, (height() - icon.height()) / 2, icon);
        return;
    }
    if (!main_) return;
    canvas_.SetDensity(devicePixelRatioF());
    main_->Paint(canvas_);
    // The whole page went to the back buffer; it reaches the screen in one copy.
    ClipToMask(painter, *this);
    painter.drawImage(0, 0, canvas_.Image());
    // Every change of page, language or profile repaints.
    AnnounceAccessibleChanges();
}

void QtWindow::ReleaseSurfaces() {
    if (isVisible()) return;
    pending_ = QRegion();
    dragging_ = false;
    canvas_.Release();
    // The title, icon, mask and place are the widget's and go to the next platform window.
    if (testAttribute(Qt::WA_WState_Created)) destroy();
}

void QtWindow::StartDrag(Point p) {
    if (QWindow* handle = windowHandle(); handle && handle->startSystemMove()) return;
    // Without a window manager that moves windows, follow the pointer ourselves.
    dragging_ = true;
    dragOffset_ = QPoint(p.x, p.y);
}

void QtWindow::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragOffset_);
        return;
    }
    if (main_ && main_->Active()) main_->OnMouseMove(ClientPoint(*this, event));
}

void QtWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !main_ || !main_->Active()) return;
    main_->OnButtonDown(ClientPoint(*this, event));
}

void QtWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (main_ && main_->Active() && main_->OpensSystemMenuAt(ClientPoint(*this, event)))
            ShowSystemMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (dragging_) {
        // The move swallows the release, as a caption drag does.
        dragging_ = false;
        return;
    }
    if (main_ && main_->Active()) main_->OnButtonUp(ClientPoint(*this, event));
}

void QtWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && (event->modifiers() & Qt::AltModifier)) {
        ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
        return;
    }
    if (main_ && main_->FilterKey(KeyOf(event->key()))) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Tab and Shift+Tab, in the window or in a macro control, go to the program's focus order
// instead of Qt's chain of child widgets.
bool QtWindow::focusNextPrevChild(bool next) {
    if (!main_ || !main_->Active()) return QWidget::focusNextPrevChild(next);
    main_->FilterKey(next ? Key::Tab : Key::BackTab);
    return true;
}

void QtWindow::ShowSystemMenu(const QPoint& globalPos) {
    if (!main_) return;
    QMenu menu(this);
    const Texts& texts = main_->WindowTexts();
    QAction* minimize = menu.addAction(QString::fromUtf8(texts.systemMenuMinimize));
    menu.addAction(QString::fromUtf8(texts.systemMenuClose));
    menu.addSeparator();
    QAction* appProfiles = menu.addAction(QString::fromUtf8(texts.appProfilesMenu));
    QAction* about = menu.addAction(QString::fromUtf8(texts.aboutMenu));
    QAction* chosen = menu.exec(globalPos);
    if (!chosen || !main_) return;
    const SystemCommand command = chosen == about         ? SystemCommand::About
                                  : chosen == appProfiles ? SystemCommand::AppProfiles
                                  : chosen == minimize    ? SystemCommand::Minimize
                                                          : SystemCommand::Close;
    main_->OnSystemCommand(command);
}

// A close never destroys the window: the program hides it to the tray; without a
// program it only hides.
void QtWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (main_ && main_->Active()) main_->OnClose();
    else hide();
}

}  // namespace zrv
