/*
 * Works out where the main page's function list, its second-level lists and the warning popup sit,
 * which row or button lies under a point or a key, which function code and text each row carries,
 * and paints both popup kinds onto a Canvas. Every function is stateless: the caller keeps the
 * highlighted rows and open lists, hands them to FunctionListKey or WarningKeyMove, and applies
 * the returned step itself. Second-level lists come from a small table keyed by the parent row;
 * the user-macro row has no table entry, and its size and place follow the macro count.
 */
#include "skin/popup.h"

#include <algorithm>
#include <utility>

#include "core/function_codes.h"
#include "skin/page_painter.h"

namespace zrv {
namespace {

// Second-level lists by function-list row: the codes of their rows (a row's function name
// is that of its code) and the offset in rows. Row 9 (user macros) depends on the macro
// count and is handled apart.
struct SubMenuRule {
    int parentRow;
    int32_t firstCode;
    int32_t lastCode;
    int32_t offsetRows;

    // Codes are inclusive, so a rule from code 5 to code 10 has 6 rows; CodeOf takes 1-based rows,
    // so row 1 gives firstCode.
    constexpr int Rows() const { return lastCode - firstCode + 1; }
    constexpr int32_t CodeOf(int row) const { return firstCode + row - 1; }
};
// offsetRows shifts the list by whole rows from the function list's top; a negative count places
// it above that top.
constexpr SubMenuRule kSubMenuRules[] = {
    {7, kFirstBuiltInCode, kLastListedBuiltInCode, 1},
    {8, kFirstConsumerKeyCode, kLastConsumerKeyCode, -2},
    {10, kFirstPresetMacroCode, kLastPresetMacroCode, 2},
};
// Direct rows carry consecutive codes, starting with kFirstDirectCode on row 1.
constexpr int kDirectRows = kLastDirectCode - kFirstDirectCode + 1;

// A linear search; null for any row without an entry, including the macro row, so every caller
// falls back on its own value.
const SubMenuRule* RuleOf(int parentRow) {
    for (const SubMenuRule& rule : kSubMenuRules)
        if (rule.parentRow == parentRow) return &rule;
    return nullptr;
}

}  // namespace

PopupGeometry MenuGeometry(Size mask) {
    // Integer division drops the remainder: a 305-pixel mask gives rows of 30 and a visible height
    // of 301, the extra pixel closing the last row.
    const int32_t rowHeight = mask.height / kMenuMaskRows;
    return {mask.width, rowHeight, kMenuRows * rowHeight + 1};
}

PopupGeometry SubMenuGeometry(Size mask, int rows) {
    const int32_t rowHeight = mask.height / kSubMenuMaskRows;
    // Zero or negative rows leave a visible height of 0, so an empty list shows nothing.
    return {mask.width, rowHeight, rows > 0 ? rows * rowHeight + 1 : 0};
}

int RowAt(Point p, const PopupGeometry& geometry, int rowCount) {
    // A zero row height would divide by zero. Only y's lower bound is tested here; rows past the
    // list are cut off by rowCount below.
    if (geometry.rowHeight <= 0 || p.x < 0 || p.x >= geometry.itemWidth || p.y < 0) return kNoRow;
    // With rowHeight 30, y 65 gives 65 / 30 + 1 = 3; with rowCount 2 that row is refused.
    const int row = p.y / geometry.rowHeight + 1;
    return row <= rowCount ? row : kNoRow;
}

int SubMenuRowCount(int parentRow, int userMacroCount) {
    if (parentRow == kMacroListRow) return userMacroCount;
    const SubMenuRule* rule = RuleOf(parentRow);
    return rule ? rule->Rows() : 0;
}

int32_t SubMenuOffset(int parentRow, int userMacroCount, int32_t rowHeight) {
    // The macro list moves up one row per macro: 3 macros at rowHeight 30 give (9 - 3) * 30 = 180.
    // With more than nine macros the offset turns negative.
    if (parentRow == kMacroListRow) return (kMacroListRow - userMacroCount) * rowHeight;
    const SubMenuRule* rule = RuleOf(parentRow);
    return rule ? rule->offsetRows * rowHeight : 0;
}

Point SubMenuOrigin(Point menuOrigin, const PopupGeometry& menu, int parentRow, int userMacroCount) {
    // The list opens at the function list's right edge, its top moved down by the row's offset.
    return {menuOrigin.x + menu.itemWidth, menuOrigin.y + SubMenuOffset(parentRow, userMacroCount, menu.rowHeight)};
}

int32_t MenuRowCode(int row) { return row >= 1 && row <= kDirectRows ? kFirstDirectCode + row - 1 : kNoFunctionCode; }

int32_t SubMenuCode(int parentRow, int row, int32_t lastCode) {
    // List rows are 1-based, but UserMacroCodeOf takes a 0-based macro index.
    if (parentRow == kMacroListRow) return UserMacroCodeOf(row - 1);
    const SubMenuRule* rule = RuleOf(parentRow);
    return rule ? rule->CodeOf(row) : lastCode;
}

std::string MenuRowText(const PopupTexts& texts, int row) {
    // Names are indexed by the row itself rather than row - 1, so entry 0 never appears in the
    // function list.
    return row >= 1 && row <= kMenuRows ? texts.functionNames[static_cast<size_t>(row)] : std::string();
}

std::string SubMenuRowText(const PopupTexts& texts, int parentRow, int row) {
    if (row < 1) return {};
    // Macro names are 0-based; a row past the macro count gives an empty text.
    if (parentRow == kMacroListRow)
        return static_cast<size_t>(row) <= texts.userMacroNames.size() ? texts.userMacroNames[static_cast<size_t>(row - 1)]
                                                                       : std::string();
    const SubMenuRule* rule = RuleOf(parentRow);
    if (!rule || row > rule->Rows()) return {};
    // Names are indexed by function code, so a row shows the name of the code it carries.
    return texts.functionNames[static_cast<size_t>(rule->CodeOf(row))];
}

// Only the confirm and cancel buttons are tested, confirm first, so it wins where both overlap.
// Edges are inclusive and a zero width never hits.
int WarningHit(Point p, const std::array<SkinButton, kWarningButtonCount>& buttons) {
    for (const WarningButton button : {WarningButton::Confirm, WarningButton::Cancel}) {
        const SkinButton& b = buttons[static_cast<size_t>(WarningElementOf(button))];
        // In 64 bits: a hand-edited rectangle near the 32-bit limits must not wrap around.
        if (p.x >= b.x && p.x <= int64_t{b.x} + b.width - 1 && p.y >= b.y && p.y <= int64_t{b.y} + b.height - 1)
            return WarningRowOf(button);
    }
    return kNoRow;
}

FunctionListKeyStep FunctionListKey(const FunctionListKeyState& state, Key key) {
    using Then = FunctionListKeyStep::Then;
    // A key the list does not know, and F10 (the window's menu), go on to the window.
    const bool known = key != Key::Other && key != Key::F10;
    // Keys move in the second-level list only while it is shown; otherwise the main branch runs,
    // and its step leaves the list.
    if (state.inSubList && state.subListOpen) {
        FunctionListKeyStep step{true, state.row, true, state.subRow, Then::Stay, 0};
        const int row = state.subRow;
        switch (key) {
        // From no highlight either arrow goes to row 1. Up stops at row 1 and Down at subRows.
        case Key::Up: step.subRow = row == kNoRow ? 1 : std::max(1, row - 1); break;
        case Key::Down: step.subRow = row == kNoRow ? 1 : std::min(state.subRows, row + 1); break;
        case Key::Left:
        case Key::Escape:
            // Leaving drops the sub-highlight but keeps the parent row, so the list stays shown.
            step.subRow = kNoRow;
            step.inSubList = false;
            break;
        case Key::Enter:
        case Key::Space:
            // With no sub-row highlighted, Enter is still taken but changes nothing.
            if (row != kNoRow) step.then = Then::ChooseSubRow;
            break;
        // Known keys without a case here, such as Right or Tab, are swallowed with nothing moved.
        default: step.taken = known; break;
        }
        return step;
    }
    FunctionListKeyStep step{true, state.row, false, state.subRow, Then::Stay, 0};
    // A shown list without rows (the macro row with no macros) cannot be entered.
    const bool canEnter = state.subListOpen && state.subRows > 0;
    // kNoRow lies outside 1..kMenuRows, so Up or Down from no highlight goes to row 1.
    const bool onRow = state.row >= 1 && state.row <= kMenuRows;
    switch (key) {
    case Key::Up: step.row = onRow ? std::max(1, state.row - 1) : 1; break;
    case Key::Down: step.row = onRow ? std::min(kMenuRows, state.row + 1) : 1; break;
    case Key::Right:
        if (canEnter) {
            step.inSubList = true;
            step.subRow = 1;
        }
        break;
    // Escape closes the whole list only from this level; inside a second-level list it just leaves
    // that list.
    case Key::Escape: step.then = Then::Close; break;
    case Key::Enter:
    case Key::Space:
        // Entering a shown list comes before choosing the row's own code.
        if (canEnter) {
            step.inSubList = true;
            step.subRow = 1;
        } else if (const int32_t code = MenuRowCode(state.row); code != kNoFunctionCode) {
            step.then = Then::Choose;
            step.code = code;
        }
        break;
    default: step.taken = known; break;
    }
    return step;
}

// Any key moves the highlight to the other button, whatever its direction; the direction matters
// only when no button is highlighted.
int WarningKeyMove(int hover, bool forward) {
    const std::optional<WarningButton> highlighted = WarningButtonAt(hover);
    if (highlighted == WarningButton::Confirm) return WarningRowOf(WarningButton::Cancel);
    if (highlighted == WarningButton::Cancel) return WarningRowOf(WarningButton::Confirm);
    return WarningRowOf(forward ? WarningButton::Confirm : WarningButton::Cancel);
}

void PaintList(const ImageSource& images, const StateImageNames& names, Canvas& canvas, const ListPaint& list) {
    const PopupGeometry& g = list.geometry;
    // The buffer covers only the visible band, so rows past rowCount are never drawn.
    canvas.Begin({g.itemWidth, g.visibleHeight});
    // A missing image returns null and its layer is skipped; the rest still paints.
    if (const auto normal = images.LoadSkinImageAt(names.normal, canvas.Density()))
        canvas.CopyElementState(*normal, {0, 0, g.itemWidth, g.visibleHeight});
    if (list.hoverRow != kNoRow) {
        if (const auto state = images.LoadSkinImageAt(list.pressed ? names.down : names.over, canvas.Density()))
            canvas.CopyElementState(*state, {0, (list.hoverRow - 1) * g.rowHeight, g.itemWidth, g.rowHeight});
    }
    canvas.SetControlFont(list.language);
    // Bounded by both the row count and the texts given, so a short vector leaves the last rows
    // blank.
    for (int i = 1; i <= list.rowCount && static_cast<size_t>(i) <= list.texts.size(); ++i) {
        const std::string& text = list.texts[static_cast<size_t>(i - 1)];
        if (text.empty()) continue;
        // Centred by integer halves: an item 300 wide and a text 120 wide start at x 90. A text
        // wider than the item starts at a negative x.
        const Size size = canvas.MeasureText(text);
        canvas.DrawText((g.itemWidth - size.width) / 2, (i - 1) * g.rowHeight + (g.rowHeight - size.height) / 2, text,
                        i == list.hoverRow ? kHoverLabelColor : kLabelColor);
    }
    canvas.End();
}

void PaintWarning(const ImageSource& images, Canvas& canvas, Size maskSize, int hover,
                  const std::array<SkinButton, kWarningButtonCount>& buttons, Language language) {
    canvas.Begin(maskSize);
    if (const auto normal = images.LoadSkinImageAt(kWarningImages.normal, canvas.Density()))
        canvas.CopyElementState(*normal, {0, 0, maskSize.width, maskSize.height});
    // The over band is drawn only when the hover row maps to one of the two buttons.
    if (const std::optional<WarningButton> highlighted = WarningButtonAt(hover)) {
        if (const auto over = images.LoadSkinImageAt(kWarningImages.over, canvas.Density()))
            canvas.CopyElementState(*over, ElementRect(buttons[static_cast<size_t>(WarningElementOf(*highlighted))]));
    }
    canvas.SetControlFont(language);
    // Every labelled entry of the table is drawn, not just the two buttons that respond, all in
    // the hover colour.
    for (const SkinButton& b : buttons) {
        if (b.label.empty()) continue;
        const Size size = canvas.MeasureText(b.label);
        canvas.DrawText(CentredStart(b.x, b.width, size.width), CentredStart(b.y, b.height, size.height), b.label,
                        kHoverLabelColor);
    }
    canvas.End();
}

}  // namespace zrv
