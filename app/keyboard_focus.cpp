/*
 * Builds the keyboard focus order of a page from the skin layout and moves the focus along it.
 * AddGroups turns each focus range into single stops or one arrow group, and it skips elements
 * whose rectangle is empty. The header keeps its table order, while the page body is sorted into
 * reading order and appended after it. MoveFocus rebuilds the groups on every call: Tab and
 * Shift+Tab step between groups, and the arrows move inside one.
 */
#include "app/keyboard_focus.h"

#include <algorithm>

#include "app/hit_test.h"
#include "skin/paint_inputs.h"

namespace zrv {
namespace {

namespace mb = main_button;
namespace ab = advanced_button;

// Elements of one table, first..last inclusive: one stop each, or one arrow group.
struct FocusRange {
    // Which table the indices refer to: the main, color or advanced button table.
    Page table;
    int32_t first;
    int32_t last;
    bool arrowGroup;
    // Row width of an arrow group laid out as a grid; 1 makes the group a single line.
    int32_t columns = 1;
    // When set, the indices pick one of FocusRect's macro control rectangles instead of a button
    // table.
    bool macroControls = false;
};

// The same on every page, in this order, before the rest of the page.
constexpr FocusRange kHeader[] = {
    {Page::Main, mb::kMainTab, mb::kColorTab, false},
    {Page::Main, mb::kChinese, mb::kEnglish, false},
    {Page::Main, mb::kMinimize, mb::kHide, false},
    {Page::Main, mb::kFirstProfile, mb::kLastProfile, true},
};

// What a release acts on everywhere; Save, Import and Export only act on the main page.
constexpr FocusRange kCommonBody[] = {
    {Page::Main, mb::kHideReverting, mb::kApply, false},
    {Page::Main, mb::kReset, mb::kReset, false},
    {Page::Main, mb::kWebSite, mb::kWebSite, false},
};

// The DPI cells form an arrow grid of 12 columns, so Up and Down move by 12 cells.
constexpr FocusRange kMainBody[] = {
    {Page::Main, mb::kSave, mb::kSave, false},
    {Page::Main, mb::kImport, mb::kExport, false},
    {Page::Main, mb::kFirstFunction, mb::kLastFunction, false},
    {Page::Main, mb::kWheelOff, mb::kWheelOn, false},
    {Page::Main, mb::kFirstLevelToggle, mb::kLastLevelToggle, false},
    {Page::Main, mb::kFirstLevelSelect, mb::kLastLevelSelect, false},
    {Page::Main, mb::kFirstDpiCell, mb::kLastDpiCell, true, 12},
};

constexpr FocusRange kColorBody[] = {
    {Page::Color, color_button::kFirstLedMode, color_button::kLastLedMode, true},
};

constexpr FocusRange kAdvancedBody[] = {
    {Page::Advanced, ab::kImportMacros, ab::kMacroMode, false},
    {Page::Advanced, ab::kFirstPointerSpeed, ab::kLastPointerSpeed, true},
    {Page::Advanced, ab::kFirstWheelSpeed, ab::kLastWheelSpeed, true},
    {Page::Advanced, ab::kFireSlider, ab::kFireDown, false},
    {Page::Advanced, macro_control::kRepeatBox, macro_control::kEventList, false, 1, true},
};

Rect RectOf(const SkinButton& b) { return {b.x, b.y, b.width, b.height}; }
// A SkinRect holds edges; left 10 and right 30 give width 20.
Rect RectOf(const SkinRect& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// An out-of-range index gives an empty Rect, so it counts as not shown, just like an element the
// skin sizes to zero.
bool Shown(const SkinLayout& layout, FocusId id) {
    const Rect r = FocusRect(layout, id);
    return r.width > 0 && r.height > 0;
}

template <size_t N>
void AddGroups(const SkinLayout& layout, const FocusRange (&ranges)[N], std::vector<FocusGroup>& groups) {
    for (const FocusRange& range : ranges) {
        // A single-stop range pushes each shown element as its own group of one; an arrow range
        // whose elements are all hidden adds no group.
        FocusGroup group{{}, range.columns};
        for (int32_t i = range.first; i <= range.last; ++i) {
            const FocusId id{range.table, i, range.macroControls};
            if (!Shown(layout, id)) continue;
            if (range.arrowGroup) {
                group.elements.push_back(id);
            } else {
                groups.push_back({{id}, 1});
            }
        }
        if (!group.elements.empty()) groups.push_back(std::move(group));
    }
}

// Tops this close together read as one row.
constexpr int32_t kRowTolerance = 8;

// Top to bottom in rows, each row left to right; a group stands where its first element does.
void SortInReadingOrder(const SkinLayout& layout, std::vector<FocusGroup>& groups) {
    // A group is placed by the rectangle of its first element.
    auto topLeft = [&](const FocusGroup& g) { return FocusRect(layout, g.elements.front()); };
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const FocusGroup& a, const FocusGroup& b) { return topLeft(a).y < topLeft(b).y; });
    // Each row starts at the top of its first group and takes every following group less than 8
    // below that top. With tops 100, 105, 107 and 112, the first three form one row and 112 starts
    // the next. Within a row, the groups are sorted left to right. The stable sorts keep table
    // order on ties.
    for (auto row = groups.begin(); row != groups.end();) {
        const int32_t rowTop = topLeft(*row).y;
        const auto end =
            std::find_if(row, groups.end(), [&](const FocusGroup& g) { return topLeft(g).y - rowTop >= kRowTolerance; });
        std::stable_sort(row, end, [&](const FocusGroup& a, const FocusGroup& b) { return topLeft(a).x < topLeft(b).x; });
        row = end;
    }
}

int32_t IndexIn(const std::vector<FocusId>& elements, FocusId id) {
    const auto it = std::find(elements.begin(), elements.end(), id);
    return it == elements.end() ? -1 : static_cast<int32_t>(it - elements.begin());
}

// In a line, all four arrows step by one. In a grid, Left and Right stop at the row's edges and
// return -1, while Up and Down move a whole row. With 24 cells and 12 columns, i=12 Left gives -1,
// Up gives 0, and Down gives 24, which the caller rejects as out of range.
int32_t ArrowTarget(int32_t i, int32_t count, int32_t columns, FocusMove move) {
    const bool line = columns <= 1 || columns >= count;
    switch (move) {
    case FocusMove::Left: return line || i % columns > 0 ? i - 1 : -1;
    case FocusMove::Right: return line || i % columns < columns - 1 ? i + 1 : -1;
    case FocusMove::Up: return line ? i - 1 : i - columns;
    case FocusMove::Down: return line ? i + 1 : i + columns;
    default: return -1;
    }
}

}  // namespace

