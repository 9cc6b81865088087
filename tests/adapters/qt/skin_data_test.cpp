// The shipped skin, read the way the program reads it: what a broken skin would show.
#include <gtest/gtest.h>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QRect>

#include "tests/adapters/qt/test_app.h"

#include <array>
#include <string>
#include <vector>

#include "skin/control_font.h"
#include "skin/skin_layout.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

// Returns the one shared QApplication; each test calls it first so that font and image code runs
// with an application object in place.
QApplication& App() { return TestApp(); }

// Resolves the name against the skins folder; a missing or undecodable file gives a null QImage,
// which callers test with isNull.
QImage Load(const std::string& name) { return QImage(QString::fromStdString(test::SkinsDir() + "/" + name)); }

// A pixel counts as outside the window shape only when red, green and blue each exceed 100:
// (200,200,200) is background, while (200,200,90) is window.
bool IsBackground(QRgb c) { return qRed(c) > 100 && qGreen(c) > 100 && qBlue(c) > 100; }

QRect Rect(const SkinButton& b) { return QRect(b.x, b.y, b.width, b.height); }
// Edges become a width and height, so right and bottom are exclusive: left 10 and right 30 give
// width 20, and QRect::right() is 29.
QRect Rect(const SkinRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// One element as a failure message names it, with its rectangle and its label; an empty label
// means there is no text to measure.
struct Named {
    std::string name;
    QRect rect;
    std::string label;
};

// Fails the test when loading returns false or reports any message through the first action; the
// second action does nothing here.
SkinLayout LoadLayout(int language) {
    SkinLayout layout;
    std::vector<std::string> messages;
    SkinLoadActions actions{[&](std::string_view m) { messages.emplace_back(m); }, [] {}};
    EXPECT_TRUE(LoadSkinLayout(test::SkinsDir(), LanguageFromStored(language), layout, actions));
    // gtest streams the message only when the expectation fails, so front() is read only when
    // messages holds at least one entry.
    EXPECT_TRUE(messages.empty()) << messages.front();
    // Returns the layout even after a failed expectation, so later checks still run on whatever
    // was loaded.
    return layout;
}

// Elements the program acts on or paints, per page, by table index.
struct PageRoles {
    const char* page;
    std::vector<int> main;  // MainButtons
    std::vector<int> own;   // the page's own table
};

// Both ends are included: Range(2, 5) gives 2, 3, 4, 5. A start past the end gives an empty list.
std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}
// Concatenates in the given order and keeps duplicates.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// Index 0 and indices 2 to 19, 19 entries in all, with index 1 left out; every page's role list
// and the over/down test start from it.
const std::vector<int> kCommon = Join({{0}, Range(2, 19)});

class SkinData : public ::testing::TestWithParam<int> {
protected:
    // The parameter is the stored language code, 0 or 1; the font and layout both follow it.
    void SetUp() override {
        App();
        language_ = GetParam();
        layout_ = LoadLayout(language_);
        const ControlFont cf = ControlFontFor(LanguageFromStored(language_));
        font_ = QFont(QString::fromUtf8(cf.family.data(), int(cf.family.size())));
        font_.setPixelSize(cf.pixelSize);
        // QFontInfo gives the family Qt actually resolved. A substituted family would measure
        // differently from the program's font, so the test stops here.
        ASSERT_EQ(QFontInfo(font_).family(), font_.family()) << "control font not installed";
        mask_ = Load("main_mask.jpg");
        ASSERT_FALSE(mask_.isNull());
    }

    // True only for a non-empty rectangle that lies within the image and has no background pixel.
    // The loops include right() and bottom(), which are the last covered pixels.
    bool InsideWindow(const QRect& r, const QImage& mask) const {
        // The bounds check comes before any pixel read, so pixel() is never asked for a point
        // outside the image.
        if (r.isEmpty() || !QRect(QPoint(0, 0), mask.size()).contains(r)) return false;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (IsBackground(mask.pixel(x, y))) return false;
        return true;
    }

