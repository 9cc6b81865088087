// The advanced page's four child controls on Qt: the repeat and name boxes, the name and
// event lists, the in-place delay editor over an event list row and the list's context menu.
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

#include "ports/macro_controls.h"

class QListWidget;
class QStyle;
class QWidget;

namespace zrv {

class QtMacroControls : public QObject, public MacroControls {
    Q_OBJECT
public:
    // Right-button releases over `window` and the controls are reported from now on; the
    // context menu is drawn in `menuStyle`. Both outlive this object.
    QtMacroControls(QWidget& window, QStyle& menuStyle);
    ~QtMacroControls() override;

    // The font of the controls created from now on and of those shown.
    void SetControlFont(const QFont& font);

    void CreateMacroControls(const MacroControlRects& rects) override;
    void DestroyMacroControls() override;
    void SetMacroControlSink(MacroControlEvents* sink) override { sink_ = sink; }

    std::string EditText(MacroEdit edit) const override;
    void SetEditText(MacroEdit edit, const std::string& text) override;
    void EnableRepeatBox(bool enabled) override;

    void ClearList(MacroList list) override;
    void AddListRow(MacroList list, const std::string& text) override;
    void AddEventRow(const EventRow& row) override;
    std::optional<EventRow> EventRowAt(int32_t row) const override;
    void DeleteListRow(MacroList list, int32_t row) override;
    int32_t ListRowCount(MacroList list) const override;
    std::string ListRowText(MacroList list, int32_t row) const override;
    int32_t SelectedListRow(MacroList list) const override;
    void SelectListRow(MacroList list, int32_t row) override;
    void FocusList(MacroList list) override;
    void FocusMacroControl(int32_t index) override;
    int32_t FocusedMacroControl() const override;

    EventListGeometry EventListGeometryNow() const override;
    void BeginDelayEdit(int32_t row) override;
    std::optional<int32_t> TrackContextMenu(const std::vector<MenuEntry>& popup, Point screen) override;

    // The controls while they exist, in creation order; empty otherwise.
    const std::vector<QPointer<QWidget>>& Widgets() const { return widgets_; }
    QLineEdit* Edit(MacroEdit edit) const;
    QListWidget* List(MacroList list) const;
    // The delay editor while it is open, else null.
    QLineEdit* DelayEditor() const { return editor_; }
    // The context menu while it is tracked, else null.
    QMenu* OpenContextMenu() const { return contextMenu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Removes the editor, then reports its text (kept) or nullopt (discarded) when `report`.
    void EndDelayEdit(bool keep, bool report);

    QPointer<QWidget> window_;  // the controls' parent
    QStyle& menuStyle_;
    QFont font_;
    MacroControlEvents* sink_ = nullptr;
    std::vector<QPointer<QWidget>> widgets_;
    QPointer<QLineEdit> editor_;
    int32_t editRow_ = -1;
    QPointer<QMenu> contextMenu_;
    // Set while the program itself changes a list: those changes are not the user's.
    int quiet_ = 0;
};

}  // namespace zrv
