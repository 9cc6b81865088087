#include "adapters/qt/qt_macro_controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <memory>

#include "adapters/qt/qt_menus.h"

namespace zrv {
namespace {

// In creation order.
constexpr size_t kRepeatBox = 0;
constexpr size_t kNameBox = 1;
constexpr size_t kNameList = 2;
constexpr size_t kEventList = 3;

// Where an event row keeps what it is.
constexpr int kRowKindRole = Qt::UserRole;
constexpr int kRowEventRole = Qt::UserRole + 1;

// A disabled repeat box greys its text, as the desktop's disabled boxes do.
const QString kControlStyle =
    QStringLiteral("* { background-color: black; color: white; border: 1px solid #303030; } *:disabled { color: #808080; }");
// A lighter frame than the list's, so the box stands out over the row it edits.
const QString kEditorStyle = QStringLiteral("background-color: black; color: white; border: 1px solid #c0c0c0;");

QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Ctrl+A, with or without Shift: the character code 1 that asks the list for its editor.
bool IsEditKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return key->key() == Qt::Key_A && others == Qt::ControlModifier;
}

bool IsEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A list whose choice the user can move but not clear (a click below the rows or a Ctrl+click
// would leave the editor showing a macro that is no longer chosen). The program still clears it.
class ChoiceList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override {
        if (!index.isValid()) return QItemSelectionModel::NoUpdate;
        const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
        return flags.testFlag(QItemSelectionModel::Deselect) ? QItemSelectionModel::NoUpdate : flags;
    }
};

// Marks the program's own changes to a list for the time of one call.
class Quiet {
public:
    explicit Quiet(int& depth) : depth_(depth) { ++depth_; }
    ~Quiet() { --depth_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int& depth_;
};

}  // namespace

QtMacroControls::QtMacroControls(QWidget& window, QStyle& menuStyle) : window_(&window), menuStyle_(menuStyle) {
    window.installEventFilter(this);
}

QtMacroControls::~QtMacroControls() {
    // The program is going: an open edit has no one to report to.
    sink_ = nullptr;
    DestroyMacroControls();
    if (window_) window_->removeEventFilter(this);
}

void QtMacroControls::SetControlFont(const QFont& font) {
    font_ = font;
    for (const QPointer<QWidget>& control : widgets_)
        if (control) control->setFont(font_);
}

void QtMacroControls::CreateMacroControls(const MacroControlRects& rects) {
    DestroyMacroControls();
    if (!window_) return;
    for (size_t i = 0; i < rects.size(); ++i) {
        QWidget* control = nullptr;
        if (i == kRepeatBox || i == kNameBox) {
            auto* edit = new QLineEdit(window_);
            edit->setAlignment(Qt::AlignCenter);
            edit->installEventFilter(this);
            control = edit;
        } else {
            auto* list = new ChoiceList(window_);
            list->setUniformItemSizes(true);
            // The scroll bar's value is then the top row, as the right-click's row arithmetic needs.
            list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setEditTriggers(QAbstractItemView::NoEditTriggers);
            // The right button belongs to the program's own context menu.
            list->setContextMenuPolicy(Qt::PreventContextMenu);
            list->viewport()->installEventFilter(this);
            if (i == kEventList) list->installEventFilter(this);
            control = list;
        }
        const SkinRect& r = rects[i];
        control->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        control->setFont(font_);
        control->setStyleSheet(kControlStyle);
        control->show();
        widgets_.emplace_back(control);
    }
    connect(List(MacroList::Names), &QListWidget::itemSelectionChanged, this, [this] {
        if (quiet_ == 0 && sink_) sink_->OnNameSelectionChanged();
    });
    connect(List(MacroList::Events)->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (editor_) EndDelayEdit(true, true);
    });
}

void QtMacroControls::DestroyMacroControls() {
    // Leaving the page takes the focus from an open editor: its text is kept, as on any focus loss.
    EndDelayEdit(true, true);
    for (const QPointer<QWidget>& control : widgets_) delete control.data();
    widgets_.clear();
}

QLineEdit* QtMacroControls::Edit(MacroEdit edit) const {
    const size_t index = edit == MacroEdit::Repeat ? kRepeatBox : kNameBox;
    return index < widgets_.size() ? qobject_cast<QLineEdit*>(widgets_[index].data()) : nullptr;
}

