// What a screen reader is told when the page, the language or the profile changes.
#include "skin/accessible_change.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using C = AccessibleChange;
using P = Page;

// Puts the index in rect.x so elements differ in place as well; every other state keeps its
// default.
AccessibleElement Element(P table, int index, std::string name, bool checked = false) {
    AccessibleElement e;
    e.table = table;
    e.index = index;
    e.name = std::move(name);
    e.checked = checked;
    e.rect = {index, 0, 10, 10};
    return e;
}

// Elements are matched by table and index. The expected lists fix the report order: removals, then
// state changes, then creations, then a single Reordered with table Main and index 0 whenever the
// list differs in membership or order. A rename alone gives one Renamed per element and no
// Reordered.
TEST(AccessibleChanges, TellWhatChangedBetweenTwoSnapshots) {
    const std::vector<AccessibleElement> mainPage = {Element(P::Main, 9, "MAIN", true), Element(P::Main, 10, "ADVANCED"),
                                                     Element(P::Main, 66, "Level 1: 200 DPI")};
    struct Case {
        const char* what;
        std::vector<AccessibleElement> now;
        std::vector<AccessibleChange> expected;
    };
    const Case cases[] = {
        {"nothing", mainPage, {}},
        {"language",
         {Element(P::Main, 9, "主页", true), Element(P::Main, 10, "高级设置"), Element(P::Main, 66, "档位 1: 200 DPI")},
         {{C::Renamed, P::Main, 9}, {C::Renamed, P::Main, 10}, {C::Renamed, P::Main, 66}}},
        {"page",
         {Element(P::Main, 9, "MAIN"), Element(P::Main, 10, "ADVANCED", true), Element(P::Advanced, 4, "Record")},
         {{C::Destroyed, P::Main, 66},
          {C::StateChanged, P::Main, 9},
          {C::StateChanged, P::Main, 10},
          {C::Created, P::Advanced, 4},
          {C::Reordered, P::Main, 0}}},
        // The same elements in another order is a reorder alone.
        {"order",
         {Element(P::Main, 10, "ADVANCED"), Element(P::Main, 9, "MAIN", true), Element(P::Main, 66, "Level 1: 200 DPI")},
         {{C::Reordered, P::Main, 0}}},
        // The same index in another table is another element.
        {"table",
         {Element(P::Main, 9, "MAIN", true), Element(P::Main, 10, "ADVANCED"), Element(P::Color, 66, "Level 1: 200 DPI")},
         {{C::Destroyed, P::Main, 66}, {C::Created, P::Color, 66}, {C::Reordered, P::Main, 0}}},
        {"empty",
         {},
         {{C::Destroyed, P::Main, 9}, {C::Destroyed, P::Main, 10}, {C::Destroyed, P::Main, 66}, {C::Reordered, P::Main, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // mainPage is always the earlier snapshot.
        EXPECT_EQ(AccessibleChanges(mainPage, c.now), c.expected);
    }
}

// Pressed, disabled and focused each count as a state change whichever way they flip; the focused
// case checks focus being lost.
TEST(AccessibleChanges, EachStateThatMattersIsAChange) {
    const AccessibleElement before = Element(P::Main, 3, "Apply");
    AccessibleElement pressed = before;
    pressed.pressed = true;
    AccessibleElement disabled = before;
    disabled.disabled = true;
    AccessibleElement focused = before;
    focused.focused = true;
    AccessibleElement moved = before;
    moved.rect.y = 50;  // a place is no state: nothing to tell
    const std::vector<AccessibleChange> stateChanged = {{C::StateChanged, P::Main, 3}};
    EXPECT_EQ(AccessibleChanges({before}, {pressed}), stateChanged);
    EXPECT_EQ(AccessibleChanges({before}, {disabled}), stateChanged);
    EXPECT_EQ(AccessibleChanges({focused}, {before}), stateChanged);
    // Only the rect differs, so nothing is reported.
    EXPECT_EQ(AccessibleChanges({before}, {moved}), std::vector<AccessibleChange>{});
}

}  // namespace
}  // namespace zrv
