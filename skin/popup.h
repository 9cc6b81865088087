// The skinned popups of the main page: the function list, its second-level lists and the
// primary-click warning. Geometry, rows, codes and painting are here; the windows that show
// them belong to the platform.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/element_ids.h"
#include "core/language.h"
#include "ports/popups.h"
#include "skin/canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_layout.h"

namespace zrv {

inline constexpr int kNoRow = 255;
inline constexpr int kMenuRows = 10;         // the function list
inline constexpr int kMenuMaskRows = 10;     // menu_mask.jpg holds 10 rows
inline constexpr int kSubMenuMaskRows = 12;  // "advanced menu_mask.jpg" holds 12 rows
inline constexpr int kMenuHitRows = 12;      // rows tested under the pointer in the function list
inline constexpr Size kMenuWindowSize{300, 300};
inline constexpr Size kSubMenuWindowSize{300, 400};
inline constexpr int kMacroListRow = 9;  // the function list's row of the user macros

struct PopupGeometry {
    int32_t itemWidth = 0;
    int32_t rowHeight = 0;
    int32_t visibleHeight = 0;  // the shown band (0, 0, itemWidth, visibleHeight)

    bool operator==(const PopupGeometry&) const = default;
};

// Function list: the mask's width, height / 10, 10 rows + 1 pixel.
PopupGeometry MenuGeometry(Size mask);
// Second-level list: height / 12 per row, `rows` rows + 1 pixel, or nothing without rows.
PopupGeometry SubMenuGeometry(Size mask, int rows);

// Row 1..rowCount under the point (row i covers y (i-1)*rowHeight .. i*rowHeight-1 over the
// full width), else kNoRow.
int RowAt(Point p, const PopupGeometry& geometry, int rowCount);

// Rows 7..10 of the function list open a second-level list.
constexpr bool HasSubMenu(int row) { return row >= 7 && row <= 10; }
// The second-level list of a function-list row: 7 → 6 rows, 8 → 10, 10 → 8, 9 → one per
// user macro; 0 for rows without one.
int SubMenuRowCount(int parentRow, int userMacroCount);
// Vertical offset of the second-level list from the function list's top.
int32_t SubMenuOffset(int parentRow, int userMacroCount, int32_t rowHeight);
// Its top-left corner on the screen: beside the function list, at the row's offset.
Point SubMenuOrigin(Point menuOrigin, const PopupGeometry& menu, int parentRow, int userMacroCount);
// Function code of a direct row (1..6), else kNoFunctionCode.
int32_t MenuRowCode(int row);
// Function code of row `row` of the second-level list of `parentRow`; lastCode for a parent
// row without a list.
int32_t SubMenuCode(int parentRow, int row, int32_t lastCode);

std::string MenuRowText(const PopupTexts& texts, int row);
std::string SubMenuRowText(const PopupTexts& texts, int parentRow, int row);

// The warning's buttons are rows 1 and 2 of its popup, and elements of its skin table.
constexpr int WarningRowOf(WarningButton button) { return button == WarningButton::Confirm ? 1 : 2; }
constexpr std::optional<WarningButton> WarningButtonAt(int row) {
    if (row == WarningRowOf(WarningButton::Confirm)) return WarningButton::Confirm;
    if (row == WarningRowOf(WarningButton::Cancel)) return WarningButton::Cancel;
    return std::nullopt;
}
constexpr int WarningElementOf(WarningButton button) {
    return button == WarningButton::Confirm ? warning_button::kConfirm : warning_button::kCancel;
}

// Warning: the row of the button under the point, else kNoRow.
int WarningHit(Point p, const std::array<SkinButton, kWarningButtonCount>& buttons);
// The warning by keys: Tab and the arrows move the highlight between its two buttons (forward
// from none to confirm, backward to cancel); Enter or Space answers the highlighted one.
int WarningKeyMove(int hover, bool forward);

// The function list and its second-level list as the keyboard finds them.
struct FunctionListKeyState {
    int row = kNoRow;          // the function list's highlighted row
    bool inSubList = false;    // the keys move in the second-level list
    bool subListOpen = false;  // the highlighted row's second-level list is shown
    int subRows = 0;           // its rows
    int subRow = kNoRow;       // its highlighted row
};

// What a key does to the lists: the rows highlighted after it (kNoRow for none), where the
// keys go next, and what ends them.
struct FunctionListKeyStep {
    enum class Then { Stay, Close, Choose, ChooseSubRow };
    bool taken = false;  // false: the list has no use for the key, which goes on to the window
    int row = kNoRow;
    bool inSubList = false;
    int subRow = kNoRow;  // while `row` stays; a new row's second-level list starts without one
    Then then = Then::Stay;
    int32_t code = 0;  // Choose's function code

    bool operator==(const FunctionListKeyStep&) const = default;
};

// Up and Down move the row (from none to the first, held at the ends), Right enters a shown
// second-level list at its first row and Left or Escape leave it, Enter or Space choose (or
// enter the list the row opens), Escape closes the function list. Tab and Left leave the list
// open and the keys to it; nothing else moves meanwhile.
FunctionListKeyStep FunctionListKey(const FunctionListKeyState& state, Key key);

// What the popups keep for the whole process. (Each popup compares the row under the
// pointer with its own last one, starting from none: a row remembered from the previous
// popup would leave the first row entered dark and its second-level list closed.)
struct PopupMemory {
    int32_t lastSubMenuCode = 0;  // LastSubMenuCode
};

// What a list popup shows at one paint.
struct ListPaint {
    PopupGeometry geometry;
    int rowCount = 0;
    int hoverRow = kNoRow;
    bool pressed = false;
    std::vector<std::string> texts;  // rowCount entries, row 1 first
    Language language = Language::Chinese;
};

// Normal image, the hovered row's band from the down (pressed) or over image, the row texts
// centred (red under the pointer), into a back buffer of (itemWidth, visibleHeight).
void PaintList(const ImageSource& images, const StateImageNames& names, Canvas& canvas, const ListPaint& list);

// The warning at the mask's size: normal image, the hovered button from the over image, the
// three labels in red, centred.
void PaintWarning(const ImageSource& images, Canvas& canvas, Size maskSize, int hover,
                  const std::array<SkinButton, kWarningButtonCount>& buttons, Language language);

}  // namespace zrv