QListWidget* QtMacroControls::List(MacroList list) const {
    const size_t index = list == MacroList::Names ? kNameList : kEventList;
    return index < widgets_.size() ? qobject_cast<QListWidget*>(widgets_[index].data()) : nullptr;
}

std::string QtMacroControls::EditText(MacroEdit edit) const {
    const QLineEdit* box = Edit(edit);
    return box ? box->text().toStdString() : std::string();
}

void QtMacroControls::SetEditText(MacroEdit edit, const std::string& text) {
    if (QLineEdit* box = Edit(edit)) box->setText(Q(text));
}

void QtMacroControls::EnableRepeatBox(bool enabled) {
    if (QLineEdit* box = Edit(MacroEdit::Repeat)) box->setEnabled(enabled);
}

void QtMacroControls::ClearList(MacroList list) {
    QListWidget* w = List(list);
    if (!w) return;
    Quiet quiet(quiet_);
    w->clear();
}

void QtMacroControls::AddListRow(MacroList list, const std::string& text) {
    QListWidget* w = List(list);
    if (!w) return;
    Quiet quiet(quiet_);
    w->addItem(Q(text));
}

// What the row is rides along in the item's data.
void QtMacroControls::AddEventRow(const EventRow& row) {
    QListWidget* w = List(MacroList::Events);
    if (!w) return;
    Quiet quiet(quiet_);
    auto* item = new QListWidgetItem(Q(row.text));
    item->setData(kRowKindRole, static_cast<int>(row.kind));
    item->setData(kRowEventRole, row.event);
    w->addItem(item);
}

std::optional<EventRow> QtMacroControls::EventRowAt(int32_t row) const {
    const QListWidget* w = List(MacroList::Events);
    if (!w || row < 0 || row >= w->count()) return std::nullopt;
    const QListWidgetItem* item = w->item(row);
    const QVariant kind = item->data(kRowKindRole);
    if (!kind.isValid()) return std::nullopt;
    return EventRow{static_cast<EventRow::Kind>(kind.toInt()), item->data(kRowEventRole).toInt(), item->text().toStdString()};
}

void QtMacroControls::DeleteListRow(MacroList list, int32_t row) {
    QListWidget* w = List(list);
    if (!w || row < 0 || row >= w->count()) return;
    Quiet quiet(quiet_);
    const bool wasSelected = SelectedListRow(list) == row;
    delete w->takeItem(row);
    // Qt would move the selection to a neighbour; the deleted row's selection goes with it.
    if (wasSelected) w->selectionModel()->clear();
}

int32_t QtMacroControls::ListRowCount(MacroList list) const {
    const QListWidget* w = List(list);
    return w ? w->count() : 0;
}

std::string QtMacroControls::ListRowText(MacroList list, int32_t row) const {
    const QListWidget* w = List(list);
    if (!w || row < 0 || row >= w->count()) return {};
    return w->item(row)->text().toStdString();
}

int32_t QtMacroControls::SelectedListRow(MacroList list) const {
    const QListWidget* w = List(list);
    if (!w) return -1;
    const QModelIndexList selected = w->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void QtMacroControls::SelectListRow(MacroList list, int32_t row) {
    QListWidget* w = List(list);
    if (!w) return;
    Quiet quiet(quiet_);
    if (row < 0 || row >= w->count()) {
        w->selectionModel()->clear();
        return;
    }
    w->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    w->scrollToItem(w->item(row));
}

void QtMacroControls::FocusList(MacroList list) {
    if (QListWidget* w = List(list)) w->setFocus(Qt::OtherFocusReason);
}

void QtMacroControls::FocusMacroControl(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < widgets_.size() && widgets_[static_cast<size_t>(index)]) {
        widgets_[static_cast<size_t>(index)]->setFocus(Qt::TabFocusReason);
    } else if (window_) {
        window_->setFocus(Qt::TabFocusReason);
    }
}

int32_t QtMacroControls::FocusedMacroControl() const {
    // The window's focus child, which stays while another program is active.
    const QWidget* focused = window_ ? window_->focusWidget() : nullptr;
    for (size_t i = 0; i < widgets_.size(); ++i) {
        const QWidget* control = widgets_[i];
        // The control itself, or the delay editor inside the event list.
        if (control && control->isAncestorOf(focused)) return static_cast<int32_t>(i);
    }
    return -1;
}

