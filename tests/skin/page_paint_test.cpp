/*
 * Checks the skin page painter with RecordingCanvas, which records each begin, copy, fill, text,
 * font and end operation, and FakeImageSource, which lists the images loaded and can leave named
 * ones missing. TestLayout places each of the three element tables on its own grid, with every
 * element labelled by a letter and its index, so a recorded rectangle or text identifies one
 * element. PaintPage is checked as a whole for its order and images. PaintPageElements,
 * PaintCommonElements and PaintLabels are each run alone to pin each element's source image, which
 * rule wins, how bars fill, and where labels go and in what colour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "skin/page_painter.h"
#include "tests/skin/paint_recording_canvas.h"

namespace zrv {
namespace {

// Image names as they appear in recorded loads and copy operations; each page has a normal, an
// over and a down image.
constexpr std::string_view kMainNormal = "main_normal.jpg";
constexpr std::string_view kMainOver = "main_over.jpg";
constexpr std::string_view kMainDown = "main_down.jpg";
constexpr std::string_view kAdvOver = "advanced_over.jpg";
constexpr std::string_view kAdvDown = "advanced_down.jpg";
constexpr std::string_view kColorNormal = "color_normal_pink.jpg";
constexpr std::string_view kColorOver = "color_over_red.jpg";
constexpr std::string_view kColorDown = "color_down_purple.jpg";

// Every element at its own place with its own label.
template <size_t N>
void Fill(std::array<SkinButton, N>& table, char prefix, int32_t top) {
    // Element i sits at ((i % 20) × 40, top + (i / 20) × 30) and is 31 by 20, so elements of one
    // table never overlap; element 26, for instance, is at (240, top + 30).
    for (size_t i = 0; i < N; ++i)
        table[i] = {static_cast<int32_t>(i % 20) * 40, top + static_cast<int32_t>(i / 20) * 30, 31, 20,
                    std::string(1, prefix) + std::to_string(i)};
}

SkinLayout TestLayout() {
    SkinLayout layout;
    Fill(layout.MainButtons, 'M', 0);
    Fill(layout.AdvancedButtons, 'A', 200);
    Fill(layout.ColorButtons, 'C', 400);
    // Codes 1 and up get "F" followed by the code as their name; code 0 keeps the layout's
    // default.
    for (int code = 1; code < kFunctionNameCount; ++code) layout.FunctionNames[code] = "F" + std::to_string(code);
    return layout;
}

// Factory profile with profile 1 current, English stored as 1, and an 800×600 mask; each test
// changes only what it examines.
PaintInputs TestInputs(Page page) {
    PaintInputs in;
    in.currentPage = page;
    in.profile = FactoryProfile;
    in.currentProfile = 1;
    in.language = Language::English;
    in.storedLanguage = 1;
    in.maskSize = {800, 600};
    return in;
}

Rect R(const SkinButton& b) { return ElementRect(b); }

// The bars' colours per DPI level: blue, magenta, red, violet.
constexpr Rgb kLevelColours[4] = {{0, 0, 255}, {255, 0, 255}, {255, 0, 0}, {128, 0, 255}};

// The source is static, so its loads never reach a test's own FakeImageSource; only images that
// PaintPageElements loads itself show up there.
PageSurfaces Surfaces(Page page) {
    static FakeImageSource source;
    const StateImageNames& n = PageImages(page);
    return {source.LoadSkinImage(n.normal), source.LoadSkinImage(n.over), source.LoadSkinImage(n.down)};
}

// The page starts with one Begin over the mask size, then copies the full normal image over it,
// and ends with End. Every label follows all copies and fills, so no element paints over a label.
TEST(PaintPage, ComposesTheWholePageInOrderAndShowsItOnce) {
    SkinLayout layout = TestLayout();
    FakeImageSource images;
    RecordingCanvas canvas;
    PaintInputs in = TestInputs(Page::Main);
    in.maskSize = {640, 480};
    PaintPage(images, canvas, in, layout);

    ASSERT_GE(canvas.ops.size(), 3u);
    EXPECT_EQ(canvas.ops.front().kind, PaintOp::kBegin);
    EXPECT_EQ(canvas.ops.front().rect, (Rect{0, 0, 640, 480}));
    EXPECT_EQ(canvas.ops[1].kind, PaintOp::kCopy);
    EXPECT_EQ(canvas.ops[1].image, kMainNormal);
    EXPECT_EQ(canvas.ops[1].rect, (Rect{0, 0, 640, 480}));
    EXPECT_EQ(canvas.ops.back().kind, PaintOp::kEnd);
    EXPECT_EQ(canvas.Of(PaintOp::kBegin).size(), 1u);
    // Labels come last: no copy or fill after the first text.
    const auto firstText =
        std::find_if(canvas.ops.begin(), canvas.ops.end(), [](const PaintOp& op) { return op.kind == PaintOp::kText; });
    ASSERT_NE(firstText, canvas.ops.end());
    EXPECT_TRUE(std::none_of(firstText, canvas.ops.end(),
                             [](const PaintOp& op) { return op.kind == PaintOp::kCopy || op.kind == PaintOp::kFill; }));
}

// Loads come in the order normal, over, down and nothing else, since preview colour 1 needs no
// lamp image.
TEST(PaintPage, EachPageUsesItsOwnThreeImages) {
    struct Case {
        Page page;
        std::vector<std::string> loads;
    };
    const Case cases[] = {
        {Page::Main, {"main_normal.jpg", "main_over.jpg", "main_down.jpg"}},
        {Page::Advanced, {"advanced_normal.jpg", "advanced_over.jpg", "advanced_down.jpg"}},
        // The lamp at LedPreviewColor 1 needs no extra image.
        {Page::Color, {"color_normal_pink.jpg", "color_over_red.jpg", "color_down_purple.jpg"}},
    };
    for (const Case& c : cases) {
        SkinLayout layout = TestLayout();
        FakeImageSource images;
        RecordingCanvas canvas;
        PaintInputs in = TestInputs(c.page);
        in.ledPreviewColor = 1;
        PaintPage(images, canvas, in, layout);
        EXPECT_EQ(images.loads, c.loads) << "page " << static_cast<int>(c.page);
    }
}

// With normal and down missing, every copy must come from the over image. The hovered element 22
// still gets its one copy, and fills and labels are still drawn.
TEST(PaintPage, MissingImagesLeaveTheirLayersOut) {
    SkinLayout layout = TestLayout();
    FakeImageSource images;
    images.missing = {"main_normal.jpg", "main_down.jpg"};
    RecordingCanvas canvas;
    PaintInputs in = TestInputs(Page::Main);
    in.mainHover = 22;
    PaintPage(images, canvas, in, layout);
    for (const PaintOp& op : canvas.Of(PaintOp::kCopy)) EXPECT_EQ(op.image, kMainOver);
    EXPECT_EQ(canvas.CopyCount(kMainOver, R(layout.MainButtons[22])), 1);
    EXPECT_FALSE(canvas.Of(PaintOp::kFill).empty());
    EXPECT_NE(canvas.TextOp("M22"), nullptr);
}

// Level l's bars are MainButtons 66 + 12 × l to 77 + 12 × l. DPI_SET n fills the first n + 1 of
// them, up to 12: 5 fills 6 bars, and 200 fills all 12. Each bar is filled in its level's colour.
TEST(MainElements, DpiSegmentsPerLevel) {
    struct Case {
        uint8_t dpiSet;
        int segments;
    };
    const Case cases[] = {{0, 1}, {5, 6}, {11, 12}, {200, 12}};
    for (const Case& c : cases) {
        for (int level = 0; level < 4; ++level) {
            SkinLayout layout = TestLayout();
            FakeImageSource images;
            RecordingCanvas canvas;
            PaintInputs in = TestInputs(Page::Main);
            in.profile.DPI_SET = {0, 0, 0, 0};
            in.profile.DPI_SET[level] = c.dpiSet;
            PaintPageElements(Surfaces(Page::Main), canvas, in, layout, images);

            int filled = 0;
            for (int s = 0; s < 12; ++s) {
                const SkinButton& e = layout.MainButtons[66 + 12 * level + s];
                // The fill leaves a 1-pixel margin at the left, right and top, and none at the
                // bottom.
                const Rect bar{e.x + 1, e.y + 1, e.width - 2, e.height - 1};
                const auto fills = canvas.Of(PaintOp::kFill);
                const bool found = std::any_of(fills.begin(), fills.end(), [&](const PaintOp& op) {
                    return op.rect == bar && op.color == kLevelColours[level];
                });
                filled += found;
                EXPECT_EQ(found, s < c.segments) << "DPI_SET " << int(c.dpiSet) << " level " << level << " s " << s;
            }
            EXPECT_EQ(filled, c.segments);
            // Every other level keeps its one segment.
            EXPECT_EQ(canvas.Of(PaintOp::kFill).size(), static_cast<size_t>(c.segments + 3));
        }
    }
}

// Each selected state is one element copied from the down image. DPI level 2 shows element 56 of
// 54..57, and DPI_SET_EN 1, 0, 1, 2 shows only 46 and 48 of 46..49. WHEEL_STATUS 7 shows 42 and
// not 41.
TEST(MainElements, StateElementsFromDown) {
    SkinLayout layout = TestLayout();
    FakeImageSource images;
    RecordingCanvas canvas;
    PaintInputs in = TestInputs(Page::Main);
    in.profile.DPI_LEVEL = 2;
    in.profile.DPI_SET_EN = {1, 0, 1, 2};
    in.profile.WHEEL_STATUS = 7;
    PaintPageElements(Surfaces(Page::Main), canvas, in, layout, images);
    const auto& m = layout.MainButtons;
    EXPECT_EQ(canvas.CopyCount(kMainDown, R(m[56])), 1);
    EXPECT_EQ(canvas.CopiesOf(R(m[54])) + canvas.CopiesOf(R(m[55])) + canvas.CopiesOf(R(m[57])), 0);
    EXPECT_EQ(canvas.CopyCount(kMainDown, R(m[46])), 1);
    EXPECT_EQ(canvas.CopiesOf(R(m[47])), 0);
    EXPECT_EQ(canvas.CopyCount(kMainDown, R(m[48])), 1);
    EXPECT_EQ(canvas.CopiesOf(R(m[49])), 0);  // enabled means exactly 1
    EXPECT_EQ(canvas.CopyCount(kMainDown, R(m[42])), 1);
    EXPECT_EQ(canvas.CopiesOf(R(m[41])), 0);
}

// The hover copy is the first operation, from the over image or, while pressed, the down image.
// Hovering elements 25 to 30 also copies its note, 90 higher (115 to 120), from the over image
// even when pressed; 24 and 31 have no note.
TEST(MainElements, HoverCopyComesFirstAndNotesShowOverFunctions) {
    struct Case {
        int hover;
        bool pressed;
        std::string_view hoverImage;
        std::optional<int> note;
    };
    const Case cases[] = {
        {25, false, kMainOver, 115},
        {30, true, kMainDown, 120},
        {31, false, kMainOver, std::nullopt},
        {24, true, kMainDown, std::nullopt},
    };
    for (const Case& c : cases) {
        SkinLayout layout = TestLayout();
        FakeImageSource images;
        RecordingCanvas canvas;
        PaintInputs in = TestInputs(Page::Main);
        in.mainHover = c.hover;
        in.buttonPressed = c.pressed;
        PaintPageElements(Surfaces(Page::Main), canvas, in, layout, images);
        ASSERT_FALSE(canvas.ops.empty());
        EXPECT_EQ(canvas.ops[0].image, c.hoverImage);
        EXPECT_EQ(canvas.ops[0].rect, R(layout.MainButtons[c.hover]));
        int notes = 0;
        for (int n = 115; n <= 120; ++n) notes += canvas.CopiesOf(R(layout.MainButtons[n]));
        EXPECT_EQ(notes, c.note ? 1 : 0) << c.hover;
        if (c.note) {
            EXPECT_EQ(canvas.CopyCount(kMainOver, R(layout.MainButtons[*c.note])), 1);
        }
    }
}

// As these cases show, the drawn width is width × FIRE_TIME in unsigned 32 bits, divided by 300
// and truncated: 201 × 150 = 30150 gives 100, and 201 × 1 gives 0, which draws nothing. The copy
// comes from the down image at the element's corner and full height.
TEST(AdvancedElements, SliderWidthInUnsigned32Bit) {
    struct Case {
        int32_t width;
        int32_t fireTime;
        std::optional<int32_t> drawn;
    };
    const Case cases[] = {
        {201, 150, 100},
        {201, 0, std::nullopt},
        {201, 300, 201},
        {201, 1, std::nullopt},
        {300, 1, 1},
        // 50000 × 100000 wraps to 705032704 before the division.
        {50000, 100000, 2350109},
    };
    for (const Case& c : cases) {
        SkinLayout layout = TestLayout();
        layout.AdvancedButtons[30].width = c.width;
        FakeImageSource images;
        RecordingCanvas canvas;
        PaintInputs in = TestInputs(Page::Advanced);
        in.profile.FIRE_TIME = c.fireTime;
        PaintPageElements(Surfaces(Page::Advanced), canvas, in, layout, images);
        const SkinButton& s = layout.AdvancedButtons[30];
        int sliderCopies = 0;
        for (const PaintOp& op : canvas.Of(PaintOp::kCopy))
            if (op.rect.x == s.x && op.rect.y == s.y) {
                ++sliderCopies;
                EXPECT_EQ(op.image, kAdvDown);
                EXPECT_EQ(op.rect, (Rect{s.x, s.y, c.drawn.value_or(-1), s.height}));
            }
        EXPECT_EQ(sliderCopies, c.drawn ? 1 : 0) << c.width << " × " << c.fireTime;
    }
}

// While pressed, the slider itself (element 30) gets no full-size copy. Hovering it unpressed
// gives the over image, and pressing another element still gives the down image.
TEST(AdvancedElements, PressedSliderShowsNoDownImageButOthersDo) {
    struct Case {
        int hover;
        bool pressed;
        std::optional<std::string_view> fullCopy;
    };
    const Case cases[] = {{30, true, std::nullopt}, {30, false, kAdvOver}, {31, true, kAdvDown}};
    for (const Case& c : cases) {
        SkinLayout layout = TestLayout();
        FakeImageSource images;
        RecordingCanvas canvas;
        PaintInputs in = TestInputs(Page::Advanced);
        in.advancedHover = c.hover;
        in.buttonPressed = c.pressed;
        in.profile.FIRE_TIME = 150;
        PaintPageElements(Surfaces(Page::Advanced), canvas, in, layout, images);
        const Rect full = R(layout.AdvancedButtons[c.hover]);
        EXPECT_EQ(canvas.CopiesOf(full), c.fullCopy ? 1 : 0) << c.hover;
        if (c.fullCopy) {
            EXPECT_EQ(canvas.CopyCount(*c.fullCopy, full), 1);
        }
        // The slider rule still draws its half.
        const SkinButton& s = layout.AdvancedButtons[30];
        // The slider rule copies (31 × 150) / 300 = 15 columns from the down image in every case.
        EXPECT_EQ(canvas.CopyCount(kAdvDown, {s.x, s.y, 15, s.height}), 1);
    }
}

// recordingActive, MACRO_MODE2 1 and the shown macro repeat draw elements 4, 6 and 7. DPI_SPEED 9
// draws 17 and WHEEL_SPEED 0 draws 18, all from the down image, while their neighbours stay
// undrawn.
TEST(AdvancedElements, StateElementsFromDown) {
    SkinLayout layout = TestLayout();
    FakeImageSource images;
    RecordingCanvas canvas;
    PaintInputs in = TestInputs(Page::Advanced);
    in.recordingActive = true;
    in.profile.DPI_SPEED = 9;
    in.profile.WHEEL_SPEED = 0;
    in.profile.MACRO_MODE2 = 1;
    in.currentMacroRepeatShown = true;
    PaintPageElements(Surfaces(Page::Advanced), canvas, in, layout, images);
    const auto& a = layout.AdvancedButtons;
    for (int i : {4, 6, 7, 17, 18}) EXPECT_EQ(canvas.CopyCount(kAdvDown, R(a[i])), 1) << i;
    for (int i : {8, 16, 19, 27}) EXPECT_EQ(canvas.CopiesOf(R(a[i])), 0) << i;

    RecordingCanvas quiet;
    in.recordingActive = false;
    in.profile.MACRO_MODE2 = 0;
    in.currentMacroRepeatShown = false;
    in.profile.DPI_SPEED = 10;  // a hand-edited value: nothing drawn, not element 18
    PaintPageElements(Surfaces(Page::Advanced), quiet, in, layout, images);
    // With the recording, macro mode and repeat flags off, none of 4, 6 or 7 is drawn.
    for (int i : {4, 6, 7}) EXPECT_EQ(quiet.CopiesOf(R(a[i])), 0) << i;
    EXPECT_EQ(quiet.CopiesOf(R(a[18])), 1);  // WHEEL_SPEED 0 only
}

// The lamp, element 11, follows the preview state. A dark preview loads the gray image and colour
// 0 the blue one. Colours 2 and 3 reuse the page's over and down images, and colour 1 or an
// unknown 9 copies nothing.
TEST(ColorElements, LampImageByPreviewState) {
    struct Case {
        uint8_t dark;
        uint8_t color;
        std::optional<std::string_view> image;
    };
    const Case cases[] = {
        {1, 2, "color_normal_gray.jpg"},
        {0, 0, "color_over_blue.jpg"},
        {0, 1, std::nullopt},
        {0, 2, kColorOver},
        {0, 3, kColorDown},
        {0, 9, std::nullopt},
    };
    for (const Case& c : cases) {
        SkinLayout layout = TestLayout();
        FakeImageSource images;
        RecordingCanvas canvas;
        PaintInputs in = TestInputs(Page::Color);
        in.profile.LED_STATUS = 2;
        in.ledPreviewDark = c.dark;
        in.ledPreviewColor = c.color;
        PaintPageElements(Surfaces(Page::Color), canvas, in, layout, images);
        const Rect lamp = R(layout.ColorButtons[11]);
        EXPECT_EQ(canvas.CopiesOf(lamp), c.image ? 1 : 0) << int(c.dark) << "/" << int(c.color);
        if (c.image) {
            EXPECT_EQ(canvas.CopyCount(*c.image, lamp), 1);
        }
        // The extra images are loaded only for their own copy.
        const bool extra = c.image && (*c.image == "color_normal_gray.jpg" || *c.image == "color_over_blue.jpg");
        // Only the gray and blue images load through the test's own source, once each; the page's
        // three images come through Surfaces.
        EXPECT_EQ(images.loads.size(), extra ? 1u : 0u);
        // LED_STATUS 2 shows element 2 from the down image whatever the preview.
        EXPECT_EQ(canvas.CopyCount(kColorDown, R(layout.ColorButtons[2])), 1);
    }
}

// Which image each of MainButtons 0..19 is copied from (absent: none).
std::map<int, std::string> CommonCopies(const RecordingCanvas& canvas, const SkinLayout& layout) {
    std::map<int, std::string> out;
    for (const PaintOp& op : canvas.Of(PaintOp::kCopy))
        for (int i = 0; i < 20; ++i)
            if (op.rect == R(layout.MainButtons[i])) {
                // An element copied twice would mean two rules fired for it.
                EXPECT_EQ(out.count(i), 0u) << "element " << i << " copied twice";
                out[i] = op.image;
            }
    return out;
}

// From the down image, current profile p shows element p + 3, the tab shows 9, and stored language
// 1 or 0 shows 18 or 17. A hovered common element takes the over image, or down while pressed,
// except the current profile's, which stays down. A hover outside 0..19 changes nothing.
TEST(CommonElements, FirstRuleThatHoldsDecides) {
    const std::string down(kMainDown), over(kMainOver);
    struct Case {
        const char* what;
        int32_t profile;
        int hover;
        bool pressed;
        int language;
        std::map<int, std::string> expected;
    };
    const Case cases[] = {
        {"current profile beats hover", 1, 4, false, 1, {{4, down}, {9, down}, {18, down}}},
        {"hover on another profile", 1, 5, false, 1, {{4, down}, {5, over}, {9, down}, {18, down}}},
        {"pressed hover", 1, 5, true, 1, {{4, down}, {5, down}, {9, down}, {18, down}}},
        {"hover beats the tab", 2, 9, false, 0, {{5, down}, {9, over}, {17, down}}},
        {"hover beats the language", 3, 17, false, 0, {{6, down}, {9, down}, {17, over}}},
        {"profile 0 shows element 3", 0, kNoElement, false, 1, {{3, down}, {9, down}, {18, down}}},
        {"language 2 shows neither language", 5, kNoElement, false, 2, {{8, down}, {9, down}}},
        {"hover outside the common elements", 5, 60, true, 1, {{8, down}, {9, down}, {18, down}}},
    };
    for (const Case& c : cases) {
        SkinLayout layout = TestLayout();
        RecordingCanvas canvas;
        PaintInputs in = TestInputs(Page::Main);
        in.currentProfile = c.profile;
        in.mainHover = c.hover;
        in.buttonPressed = c.pressed;
        // 2 stands for a stored value that is neither language.
        in.storedLanguage = c.language;
        in.language = LanguageFromStored(c.language);
        PaintCommonElements(Surfaces(Page::Main), canvas, in, layout, main_button::kMainTab);
        EXPECT_EQ(CommonCopies(canvas, layout), c.expected) << c.what;
    }
}

TEST(CommonElements, TabOfEachPage) {
    // Indexed by the page's enum value, taken as 0, 1 and 2 for Main, Advanced and Color.
    const std::string downImages[] = {"main_down.jpg", "advanced_down.jpg", "color_down_purple.jpg"};
    for (Page page : {Page::Main, Page::Advanced, Page::Color}) {
        SkinLayout layout = TestLayout();
        FakeImageSource images;
        RecordingCanvas canvas;
        PaintInputs in = TestInputs(page);
        PaintPage(images, canvas, in, layout);
        const std::string& down = downImages[static_cast<size_t>(page)];
        // Of the tabs 9, 10 and 11, only the current page's is copied, from that page's own down
        // image.
        EXPECT_EQ(canvas.CopyCount(down, R(layout.MainButtons[TabIndex(page)])), 1) << static_cast<int>(page);
        for (int tab : {9, 10, 11})
            if (tab != TabIndex(page)) {
                EXPECT_EQ(canvas.CopiesOf(R(layout.MainButtons[tab])), 0);
            }
    }
}

std::vector<std::string> Texts(const RecordingCanvas& canvas) {
    std::vector<std::string> out;
    // Texts in the order drawn; callers sort them before comparing.
    for (const PaintOp& op : canvas.Of(PaintOp::kText)) out.push_back(op.text);
    return out;
}

// Main elements 25 to 30 take their labels from K. Code 41 is the first user macro, empty here, so
// it draws nothing, and 42, the second, gives "Combo". Codes 3 and 54 use their FunctionNames,
// while 99 and -1 have no name and draw nothing. The hovered element 27 takes kHoverLabelColor.
TEST(Labels, MainPageFunctionNamesAndColours) {
    SkinLayout layout = TestLayout();
    RecordingCanvas canvas;
    PaintInputs in = TestInputs(Page::Main);
    in.profile.K = {41, 42, 3, 99, -1, 54};
    in.userMacroNames[1] = "Combo";
    in.mainHover = 27;
    PaintLabels(canvas, in, layout, LabelCount(Page::Main));

    // 41 with an empty first user macro and the two codes without a name draw nothing.
    EXPECT_EQ(canvas.TextOp("M25"), nullptr);
    const PaintOp* combo = canvas.TextOp("Combo");
    ASSERT_NE(combo, nullptr);
    // Element 26 is at (240, 30), 20 high: left-aligned 5 pixels in, the 14-pixel cell centred.
    EXPECT_EQ(combo->rect.x, 245);
    EXPECT_EQ(combo->rect.y, 33);
    EXPECT_EQ(combo->color, kLabelColor);
    ASSERT_NE(canvas.TextOp("F3"), nullptr);
    EXPECT_EQ(canvas.TextOp("F3")->color, kHoverLabelColor);
    ASSERT_NE(canvas.TextOp("F54"), nullptr);
    EXPECT_EQ(canvas.TextOp("F54")->color, kLabelColor);

    // Everything else 0..53 centred and white; nothing from 54 on.
    std::vector<std::string> expected = {"Combo", "F3", "F54"};
    for (int k = 0; k < 54; ++k)
        if (k < 25 || k > 30) expected.push_back("M" + std::to_string(k));
    std::vector<std::string> texts = Texts(canvas);
    std::sort(texts.begin(), texts.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
    for (const PaintOp& op : canvas.Of(PaintOp::kText))
        if (op.text != "F3") {
            EXPECT_EQ(op.color, kLabelColor) << op.text;
        }
}

// The offsets are (width - 7 × length) / 2 and (height - 14) / 2, both truncated toward zero as
// integer division does: 10 - 21 = -11 gives -5, not -6.
TEST(Labels, CentredWithTruncationTowardZero) {
    struct Case {
        int32_t width;
        int32_t height;
        std::string label;
        int32_t x;  // relative to the element
        int32_t y;
    };
    // English cells: 7 per character, 14 high.
    const Case cases[] = {
        {31, 20, "ab", 8, 3},     // 17/2 and 6/2
        {10, 10, "abc", -5, -2},  // -11/2 and -4/2: toward zero, not down
        {10, 9, "abc", -5, -2},   // -5/2 = -2
        {0, 0, "", 0, 0},         // empty: nothing drawn
    };
    for (const Case& c : cases) {
        SkinLayout layout = TestLayout();
        layout.MainButtons[21] = {100, 50, c.width, c.height, c.label};
        RecordingCanvas canvas;
        PaintInputs in = TestInputs(Page::Main);
        // Only elements 0 to 21 are labelled, so an empty label at 21 leaves the other 21 texts.
        PaintLabels(canvas, in, layout, 22);
        const auto texts = canvas.Of(PaintOp::kText);
        if (c.label.empty()) {
            EXPECT_EQ(texts.size(), 21u);
            continue;
        }
        const PaintOp* op = canvas.TextOp(c.label);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->rect.x, 100 + c.x) << c.label << " in " << c.width;
        EXPECT_EQ(op->rect.y, 50 + c.y) << c.label << " in " << c.height;
    }
}

// On these pages only MainButtons 0 to 19 keep their labels, always in kLabelColor. The page's own
// table follows: the hovered Advanced label is in kHoverLabelColor, Color labels never are.
TEST(Labels, OtherPagesDrawOnlyTheCommonMainLabels) {
    for (Page page : {Page::Advanced, Page::Color}) {
        SkinLayout layout = TestLayout();
        RecordingCanvas canvas;
        PaintInputs in = TestInputs(page);
        in.mainHover = 5;
        in.advancedHover = 12;
        in.colorHover = 3;
        PaintLabels(canvas, in, layout, LabelCount(page));
        for (const PaintOp& op : canvas.Of(PaintOp::kText)) {
            if (op.text[0] != 'M') continue;
            EXPECT_LT(std::stoi(op.text.substr(1)), 20) << op.text;
            EXPECT_EQ(op.color, kLabelColor) << op.text;  // common labels are never red
        }
        ASSERT_NE(canvas.TextOp("M19"), nullptr);
        if (page == Page::Advanced) {
            ASSERT_NE(canvas.TextOp("A12"), nullptr);
            EXPECT_EQ(canvas.TextOp("A12")->color, kHoverLabelColor);
            EXPECT_EQ(canvas.TextOp("A13")->color, kLabelColor);
            EXPECT_NE(canvas.TextOp("A51"), nullptr);
        } else {
            // Color labels are white even under the pointer; all 13 are drawn.
            ASSERT_NE(canvas.TextOp("C3"), nullptr);
            EXPECT_EQ(canvas.TextOp("C3")->color, kLabelColor);
            EXPECT_NE(canvas.TextOp("C12"), nullptr);
        }
    }
}

// Element 9 shows the applied DPI of the current level, read from appliedDpiCodes rather than
// DPI_SET, in place of its label "C9"; a level outside 0..3 still gives text. Centred in 31
// pixels, four characters (28 pixels) give 360 + 1 and three (21 pixels) give 360 + 5.
TEST(Labels, ColorPageShowsTheAppliedDpiOfTheCurrentLevel) {
    struct Case {
        int32_t level;
        uint8_t code;
        std::string text;
        int32_t x;  // centred in element 9 at x 360, 31 wide: 7 pixels a character
    };
    const Case cases[] = {
        {1, 0x07, "1600", 361}, {3, 0x0F, "4800", 361}, {0, 0x08, "200", 365}, {0, 0, "200", 365}, {6, 0x07, "200", 365}};
    for (const Case& c : cases) {
        SkinLayout layout = TestLayout();
        RecordingCanvas canvas;
        PaintInputs in = TestInputs(Page::Color);
        in.profile.DPI_LEVEL = c.level;
        in.appliedDpiCodes = {0x01, 0x01, 0x01, 0x01};
        if (c.level >= 0 && c.level < 4) in.appliedDpiCodes[c.level] = c.code;
        in.profile.DPI_SET = {11, 11, 11, 11};  // the profile's value is not what shows
        PaintLabels(canvas, in, layout, LabelCount(Page::Color));
        const PaintOp* op = canvas.TextOp(c.text);
        ASSERT_NE(op, nullptr) << c.text;
        EXPECT_EQ(op->rect.x, c.x);
        EXPECT_EQ(canvas.TextOp("C9"), nullptr);
    }
}

TEST(Labels, AdvancedLabelsShowTheStateInBothLanguages) {
    struct Case {
        int language;
        bool recording;
        std::string record;
        int32_t x;  // centred in element 4 at x 160, 31 wide
    };
    // "Record" is 6 × 7 = 42 wide, so (31 - 42) / 2 = -5 gives 155. "Stop", 28 wide, gives 161,
    // and two Chinese cells, 24 wide, give 163. Stored value 2 follows the English texts.
    const Case cases[] = {{1, false, "Record", 155},
                          {1, true, "Stop", 161},
                          {2, true, "Stop", 161},
                          {0, false, "录制", 163},
                          {0, true, "停止", 163}};
    // One layout for every case: what one paint shows never sticks to the next.
    const SkinLayout layout = TestLayout();
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        PaintInputs in = TestInputs(Page::Advanced);
        in.language = LanguageFromStored(c.language);
        in.recordingActive = c.recording;
        in.profile.FIRE_TIME = 150;
        in.downCount = 3;
        in.upCount = 12;
        // The record label follows recordingActive. FIRE_TIME and the down and up counts become
        // "150ms", "[↓]3" and "[↑]12", and label "A4" is replaced. The first font set is the
        // display language.
        PaintLabels(canvas, in, layout, LabelCount(Page::Advanced));
        for (const std::string& text : {c.record, std::string("150ms"), std::string("[↓]3"), std::string("[↑]12")})
            EXPECT_NE(canvas.TextOp(text), nullptr) << text;
        EXPECT_EQ(canvas.TextOp("A4"), nullptr);
        EXPECT_EQ(canvas.Of(PaintOp::kFont).at(0).language, LanguageFromStored(c.language));

        // English cells are 7 pixels a character, Chinese ones 12; a wider label starts left
        // of its element (toward zero: -11 / 2 is -5).
        EXPECT_EQ(canvas.TextOp(c.record)->rect.x, c.x);
    }
}

}  // namespace
}  // namespace zrv