    // Every element of one page as the program sees it: MainButtons, then the page's table.
    std::vector<Named> PageElements(int page) const {
        std::vector<Named> v;
        // Page 0 lists every main button; the other pages list only indices 0 to 19, which
        // includes index 1 even though kCommon leaves it out.
        const int mainLast = page == 0 ? kMainButtonCount - 1 : 19;
        for (int i = 0; i <= mainLast; ++i)
            v.push_back({"main " + std::to_string(i), Rect(layout_.MainButtons[i]), layout_.MainButtons[i].label});
        // Page 1 adds its own buttons and four boxes that carry no label.
        if (page == 1) {
            for (int i = 0; i < kAdvancedButtonCount; ++i)
                v.push_back(
                    {"advanced " + std::to_string(i), Rect(layout_.AdvancedButtons[i]), layout_.AdvancedButtons[i].label});
            v.push_back({"repeat box", Rect(layout_.RepeatBoxRect), ""});
            v.push_back({"name box", Rect(layout_.NameBoxRect), ""});
            v.push_back({"macro list", Rect(layout_.MacroListRect), ""});
            v.push_back({"event list", Rect(layout_.EventListRect), ""});
        }
        // Pages other than 0, 1 and 2 get the main buttons 0 to 19 and nothing more.
        if (page == 2)
            for (int i = 0; i < kColorButtonCount; ++i)
                v.push_back({"color " + std::to_string(i), Rect(layout_.ColorButtons[i]), layout_.ColorButtons[i].label});
        return v;
    }

    // A negative inset measures against the whole width. With inset 5 and a width of 100, the text
    // may take at most 95 pixels. The line height must fit as well.
    bool Fits(const std::string& text, const QRect& r, int leftInset = -1) const {
        const QFontMetrics fm(font_);
        const int w = fm.horizontalAdvance(QString::fromStdString(text));
        const bool wide = leftInset < 0 ? w <= r.width() : leftInset + w <= r.width();
        return wide && fm.height() <= r.height();
    }

    int language_ = 0;
    SkinLayout layout_;
    QFont font_;
    QImage mask_;
};

TEST_P(SkinData, ElementsWithARoleArePlacedInsideTheWindowShape) {
    // Index lists of the elements that must sit inside the shape. A role element with an empty
    // rectangle fails here, because InsideWindow rejects empty ones.
    const PageRoles roles[] = {
        {"main", Join({kCommon, Range(25, 30), {41, 42}, Range(46, 49), Range(54, 57), Range(66, 113), Range(115, 120)}), {}},
        {"advanced", kCommon, Join({Range(0, 27), Range(30, 33), {43, 44}})},
        {"color", kCommon, {0, 1, 2, 3, 9, 11}},
    };
    for (int page = 0; page < 3; ++page) {
        for (int i : roles[page].main)
            EXPECT_TRUE(InsideWindow(Rect(layout_.MainButtons[i]), mask_)) << roles[page].page << " main " << i;
        for (int i : roles[page].own) {
            // Page 0 has no own indices, so the ColorButtons branch is reached only for page 2.
            const SkinButton& b = page == 1 ? layout_.AdvancedButtons[i] : layout_.ColorButtons[i];
            EXPECT_TRUE(InsideWindow(Rect(b), mask_)) << roles[page].page << " " << i;
        }
        // Whatever else a page places must lie inside the shape too.
        for (const auto& e : PageElements(page))
            if (!e.rect.isEmpty()) {
                // Unlike the role lists, this loop skips empty rectangles, so an unused slot
                // passes.
                EXPECT_TRUE(InsideWindow(e.rect, mask_)) << e.name;
            }
    }
    // The four page-1 boxes are checked again without the empty-rectangle skip, so each one must
    // have a size.
    for (const SkinRect& r : {layout_.RepeatBoxRect, layout_.NameBoxRect, layout_.MacroListRect, layout_.EventListRect})
        EXPECT_TRUE(InsideWindow(Rect(r), mask_));
    const QImage warningMask = Load("warning_mask.jpg");
    // Warning buttons are checked against the warning mask, not the main one.
    for (const auto& b : layout_.WarningButtons) EXPECT_TRUE(InsideWindow(Rect(b), warningMask)) << b.label;
}

