// The keyboard focus: which elements of a page take it, in reading order, and where Tab,
// Shift+Tab and the arrows move it. Computed from the language's layout, so both layouts
// read in their own order.
#pragma once

#include <cstdint>
#include <vector>

#include "core/element_ids.h"
#include "core/geometry.h"
#include "core/page.h"
#include "skin/skin_layout.h"

namespace zrv {

// A focusable element: an index into a page's skin table, or, the separate case, into the
// advanced page's child controls in MacroControlRects order: repeat box, name box, name list,
// event list.
struct FocusId {
    Page table = Page::Main;  // whose skin table; the advanced page for a macro control
    int32_t index = kNoElement;
    bool macroControl = false;

    bool operator==(const FocusId&) const = default;
};

inline constexpr FocusId kNoFocus{};

constexpr FocusId MacroControlFocus(int32_t control) { return {Page::Advanced, control, true}; }

namespace macro_control {
inline constexpr int kRepeatBox = 0;
inline constexpr int kNameBox = 1;
inline constexpr int kNameList = 2;
inline constexpr int kEventList = 3;
}  // namespace macro_control

// A Tab stop: one element, or a row or grid of like elements the arrows move within.
struct FocusGroup {
    std::vector<FocusId> elements;  // in reading order
    int32_t columns = 1;            // elements per row of a grid
};

// The page's Tab stops in reading order: the tabs, the language, minimise and close, the
// profiles, then the rest of the page top to bottom, left to right. Only elements a click
// acts on there and that the layout gives a size.
std::vector<FocusGroup> FocusGroups(const SkinLayout& layout, Page page);

// Every focusable element of the page, in reading order.
std::vector<FocusId> FocusOrder(const SkinLayout& layout, Page page);

enum class FocusMove { Next, Previous, Left, Right, Up, Down };

// Next and Previous go to the first element of the next or previous stop (around the ends;
// from no focus, or one the page lacks, to the first or last stop). The arrows move inside
// a row or column, and within a grid Up and Down change rows; they stop at the edges and
// do nothing on a single element.
FocusId MoveFocus(const SkinLayout& layout, Page page, FocusId from, FocusMove move);

// The element's rectangle in the layout; empty for kNoFocus.
Rect FocusRect(const SkinLayout& layout, FocusId id);

// The focusable element of the page at p; kNoFocus when there is none.
FocusId FocusableAt(const SkinLayout& layout, Page page, Point p);

}  // namespace zrv
