#include "adapters/qt/qt_popups.h"

#include <QAccessible>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "adapters/qt/qt_platform.h"
#include "adapters/qt/qt_window.h"
#include "skin/mask_region.h"

namespace zrv {
namespace {

// A Wayland client places only popup surfaces, relative to their parent. The lists take no
// grab there (a tooltip-type popup), so they stay modeless and leave the keyboard to the main
// window, as the tool windows do on X11.
Qt::WindowFlags ListFlags() {
    return (OnWayland() ? Qt::ToolTip : Qt::Tool) | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
}

// The warning is a grabbing popup on Wayland: the keys and the clicks on the program's other
// windows go to it, as the modal dialog blocks those windows on X11.
Qt::WindowFlags WarningFlags() { return (OnWayland() ? Qt::Popup : Qt::Dialog) | Qt::FramelessWindowHint; }

Point ClientPoint(const QWidget& widget, const QMouseEvent* event) { return LayoutPointOf(widget, event->position()); }

Size MaskSizeOf(const ImageSource& images, std::string_view mask) {
    const auto image = images.LoadSkinImage(mask);
    return image ? image->GetSize() : Size{};
}

void ShowCanvas(QWidget& widget, const QtCanvas& canvas) {
    QPainter painter(&widget);
    ClipToMask(painter, widget);
    painter.drawImage(0, 0, canvas.Image());
}

void PreparePopup(QWidget& popup) {
    popup.setAttribute(Qt::WA_OpaquePaintEvent);
    popup.setAttribute(Qt::WA_NoSystemBackground);
    popup.setAttribute(Qt::WA_ShowWithoutActivating);
    ClearOutsideMask(popup);
    popup.setMouseTracking(true);
}

}  // namespace

QtFunctionMenu::QtFunctionMenu(const ImageSource& images, FunctionMenuRequest request, PopupMemory& memory, QWidget* parent)
    : QWidget(parent, ListFlags()), images_(images), request_(std::move(request)), memory_(memory) {
    PreparePopup(*this);
    setWindowTitle(QStringLiteral("MainMenuDlg"));
    geometry_ = MenuGeometry(MaskSizeOf(images_, kMenuMaskImage));
    setGeometry(request_.anchor.x, request_.anchor.y, kMenuWindowSize.width, kMenuWindowSize.height);
    setMask(QRegion(0, 0, geometry_.itemWidth, geometry_.visibleHeight));
}

QtFunctionMenu::~QtFunctionMenu() = default;

void QtFunctionMenu::paintEvent(QPaintEvent*) {
    ListPaint list;
    list.geometry = geometry_;
    list.rowCount = kMenuRows;
    list.hoverRow = hover_ >= 1 && hover_ <= kMenuRows ? hover_ : kNoRow;
    list.pressed = pressed_;
    list.language = request_.language;
    for (int row = 1; row <= kMenuRows; ++row) list.texts.push_back(MenuRowText(request_.texts, row));
    canvas_.SetDensity(devicePixelRatioF());
    PaintList(images_, kMenuImages, canvas_, list);
    ShowCanvas(*this, canvas_);
}

// The second-level list follows the hovered row: rows 7..10 open theirs, any change closes
// the one before.
void QtFunctionMenu::RebuildSubMenu() {
    if (sub_) {
        sub_->hide();
        sub_->deleteLater();
        sub_ = nullptr;
    }
    if (!HasSubMenu(hover_)) return;
    sub_ = new QtSubMenu(images_, hover_, *this, request_, memory_);
    if (sub_->Geometry().visibleHeight > 0) sub_->show();
}

void QtFunctionMenu::mouseMoveEvent(QMouseEvent* event) {
    const int row = RowAt(ClientPoint(*this, event), geometry_, kMenuHitRows);
    if (row == hover_) return;
    hover_ = row;
    update();
    RebuildSubMenu();
}

void QtFunctionMenu::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    update();
}

void QtFunctionMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = false;
    update();
    const int32_t code = MenuRowCode(hover_);
    if (code == 0) return;  // rows with a second-level list, or none: the list stays
    if (request_.choose) request_.choose(code);
    hide();
    deleteLater();
}

void QtFunctionMenu::HoverRow(int row) {
    if (row == hover_) return;
    hover_ = row;
    update();
    RebuildSubMenu();
}

bool QtFunctionMenu::OnKey(Key key) {
    const FunctionListKeyStep step = FunctionListKey(
        {hover_, inSubMenu_, sub_ != nullptr, sub_ ? sub_->RowCount() : 0, sub_ ? sub_->HoverRow() : kNoRow}, key);
    if (!step.taken) return false;
    // A new row brings its own second-level list, with nothing highlighted yet.
    if (step.row != hover_) HoverRow(step.row);
    else if (sub_) sub_->SetHoverRow(step.subRow);
    inSubMenu_ = step.inSubList;
    switch (step.then) {
    case FunctionListKeyStep::Then::Stay: break;
    case FunctionListKeyStep::Then::ChooseSubRow:
        if (sub_) sub_->ChooseHovered();
        break;
    case FunctionListKeyStep::Then::Choose:
        if (request_.choose) request_.choose(step.code);
        [[fallthrough]];
    case FunctionListKeyStep::Then::Close:
        hide();
        deleteLater();
        break;
    }
    return true;
}

void QtFunctionMenu::CloseAfterChoice() {
    hide();
    deleteLater();
}