TEST_P(SkinData, ElementsOfOnePageDoNotOverlap) {
    for (int page = 0; page < 3; ++page) {
        std::vector<Named> list;
        for (auto& e : PageElements(page)) {
            // Main 115 to 120 on page 0 are left out by string comparison. The size check keeps
            // "main 12", which also sorts between those bounds, in the list.
            const bool note = page == 0 && e.name >= "main 115" && e.name <= "main 120" && e.name.size() == 8;
            if (!e.rect.isEmpty() && !note) list.push_back(e);
        }
        // Pairs are checked once each. QRects that only share an edge, such as (0,0,10,10) and
        // (10,0,10,10), do not intersect and pass.
        for (size_t a = 0; a < list.size(); ++a)
            for (size_t b = a + 1; b < list.size(); ++b)
                EXPECT_FALSE(list[a].rect.intersects(list[b].rect)) << list[a].name << " and " << list[b].name;
    }
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) EXPECT_FALSE(Rect(layout_.WarningButtons[a]).intersects(Rect(layout_.WarningButtons[b])));
    // The six elements left out above are checked only among themselves.
    for (int a = 115; a <= 120; ++a)
        for (int b = a + 1; b <= 120; ++b)
            EXPECT_FALSE(Rect(layout_.MainButtons[a]).intersects(Rect(layout_.MainButtons[b]))) << a << " " << b;
}

// Elements whose label is empty are not measured.
TEST_P(SkinData, LabelsFitAtTheControlFont) {
    for (int page = 0; page < 3; ++page)
        for (const auto& e : PageElements(page))
            if (!e.label.empty()) {
                EXPECT_TRUE(Fits(e.label, e.rect)) << e.name << " '" << e.label << "'";
            }
    for (const auto& b : layout_.WarningButtons) EXPECT_TRUE(Fits(b.label, Rect(b))) << b.label;
    // Fits passes an empty string in any rectangle that is tall enough, so this is what catches a
    // missing third label.
    EXPECT_FALSE(layout_.WarningButtons[2].label.empty());

    // Texts the painter puts in place of the labels.
    const bool en = language_ != 0;
    struct Replaced {
        QRect rect;
        std::string text;
    };
    // Record and Stop share one button, so both texts must fit in its rectangle.
    const Replaced replaced[] = {
        {Rect(layout_.AdvancedButtons[4]), en ? "Record" : "录制"},
        {Rect(layout_.AdvancedButtons[4]), en ? "Stop" : "停止"},
        {Rect(layout_.AdvancedButtons[33]), "300ms"},
        {Rect(layout_.AdvancedButtons[43]), "[↓]254"},
        {Rect(layout_.AdvancedButtons[44]), "[↑]254"},
        {Rect(layout_.ColorButtons[9]), "4800"},
    };
    for (const auto& r : replaced) EXPECT_TRUE(Fits(r.text, r.rect)) << r.text;

    // Function names, and the longest user macro name, in the six fields (left-aligned, 5 pixels in).
    std::vector<std::string> names(layout_.FunctionNames.begin() + 1, layout_.FunctionNames.end());
    // The long name repeats one wide character 19 times.
    std::string longMacro;
    for (int i = 0; i < 19; ++i) longMacro += en ? "W" : "鼠";
    names.push_back(longMacro);
    // Main buttons 25 to 30 are the six fields, measured with the 5-pixel inset.
    for (int k = 25; k <= 30; ++k)
        for (const auto& n : names) EXPECT_TRUE(Fits(n, Rect(layout_.MainButtons[k]), 5)) << k << " '" << n << "'";

    // The same names in the popups' rows.
    const QImage menu = Load("menu_mask.jpg"), sub = Load("advanced menu_mask.jpg");
    for (const auto& n : names) {
        // Integer division gives the row height: a menu 205 pixels high has rows of 20 pixels,
        // each as wide as the image.
        EXPECT_TRUE(Fits(n, QRect(0, 0, menu.width(), menu.height() / 10))) << n;
        EXPECT_TRUE(Fits(n, QRect(0, 0, sub.width(), sub.height() / 12))) << n;
    }
}

TEST_P(SkinData, EveryFunctionCodeHasAName) {
    for (int code = 1; code < kFunctionNameCount; ++code) EXPECT_FALSE(layout_.FunctionNames[code].empty()) << code;
}

// Codes 0 and 1 run every SkinData test, with the suffix Chinese or English in the test names.
INSTANTIATE_TEST_SUITE_P(BothLanguages, SkinData, ::testing::Values(0, 1),
                         [](const auto& param) { return param.param == 0 ? "Chinese" : "English"; });

