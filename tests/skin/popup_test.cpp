/*
 * Tests the popup menu, its second-level lists and the warning dialog: geometry taken from mask
 * image sizes, hit testing of rows and buttons, the function codes each list offers, the keyboard
 * steps through both lists, and painting. The geometry, code and key functions are pure, so each
 * test feeds values and compares results. The paint tests pass a FakeImageSource, which serves
 * blank images of a fixed size, and a RecordingCanvas, whose English text is 7 pixels per
 * character and 14 high. Positions in the recorded operations can therefore be worked out by hand.
 */
#include "skin/popup.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/function_codes.h"
#include "paint_recording_canvas.h"
#include "skin/page_painter.h"

namespace zrv {
namespace {

// Taken from WarningRowOf so the cases follow the real mapping; a later test pins Confirm to row 1
// and Cancel to row 2.
constexpr int kConfirmRow = WarningRowOf(WarningButton::Confirm);
constexpr int kCancelRow = WarningRowOf(WarningButton::Cancel);

TEST(PopupGeometryTest, RowsComeFromTheMaskHeight) {
    // The expected values fit a row height of the mask height over the row count, rounded down,
    // and a list height of rows times that plus one. For example, 300 over 10 rows gives 30 and
    // 301, and 261 gives 26 and 261.
    EXPECT_EQ(MenuGeometry({40, 300}), (PopupGeometry{40, 30, 301}));
    EXPECT_EQ(MenuGeometry({280, 261}), (PopupGeometry{280, 26, 261}));
    // Six rows under a 313-high mask: each row is 26 high and the list is 6 * 26 + 1 = 157.
    EXPECT_EQ(SubMenuGeometry({280, 313}, 6), (PopupGeometry{280, 26, 157}));
    // Without rows the list is invisible.
    EXPECT_EQ(SubMenuGeometry({280, 313}, 0), (PopupGeometry{280, 26, 0}));
}

// With 30-pixel rows the row is y / 30 + 1, and only 0 <= x < 40 and y >= 0 can hit.
TEST(PopupGeometryTest, RowUnderThePoint) {
    const PopupGeometry g = MenuGeometry({40, 300});
    struct Case {
        Point p;
        int rows;
        int expected;
    };
    // The point (20, 300) misses with 10 rows but hits row 11 with 12, so the row count passed in
    // bounds the hit, not the geometry's height.
    const Case cases[] = {
        {{0, 0}, 10, 1},     {{39, 29}, 10, 1},      {{0, 30}, 10, 2},       {{20, 299}, 10, 10},   {{20, 300}, 10, kNoRow},
        {{20, 300}, 12, 11}, {{40, 10}, 10, kNoRow}, {{-1, 10}, 10, kNoRow}, {{5, -1}, 10, kNoRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        EXPECT_EQ(RowAt(c.p, g, c.rows), c.expected);
    }
}

// Each case gives a parent row, its row count, where its list opens in rows relative to the parent
// row, and its first code. For the user macros (row 9) the offset is 9 minus the row count: 3
// macros give 6, and 12 give -3.
TEST(PopupListsTest, SecondLevelListsByParentRow) {
    struct Case {
        int parentRow;
        int userMacros;
        int rows;
        int32_t offsetRows;
        int32_t firstCode;
    };
    const Case cases[] = {
        {7, 0, 6, 1, 11},
        {8, 0, 10, -2, 21},
        {10, 0, 8, 2, 31},
        // Three user macros: three rows, opened (9 - 3) rows below the list's top.
        {9, 3, 3, 6, 41},
        {9, 12, 12, -3, 41},
        {9, 0, 0, 9, 41},
    };
    const int32_t rowHeight = 26;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parentRow);
        EXPECT_EQ(SubMenuRowCount(c.parentRow, c.userMacros), c.rows);
        EXPECT_EQ(SubMenuOffset(c.parentRow, c.userMacros, rowHeight), c.offsetRows * rowHeight);
        // The fallback 99 is ignored here because every parent row in the cases has a list.
        EXPECT_EQ(SubMenuCode(c.parentRow, 1, 99), c.firstCode);
    }
    // The codes run on from the list's first code: row 2 of the user macros is 41 + 1, and row 8
    // of the preset macros is 31 + 7.
    EXPECT_EQ(SubMenuCode(9, 2, 0), 42);
    EXPECT_EQ(SubMenuCode(10, 8, 0), 38);
    // A parent row without a list keeps the last code.
    EXPECT_EQ(SubMenuCode(3, 1, 17), 17);
    // Only rows 7 to 10 have a list.
    for (int row : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(SubMenuRowCount(row, 5) > 0, row >= 7) << row;

    const PopupGeometry menu = MenuGeometry({280, 261});
    // The list opens at the menu's right edge (100 + 280) and SubMenuOffset below the origin: 6
    // rows of 26 for row 9 with three macros.
    EXPECT_EQ(SubMenuOrigin({100, 200}, menu, 9, 3), (Point{380, 200 + 6 * 26}));
    EXPECT_EQ(SubMenuOrigin({100, 200}, menu, 8, 3), (Point{380, 200 - 2 * 26}));
}

// Every code the popups offer is of the kind its list stands for, and each list offers
// its whole range: the direct rows the mouse buttons and the DPI switch, row 7 the built-in
// functions up to 16, row 8 every consumer key, row 10 every preset macro, row 9 the user macros.
TEST(PopupListsTest, EveryOfferedCodeIsOfItsListsKind) {
    // Every row that opens no list must choose a mouse button or a DPI switch directly.
    for (int row = 1; row <= kMenuRows; ++row) {
        if (HasSubMenu(row)) continue;
        const FunctionKind kind = FunctionKindOf(MenuRowCode(row));
        EXPECT_TRUE(kind == FunctionKind::MouseButton || kind == FunctionKind::DpiSwitch) << row;
    }
    struct List {
        int parentRow;
        FunctionKind kind;
        int32_t first;
        int32_t last;
    };
    const List lists[] = {
        {7, FunctionKind::BuiltIn, 11, 16},
        {8, FunctionKind::ConsumerKey, 21, 30},
        {10, FunctionKind::PresetMacro, 31, 38},
        {9, FunctionKind::UserMacro, 41, 52},
    };
    for (const List& l : lists) {
        // With every user macro present, each list shows its whole range: 6, 10, 8 and 12 rows.
        const int rows = SubMenuRowCount(l.parentRow, kUserMacroCount);
        EXPECT_EQ(rows, l.last - l.first + 1) << l.parentRow;
        for (int row = 1; row <= rows; ++row) {
            const int32_t code = SubMenuCode(l.parentRow, row, kNoFunctionCode);
            EXPECT_EQ(FunctionKindOf(code), l.kind) << l.parentRow << " row " << row;
            EXPECT_EQ(code, l.first + row - 1);
            // Each code must stay below kFunctionNameCount, so it can index the function name
            // table.
            EXPECT_LT(code, kFunctionNameCount);
        }
    }
}

TEST(PopupListsTest, DirectRowsAndTexts) {
    // Rows 1 to 6 choose their own number as the code; row 0, the list rows and row 11 give 0.
    for (int row = 0; row <= 11; ++row) EXPECT_EQ(MenuRowCode(row), row >= 1 && row <= 6 ? row : 0) << row;
    PopupTexts texts;
    // Names are "F" plus their index, so each text shows which code it was looked up by; entry 0
    // is left empty.
    for (int i = 1; i < kFunctionNameCount; ++i) texts.functionNames[static_cast<size_t>(i)] = "F" + std::to_string(i);
    texts.userMacroNames = {"alpha", "beta", "gamma"};
    EXPECT_EQ(MenuRowText(texts, 1), "F1");
    EXPECT_EQ(MenuRowText(texts, 10), "F10");
    // Row 11 is past the menu, so it has no text.
    EXPECT_EQ(MenuRowText(texts, 11), "");
    EXPECT_EQ(SubMenuRowText(texts, 7, 1), "F11");
    EXPECT_EQ(SubMenuRowText(texts, 8, 10), "F30");
    EXPECT_EQ(SubMenuRowText(texts, 10, 8), "F38");
    // Row 9 is past the eight preset macros; the user macro list takes its texts from
    // userMacroNames by row, so row 4 of three names is empty.
    EXPECT_EQ(SubMenuRowText(texts, 10, 9), "");
    EXPECT_EQ(SubMenuRowText(texts, 9, 2), "beta");
    EXPECT_EQ(SubMenuRowText(texts, 9, 4), "");
}

// Rectangles hold x to x + width - 1: the button at x 10 of width 50 covers 10 to 59 and y 100 to
// 119.
TEST(PopupWarningTest, ConfirmAndCancelRectanglesIncludeTheirLastPixel) {
    std::array<SkinButton, kWarningButtonCount> buttons{};
    buttons[0] = {10, 100, 50, 20, "OK"};
    buttons[1] = {80, 100, 50, 20, "Cancel"};
    // The third entry is the message area, which WarningHit never reports.
    buttons[2] = {0, 0, 440, 90, "message"};
    struct Case {
        Point p;
        int expected;
    };
    const Case cases[] = {
        {{10, 100}, kConfirmRow}, {{59, 119}, kConfirmRow}, {{60, 119}, kNoRow}, {{80, 100}, kCancelRow},
        {{129, 119}, kCancelRow}, {{129, 120}, kNoRow},     {{5, 5}, kNoRow},  // the message area is not a button
    };
    for (const Case& c : cases) EXPECT_EQ(WarningHit(c.p, buttons), c.expected) << c.p.x << "," << c.p.y;
}

TEST(PopupWarningTest, HandEditedExtremeRectanglesHitOnlyTheirOwnPixels) {
    // Values a hand-edited layout can hold after clamping to 32 bits: an empty or negative
    // rectangle at the lower limit is never hit, one reaching the upper limit still is.
    std::array<SkinButton, kWarningButtonCount> buttons{};
    // An empty rectangle at the lowest x must not hit anything.
    buttons[0] = {INT32_MIN, 0, 0, 500, "OK"};
    // A negative width must not wrap round into a huge rectangle.
    buttons[1] = {INT32_MIN + 5, 0, -100, 500, "Cancel"};
    EXPECT_EQ(WarningHit({10, 10}, buttons), kNoRow);
    // Here x + width would pass INT32_MAX, yet the pixels up to the limit still hit.
    buttons[0] = {INT32_MAX - 10, 0, 100, 500, "OK"};
    EXPECT_EQ(WarningHit({INT32_MAX - 1, 10}, buttons), kConfirmRow);
    EXPECT_EQ(WarningHit({10, 10}, buttons), kNoRow);
}

// Each button is one row of the popup and one element of the skin table; no other row is a button.
TEST(PopupWarningTest, ButtonsRowsAndElementsAnswerForEachOther) {
    struct Case {
        WarningButton button;
        int row;
        int element;
    };
    const Case cases[] = {{WarningButton::Confirm, 1, warning_button::kConfirm},
                          {WarningButton::Cancel, 2, warning_button::kCancel}};
    for (const Case& c : cases) {
        EXPECT_EQ(WarningRowOf(c.button), c.row);
        EXPECT_EQ(WarningButtonAt(c.row), c.button);
        EXPECT_EQ(WarningElementOf(c.button), c.element);
    }
    // Only rows 1 and 2 name a button; anything else, kNoRow included, gives no button.
    for (const int other : {0, 3, -1, kNoRow}) EXPECT_EQ(WarningButtonAt(other), std::nullopt) << other;
}

TEST(PopupWarningTest, KeysMoveBetweenTheTwoButtons) {
    struct Case {
        int hover;
        bool forward;
        int expected;
    };
    const Case cases[] = {
        {kNoRow, true, kConfirmRow},      {kNoRow, false, kCancelRow},     {kConfirmRow, true, kCancelRow},
        {kConfirmRow, false, kCancelRow}, {kCancelRow, true, kConfirmRow}, {kCancelRow, false, kConfirmRow},
    };
    // With no hovered button, forward starts at Confirm and backward at Cancel. With two buttons,
    // either direction from one lands on the other.
    for (const Case& c : cases) EXPECT_EQ(WarningKeyMove(c.hover, c.forward), c.expected) << c.hover << " " << c.forward;
}

// Every key in both lists: rows held at the ends, entering only a shown list with rows,
// leaving it, choosing, closing, and the keys that go on to the window.
TEST(PopupKeysTest, KeysMoveEnterChooseAndCloseTheLists) {
    using Then = FunctionListKeyStep::Then;
    // Short name so the long case table fits.
    constexpr int N = kNoRow;
    struct Case {
        const char* what;
        FunctionListKeyState state;
        Key key;
        FunctionListKeyStep step;
    };
    // A state reads as: hovered menu row, whether its list is entered, whether it is shown, the
    // list's row count, and the row hovered in it.
    const FunctionListKeyState none{N, false, false, 0, N};
    const FunctionListKeyState row7{7, false, true, 6, N};  // its list shown, not entered
    const FunctionListKeyState inList{7, true, true, 6, 3};
    // A step reads as: whether the popup takes the key, the menu row, whether the list is entered,
    // its row, what follows, and the code chosen.
    const Case cases[] = {
        {"down from none", none, Key::Down, {true, 1, false, N, Then::Stay, 0}},
        {"up from none", none, Key::Up, {true, 1, false, N, Then::Stay, 0}},
        {"down", {3, false, false, 0, N}, Key::Down, {true, 4, false, N, Then::Stay, 0}},
        {"down held at the last row", {kMenuRows, false, true, 8, N}, Key::Down, {true, kMenuRows, false, N, Then::Stay, 0}},
        {"up held at the first row", {1, false, false, 0, N}, Key::Up, {true, 1, false, N, Then::Stay, 0}},
        {"a row past the list starts again", {11, false, false, 0, N}, Key::Down, {true, 1, false, N, Then::Stay, 0}},
        {"right enters a shown list", row7, Key::Right, {true, 7, true, 1, Then::Stay, 0}},
        {"right without a list", {3, false, false, 0, N}, Key::Right, {true, 3, false, N, Then::Stay, 0}},
        {"right into a list without rows", {9, false, true, 0, N}, Key::Right, {true, 9, false, N, Then::Stay, 0}},
        {"enter on a row with a list enters it", row7, Key::Enter, {true, 7, true, 1, Then::Stay, 0}},
        {"space chooses a direct row", {2, false, false, 0, N}, Key::Space, {true, 2, false, N, Then::Choose, MenuRowCode(2)}},
        {"enter on no row chooses nothing", none, Key::Enter, {true, N, false, N, Then::Stay, 0}},
        {"escape closes", {4, false, false, 0, N}, Key::Escape, {true, 4, false, N, Then::Close, 0}},
        {"left stays with the list", {4, false, false, 0, N}, Key::Left, {true, 4, false, N, Then::Stay, 0}},
        {"tab stays with the list", {4, false, false, 0, N}, Key::Tab, {true, 4, false, N, Then::Stay, 0}},
        {"another key goes to the window", {4, false, false, 0, N}, Key::Other, {false, 4, false, N, Then::Stay, 0}},
        {"F10 goes to the window", {4, false, false, 0, N}, Key::F10, {false, 4, false, N, Then::Stay, 0}},
        {"down in the list", inList, Key::Down, {true, 7, true, 4, Then::Stay, 0}},
        {"up in the list", inList, Key::Up, {true, 7, true, 2, Then::Stay, 0}},
        {"down held at the list's last row", {7, true, true, 6, 6}, Key::Down, {true, 7, true, 6, Then::Stay, 0}},
        {"up from no row in the list", {7, true, true, 6, N}, Key::Up, {true, 7, true, 1, Then::Stay, 0}},
        {"left leaves the list", inList, Key::Left, {true, 7, false, N, Then::Stay, 0}},
        {"escape leaves the list, not the menu", inList, Key::Escape, {true, 7, false, N, Then::Stay, 0}},
        {"space chooses the list's row", inList, Key::Space, {true, 7, true, 3, Then::ChooseSubRow, 0}},
        {"enter on no row of the list", {7, true, true, 6, N}, Key::Enter, {true, 7, true, N, Then::Stay, 0}},
        {"another key in the list goes to the window", inList, Key::Other, {false, 7, true, 3, Then::Stay, 0}},
        {"keys of a list that went are the function list's",
         {7, true, false, 0, N},
         Key::Down,
         {true, 8, false, N, Then::Stay, 0}},
    };
    // In the last case the list is marked entered but no longer shown, so Down moves the menu from
    // row 7 to row 8.
    for (const Case& c : cases) EXPECT_EQ(FunctionListKey(c.state, c.key), c.step) << c.what;
}

TEST(PopupPaintTest, ListShowsTheHoveredRowFromOverOrDownAndCentresTexts) {
    FakeImageSource images({280, 261});
    struct Case {
        bool pressed;
        const char* stateImage;
    };
    // Hover paints from menu_over.jpg, and a pressed hover from menu_down.jpg.
    for (const Case& c : {Case{false, "menu_over.jpg"}, Case{true, "menu_down.jpg"}}) {
        SCOPED_TRACE(c.stateImage);
        RecordingCanvas canvas;
        ListPaint list;
        list.geometry = MenuGeometry({280, 261});
        list.rowCount = 10;
        list.hoverRow = 3;
        list.pressed = c.pressed;
        list.language = Language::English;
        // Row 5 has an empty text, which draws nothing, so nine text operations are expected.
        for (int i = 1; i <= 10; ++i) list.texts.push_back(i == 5 ? "" : "Row" + std::to_string(i));
        PaintList(images, kMenuImages, canvas, list);

        ASSERT_FALSE(canvas.ops.empty());
        // The first operation is Begin, sized to the list.
        EXPECT_EQ(canvas.ops.front().rect, (Rect{0, 0, 280, 261}));
        EXPECT_EQ(canvas.CopyCount("menu_normal.jpg", {0, 0, 280, 261}), 1);
        // Row 3's state strip starts at (3 - 1) * 26 and is one row high.
        EXPECT_EQ(canvas.CopyCount(c.stateImage, {0, 2 * 26, 280, 26}), 1);
        const auto texts = canvas.Of(PaintOp::kText);
        ASSERT_EQ(texts.size(), 9u);  // the empty row draws nothing
        // "Row3": 4 characters of 7 pixels, 14 high, centred in row 3.
        const PaintOp* row3 = canvas.TextOp("Row3");
        ASSERT_NE(row3, nullptr);
        // "Row3" is 4 * 7 = 28 wide, so it is centred at (280 - 28) / 2 = 126. It is 14 high in a
        // 26-high row, so y is 52 + 6 = 58.
        EXPECT_EQ(row3->rect.x, (280 - 28) / 2);
        EXPECT_EQ(row3->rect.y, 2 * 26 + (26 - 14) / 2);
        EXPECT_EQ(row3->color, kHoverLabelColor);
        EXPECT_EQ(canvas.TextOp("Row4")->color, kLabelColor);
    }
}

TEST(PopupPaintTest, NoHoveredRowCopiesNoStateAndMissingImagesAreLeftOut) {
    FakeImageSource images({280, 313});
    images.missing = {"advanced menu_normal.jpg"};
    RecordingCanvas canvas;
    ListPaint list;
    // No hover row is set, so no state image is copied either.
    list.geometry = SubMenuGeometry({280, 313}, 2);
    list.rowCount = 2;
    list.texts = {"a", "b"};
    PaintList(images, kSubMenuImages, canvas, list);
    // With the normal image missing and no hover, nothing is copied, yet both texts are still
    // drawn.
    EXPECT_TRUE(canvas.Of(PaintOp::kCopy).empty());
    EXPECT_EQ(canvas.Of(PaintOp::kText).size(), 2u);
}

TEST(PopupPaintTest, WarningDrawsTheHoveredButtonAndRedLabels) {
    FakeImageSource images({440, 150});
    std::array<SkinButton, kWarningButtonCount> buttons{};
    buttons[0] = {100, 110, 80, 24, "OK"};
    buttons[1] = {260, 110, 80, 24, "Cancel"};
    buttons[2] = {20, 20, 400, 60, "Careful"};
    for (int hover : {kNoRow, kConfirmRow, kCancelRow}) {
        SCOPED_TRACE(hover);
        RecordingCanvas canvas;
        PaintWarning(images, canvas, {440, 150}, hover, buttons, Language::English);
        EXPECT_EQ(canvas.CopyCount("warning_normal.jpg", {0, 0, 440, 150}), 1);
        // The over image is copied only into the hovered button's rectangle.
        EXPECT_EQ(canvas.CopyCount("warning_over.jpg", ElementRect(buttons[0])), hover == kConfirmRow ? 1 : 0);
        EXPECT_EQ(canvas.CopyCount("warning_over.jpg", ElementRect(buttons[1])), hover == kCancelRow ? 1 : 0);
        const auto texts = canvas.Of(PaintOp::kText);
        ASSERT_EQ(texts.size(), 3u);
        // All three labels, the message included, use kHoverLabelColor whatever is hovered.
        for (const PaintOp& t : texts) EXPECT_EQ(t.color, kHoverLabelColor);
        // "Cancel" is 6 * 7 = 42 wide, so it is centred in the 80-wide button at 260 + 19.
        EXPECT_EQ(canvas.TextOp("Cancel")->rect.x, 260 + (80 - 42) / 2);
    }
}

}  // namespace
}  // namespace zrv