EventListGeometry QtMacroControls::EventListGeometryNow() const {
    const QListWidget* list = List(MacroList::Events);
    if (!list) return {};
    const QWidget* viewport = list->viewport();
    const QPoint origin = viewport->mapToGlobal(QPoint(0, 0));
    EventListGeometry geometry;
    geometry.screenRect = {origin.x(), origin.y(), viewport->width(), viewport->height()};
    geometry.topRow = list->verticalScrollBar()->value();
    geometry.rowHeight = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
    return geometry;
}

void QtMacroControls::BeginDelayEdit(int32_t row) {
    // One editor at a time: an open one keeps its text, as its focus loss would.
    EndDelayEdit(true, true);
    QListWidget* list = List(MacroList::Events);
    if (!list || row < 0 || row >= list->count()) return;
    QListWidgetItem* item = list->item(row);
    // Scrolled before the editor exists: a scroll closes it.
    list->scrollToItem(item);
    auto* editor = new QLineEdit(list->viewport());
    editor->setFrame(true);
    editor->setStyleSheet(kEditorStyle);
    editor->setFont(list->font());
    editor->setContextMenuPolicy(Qt::PreventContextMenu);
    editor->setGeometry(list->visualItemRect(item).adjusted(0, -2, 0, 2));
    editor->setText(item->text());
    editor->selectAll();
    editor->installEventFilter(this);
    editor_ = editor;
    editRow_ = row;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void QtMacroControls::EndDelayEdit(bool keep, bool report) {
    const QPointer<QLineEdit> editor = editor_;
    if (!editor) return;
    // Gone before anything else happens, so the focus loss of its own removal closes nothing.
    editor_ = nullptr;
    const int32_t row = editRow_;
    editRow_ = -1;
    std::optional<std::string> text;
    if (keep) text = editor->text().toStdString();
    editor->removeEventFilter(this);
    if (editor->hasFocus())
        if (QListWidget* list = List(MacroList::Events)) list->setFocus(Qt::OtherFocusReason);
    editor->hide();
    // Possibly inside its own key handling: deleted once that has returned.
    editor->deleteLater();
    if (report && sink_) sink_->OnDelayEditClosed(row, std::move(text));
}

std::optional<int32_t> QtMacroControls::TrackContextMenu(const std::vector<MenuEntry>& popup, Point screen) {
    if (contextMenu_ || popup.empty()) return std::nullopt;
    const std::unique_ptr<QMenu> menu = BuildMenu(popup, menuStyle_);
    contextMenu_ = menu.get();
    const QAction* chosen = menu->exec(QPoint(screen.x, screen.y));
    contextMenu_ = nullptr;
    if (!chosen) return std::nullopt;
    return chosen->data().toInt();
}

bool QtMacroControls::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) return false;
        const bool overWindow = watched == window_.data();
        if (type == QEvent::MouseButtonRelease && sink_) {
            const QPoint p = mouse->globalPosition().toPoint();
            // May open the context menu, or change the controls, before it returns.
            sink_->OnRightButtonUp({p.x(), p.y()});
        }
        // The window goes on to its own handling (its system menu). A control's event ends
        // here: passed on to the window it would be reported twice, and a list's right press
        // would select the row under it.
        return !overWindow;
    }
    if (editor_ && watched == editor_.data()) {
        if (IsEnter(event)) {
            EndDelayEdit(true, true);
            return true;
        }
        if (type == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            EndDelayEdit(false, true);
            return true;
        }
        if (type == QEvent::FocusOut) EndDelayEdit(true, true);
        return false;
    }
    if (IsEditKey(event) && sink_ && watched == List(MacroList::Events)) {
        // May open the editor before it returns; the list's own select-all has nothing to do.
        sink_->OnEditKey();
        return true;
    }
    // Enter in the boxes confirms nothing and closes nothing.
    if (IsEnter(event)) {
        for (const size_t box : {kRepeatBox, kNameBox})
            if (box < widgets_.size() && watched == widgets_[box].data()) return true;
    }
    return false;
}

}  // namespace zrv