TEST(SkinImages, ExistDecodeAndHaveTheirSizes) {
    App();
    // The main mask's size is the reference for all eleven page images below.
    const QImage mask = Load("main_mask.jpg");
    ASSERT_FALSE(mask.isNull());
    struct Case {
        std::string name;
        QSize size;
    };
    const QImage menu = Load("menu_mask.jpg"), sub = Load("advanced menu_mask.jpg"), warning = Load("warning_mask.jpg");
    ASSERT_FALSE(menu.isNull());
    ASSERT_FALSE(sub.isNull());
    ASSERT_FALSE(warning.isNull());
    std::vector<Case> cases;
    for (const char* n : {"main_normal", "main_over", "main_down", "advanced_normal", "advanced_over", "advanced_down",
                          "color_normal_pink", "color_over_red", "color_down_purple", "color_normal_gray", "color_over_blue"})
        cases.push_back({std::string(n) + ".jpg", mask.size()});
    for (const char* s : {"normal", "over", "down"}) {
        cases.push_back({std::string("menu_") + s + ".jpg", menu.size()});
        cases.push_back({std::string("advanced menu_") + s + ".jpg", sub.size()});
    }
    cases.push_back({"warning_normal.jpg", warning.size()});
    cases.push_back({"warning_over.jpg", warning.size()});
    // ASSERT stops at the first image that fails to load, so the later ones are not reported.
    for (const auto& c : cases) {
        const QImage img = Load(c.name);
        ASSERT_FALSE(img.isNull()) << c.name;
        EXPECT_EQ(img.size(), c.size) << c.name;
    }
    // Rows of the popups: whole rows, and a visible height that stays inside the images.
    EXPECT_GE(menu.height(), 10 * (menu.height() / 10) + 1);
    EXPECT_GE(sub.height(), 12 * (sub.height() / 12) + 1);
    // Menu rows must be at least one line of the DejaVu Sans Mono family tall, at its default
    // size.
    EXPECT_GE(menu.height() / 10, QFontMetrics(QFont("DejaVu Sans Mono")).height());
}

// A shaped outline with clean edges: no speck or one-pixel spur where the JPEG blurred the
// mask across the threshold, the corners cut away, the middle window.
TEST(SkinImages, MasksGiveCleanShapes) {
    App();
    for (const char* name : {"main_mask.jpg", "warning_mask.jpg"}) {
        const QImage mask = Load(name);
        ASSERT_FALSE(mask.isNull()) << name;
        auto window = [&](int x, int y) { return !IsBackground(mask.pixel(x, y)); };
        int windowPixels = 0, specks = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                windowPixels += window(x, y);
                // Edge pixels count toward windowPixels but skip the neighbour test, which would
                // read outside the image.
                if (x == 0 || y == 0 || x == mask.width() - 1 || y == mask.height() - 1) continue;
                const bool w = window(x, y);
                // Counts the four neighbours of the same class. A window pixel with one window
                // neighbour has agree 1 and counts as a speck.
                const int agree =
                    (window(x - 1, y) == w) + (window(x + 1, y) == w) + (window(x, y - 1) == w) + (window(x, y + 1) == w);
                specks += agree < 2;
            }
        EXPECT_EQ(specks, 0) << name;
        EXPECT_TRUE(IsBackground(mask.pixel(0, 0))) << name;
        EXPECT_TRUE(IsBackground(mask.pixel(mask.width() - 1, mask.height() - 1))) << name;
        EXPECT_FALSE(IsBackground(mask.pixel(mask.width() / 2, mask.height() / 2))) << name;
        // For a 400×300 mask, window pixels must number more than 108000 and fewer than 120000.
        EXPECT_GT(windowPixels, mask.width() * mask.height() * 9 / 10) << name;
        EXPECT_LT(windowPixels, mask.width() * mask.height()) << name;
    }
}

// Gives the mean absolute channel difference over the rectangle, from 0 to 255. If only one
// channel differs by 30 at every pixel, the result is 10.
double MeanDifference(const QImage& a, const QImage& b, const QRect& r) {
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * r.width() * r.height());
}