// Macro controls index a fixed list of four rectangles; any index outside its table gives an empty
// Rect.
Rect FocusRect(const SkinLayout& layout, FocusId id) {
    const auto in = [](int32_t i, size_t n) { return i >= 0 && static_cast<size_t>(i) < n; };
    if (id.macroControl) {
        const SkinRect* rects[] = {&layout.RepeatBoxRect, &layout.NameBoxRect, &layout.MacroListRect, &layout.EventListRect};
        return in(id.index, std::size(rects)) ? RectOf(*rects[id.index]) : Rect{};
    }
    switch (id.table) {
    case Page::Main:
        return in(id.index, layout.MainButtons.size()) ? RectOf(layout.MainButtons[static_cast<size_t>(id.index)]) : Rect{};
    case Page::Color:
        return in(id.index, layout.ColorButtons.size()) ? RectOf(layout.ColorButtons[static_cast<size_t>(id.index)]) : Rect{};
    case Page::Advanced:
        return in(id.index, layout.AdvancedButtons.size()) ? RectOf(layout.AdvancedButtons[static_cast<size_t>(id.index)])
                                                           : Rect{};
    }
    return {};
}

// Every page gets the header first; the common body and the page body are sorted together. Any
// page other than Color or Advanced gets the main body.
std::vector<FocusGroup> FocusGroups(const SkinLayout& layout, Page page) {
    std::vector<FocusGroup> header;
    AddGroups(layout, kHeader, header);
    std::vector<FocusGroup> body;
    AddGroups(layout, kCommonBody, body);
    switch (page) {
    case Page::Advanced: AddGroups(layout, kAdvancedBody, body); break;
    case Page::Color: AddGroups(layout, kColorBody, body); break;
    default: AddGroups(layout, kMainBody, body); break;
    }
    SortInReadingOrder(layout, body);
    header.insert(header.end(), std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
    return header;
}

std::vector<FocusId> FocusOrder(const SkinLayout& layout, Page page) {
    std::vector<FocusId> order;
    for (const FocusGroup& g : FocusGroups(layout, page)) order.insert(order.end(), g.elements.begin(), g.elements.end());
    return order;
}

FocusId MoveFocus(const SkinLayout& layout, Page page, FocusId from, FocusMove move) {
    const std::vector<FocusGroup> groups = FocusGroups(layout, page);
    if (groups.empty()) return kNoFocus;
    const auto count = static_cast<int32_t>(groups.size());
    int32_t g = 0;
    while (g < count && IndexIn(groups[static_cast<size_t>(g)].elements, from) < 0) ++g;
    if (move == FocusMove::Next || move == FocusMove::Previous) {
        const int32_t step = move == FocusMove::Next ? 1 : -1;
        // Tab from outside every group goes to the first group and Shift+Tab to the last;
        // otherwise the step wraps. With 5 groups, Next from 4 gives 0, and Previous from 0 gives
        // (0 - 1 + 5) % 5 = 4. Tab always lands on the group's first element.
        const int32_t to = g == count ? (step > 0 ? 0 : count - 1) : (g + step + count) % count;
        return groups[static_cast<size_t>(to)].elements.front();
    }
    // Arrows do nothing when the focus is in no group, and a target outside the group keeps the
    // focus where it is.
    if (g == count) return from;
    const FocusGroup& group = groups[static_cast<size_t>(g)];
    const auto size = static_cast<int32_t>(group.elements.size());
    const int32_t to = ArrowTarget(IndexIn(group.elements, from), size, group.columns, move);
    return to >= 0 && to < size ? group.elements[static_cast<size_t>(to)] : from;
}

FocusId FocusableAt(const SkinLayout& layout, Page page, Point p) {
    const HoverIndices h = HitTestAll(layout, page, p);
    FocusId hit = kNoFocus;
    // A main element wins over the color and advanced tables, so the tabs are found on every page.
    if (h.main != kNoElement) hit = {Page::Main, h.main};
    else if (page == Page::Color && h.color != kNoElement) hit = {Page::Color, h.color};
    else if (page == Page::Advanced && h.advanced != kNoElement) hit = {Page::Advanced, h.advanced};
    const std::vector<FocusId> order = FocusOrder(layout, page);
    // A hit that is not in the page's focus order, such as a hidden element or one in no range,
    // gives kNoFocus.
    return std::find(order.begin(), order.end(), hit) != order.end() ? hit : kNoFocus;
}

}  // namespace zrv