QtSubMenu::QtSubMenu(const ImageSource& images, int parentRow, QtFunctionMenu& menu, const FunctionMenuRequest& request,
                     PopupMemory& memory)
    : QWidget(&menu, ListFlags()), images_(images), parentRow_(parentRow), menu_(menu), request_(request), memory_(memory) {
    PreparePopup(*this);
    rows_ = SubMenuRowCount(parentRow, static_cast<int>(request.texts.userMacroNames.size()));
    geometry_ = SubMenuGeometry(MaskSizeOf(images_, kSubMenuMaskImage), rows_);
    const QPoint menuOrigin = menu.mapToGlobal(QPoint(0, 0));
    const Point origin = SubMenuOrigin({menuOrigin.x(), menuOrigin.y()}, menu.Geometry(), parentRow,
                                       static_cast<int>(request.texts.userMacroNames.size()));
    setGeometry(origin.x, origin.y, kSubMenuWindowSize.width, kSubMenuWindowSize.height);
    if (geometry_.visibleHeight > 0) setMask(QRegion(0, 0, geometry_.itemWidth, geometry_.visibleHeight));
}

void QtSubMenu::paintEvent(QPaintEvent*) {
    ListPaint list;
    list.geometry = geometry_;
    list.rowCount = rows_;
    list.hoverRow = hover_;
    list.pressed = pressed_;
    list.language = request_.language;
    for (int row = 1; row <= rows_; ++row) list.texts.push_back(SubMenuRowText(request_.texts, parentRow_, row));
    canvas_.SetDensity(devicePixelRatioF());
    PaintList(images_, kSubMenuImages, canvas_, list);
    ShowCanvas(*this, canvas_);
}

void QtSubMenu::SetHoverRow(int row) {
    if (row == hover_) return;
    hover_ = row;
    update();
}

void QtSubMenu::ChooseHovered() {
    if (hover_ == kNoRow) return;
    const int32_t code = SubMenuCode(parentRow_, hover_, memory_.lastSubMenuCode);
    memory_.lastSubMenuCode = code;
    if (request_.choose) request_.choose(code);
    hide();
    menu_.CloseAfterChoice();
}

void QtSubMenu::mouseMoveEvent(QMouseEvent* event) {
    const int row = RowAt(ClientPoint(*this, event), geometry_, rows_);
    if (row == hover_) return;
    hover_ = row;
    update();
}

void QtSubMenu::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    update();
}

void QtSubMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = false;
    if (hover_ != kNoRow) {
        const int32_t code = SubMenuCode(parentRow_, hover_, memory_.lastSubMenuCode);
        memory_.lastSubMenuCode = code;
        if (request_.choose) request_.choose(code);
    }
    // Chosen or not, both lists close; this one goes with its parent.
    hide();
    menu_.CloseAfterChoice();
}

QtWarningDialog::QtWarningDialog(const ImageSource& images, const WarningRequest& request, QWidget* parent)
    : QDialog(parent, WarningFlags()), images_(images), request_(request) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    ClearOutsideMask(*this);
    setMouseTracking(true);
    // What a screen reader says of the alert; the painted buttons are its children.
    setAccessibleName(QString::fromStdString(request.buttons[warning_button::kMessage].label));
    // Modal on X11 only; see Ask.
    setModal(windowType() != Qt::Popup);
    // The shape is read anew at each opening.
    if (const auto mask = images_.LoadSkinImage(kWarningMaskImage)) {
        maskSize_ = mask->GetSize();
        const Region shape = BuildMaskRegion(*mask);
        setMask(shape.Empty() ? QRegion(-1, -1, 1, 1) : ToQRegion(shape));
    } else if (const auto normal = images_.LoadSkinImage(kWarningImages.normal)) {
        maskSize_ = normal->GetSize();
    }
    setGeometry(request.anchor.x, request.anchor.y, maskSize_.width, maskSize_.height);
}

void QtWarningDialog::paintEvent(QPaintEvent*) {
    canvas_.SetDensity(devicePixelRatioF());
    PaintWarning(images_, canvas_, maskSize_, hover_, request_.buttons, request_.language);
    ShowCanvas(*this, canvas_);
}

void QtWarningDialog::mouseMoveEvent(QMouseEvent* event) {
    const int button = WarningHit(ClientPoint(*this, event), request_.buttons);
    if (button == hover_) return;
    hover_ = button;
    update();
}

// The dialog's result is the answer's row.
WarningButton QtWarningDialog::Ask() {
    int row = 0;
    if (windowType() != Qt::Popup) {
        row = exec();
    } else {
        // Not modal: Qt drops the keys a modal popup's blocked parent receives, and a popup gets
        // every event of the program's windows anyway.
        QEventLoop loop;
        connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
        show();
        loop.exec();
        row = result();
    }
    return row == WarningRowOf(WarningButton::Cancel) ? WarningButton::Cancel : WarningButton::Confirm;
}

void QtWarningDialog::reject() { done(WarningRowOf(WarningButton::Cancel)); }

// A popup closes on a press outside itself; the warning waits for its answer instead, as the
// modal dialog does.
void QtWarningDialog::mousePressEvent(QMouseEvent* event) {
    if (windowType() == Qt::Popup) event->accept();
    else QDialog::mousePressEvent(event);
}

void QtWarningDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (WarningButtonAt(hover_)) done(hover_);
}

// The highlight is the buttons' hover look, so a keyboard user sees the same as a pointer's.
// Nothing is highlighted at first: Enter alone never answers.
void QtWarningDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Right:
    case Qt::Key_Down: hover_ = WarningKeyMove(hover_, true); break;
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Up: hover_ = WarningKeyMove(hover_, false); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (WarningButtonAt(hover_)) done(hover_);
        return;
    default: QDialog::keyPressEvent(event); return;
    }
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(hover_ - 1);
        QAccessible::updateAccessibility(&focus);
    }
}

}  // namespace zrv