// Hover and pressed states must be visible on every element that reacts.
TEST(SkinImages, ReactingElementsChangeInOverAndDown) {
    App();
    // Uses the layout for code 1; only the geometry is read.
    const SkinLayout layout = LoadLayout(1);
    struct Page {
        std::string prefix;
        std::string normal, over, down;
        std::vector<QRect> rects;
    };
    std::vector<QRect> common;
    for (int i : kCommon) common.push_back(Rect(layout.MainButtons[i]));
    // Each page begins with the common buttons, and its own reacting elements are appended below.
    Page pages[3] = {{"main", "main_normal", "main_over", "main_down", common},
                     {"advanced", "advanced_normal", "advanced_over", "advanced_down", common},
                     {"color", "color_normal_pink", "color_over_red", "color_down_purple", common}};
    for (int i : Join({Range(25, 30), {41, 42}, Range(46, 49), Range(54, 57), Range(66, 113)}))
        pages[0].rects.push_back(Rect(layout.MainButtons[i]));
    for (int i : Join({Range(0, 27), {30, 31, 32}})) pages[1].rects.push_back(Rect(layout.AdvancedButtons[i]));
    for (int i : {0, 1, 2, 3}) pages[2].rects.push_back(Rect(layout.ColorButtons[i]));
    for (const auto& p : pages) {
        const QImage n = Load(p.normal + ".jpg"), o = Load(p.over + ".jpg"), d = Load(p.down + ".jpg");
        for (const QRect& r : p.rects) {
            EXPECT_GT(MeanDifference(n, o, r), 3.0) << p.prefix << " over " << r.x() << "," << r.y();
            EXPECT_GT(MeanDifference(n, d, r), 3.0) << p.prefix << " down " << r.x() << "," << r.y();
        }
    }
    const QImage mn = Load("main_normal.jpg"), mo = Load("main_over.jpg");
    // Main 115 to 120 need the larger change of 10, and only from normal to over.
    for (int i = 115; i <= 120; ++i) EXPECT_GT(MeanDifference(mn, mo, Rect(layout.MainButtons[i])), 10.0) << i;
    const QImage wn = Load("warning_normal.jpg"), wo = Load("warning_over.jpg");
    // Only warning buttons 0 and 1 are tested; the third is not.
    for (int i = 0; i < 2; ++i) EXPECT_GT(MeanDifference(wn, wo, Rect(layout.WarningButtons[i])), 3.0) << i;
}

// The lamp of each colour image shows the colour it stands for: measured as what the image
// adds to the dark (gray) lamp.
TEST(SkinImages, LampImagesShowTheirLevelColours) {
    App();
    const SkinLayout layout = LoadLayout(1);
    // The lamp is ColorButtons[11]; every image is averaged over this one rectangle.
    const QRect lamp = Rect(layout.ColorButtons[11]);
    auto mean = [&](const char* name) {
        const QImage img = Load(name);
        EXPECT_FALSE(img.isNull()) << name;
        std::array<double, 3> m{};
        for (int y = lamp.top(); y <= lamp.bottom() && !img.isNull(); ++y)
            for (int x = lamp.left(); x <= lamp.right(); ++x) {
                const QRgb p = img.pixel(x, y);
                m[0] += qRed(p), m[1] += qGreen(p), m[2] += qBlue(p);
            }
        for (double& v : m) v /= lamp.width() * lamp.height();
        return m;
    };
    const auto dark = mean("color_normal_gray.jpg");
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        bool (*ok)(double r, double g, double b);
    };
    const Case cases[] = {
        {"color_over_blue.jpg", [](double r, double g, double b) { return b > r + 5 && b > g + 5; }},
        {"color_normal_pink.jpg", [](double r, double g, double b) { return r > g + 5 && b > g + 5 && std::abs(r - b) < 5; }},
        {"color_over_red.jpg", [](double r, double g, double b) { return r > b + 5 && r > g + 5; }},
        {"color_down_purple.jpg", [](double r, double g, double b) { return b > r + 3 && r > g + 3; }},
    };
    for (const auto& c : cases) {
        const auto m = mean(c.name);
        // Subtracting the gray image keeps only what the colour adds. For pink, r 30, g 2, b 28
        // passes: both r and b exceed g by more than 5, and |r−b| is 2.
        const double r = m[0] - dark[0], g = m[1] - dark[1], b = m[2] - dark[2];
        EXPECT_TRUE(c.ok(r, g, b)) << c.name << " adds " << r << " " << g << " " << b;
    }
}

}  // namespace
}  // namespace zrv
