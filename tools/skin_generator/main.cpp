// Draws the skin images and writes the layout files of both languages from one table.
// Usage: zrv_skin_generator <skin folder> [<screenshot folder>]
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

#include "config/profile.h"
#include "skin/control_font.h"
#include "skin/skin_image.h"
#include "skin/skin_layout.h"
#include "skin_painter.h"
#include "skin_table.h"

namespace zrv::skingen {
namespace {

// Prints the message on standard error and returns false, so a caller can write return Fail(...).
bool Fail(const QString& what) {
    std::fprintf(stderr, "zrv_skin_generator: %s\n", qPrintable(what));
    return false;
}

// Dense images are written as `name@2x.jpg` beside `name.jpg`.
bool SaveJpeg(const QImage& image, const QString& path, int scale) {
    QString file = path + ".jpg";
    // Only scale 1 keeps the plain name; any other scale goes through DenseImageName.
    if (scale != 1) file = QString::fromStdString(DenseImageName(file.toStdString()));
    // High quality keeps the mask edges clean for the 100-threshold test.
    if (!image.save(file, "JPG", 95)) return Fail("cannot write " + file);
    return true;
}

QString Value(const char* id, QRect r, const QString& label) {
    // A comma would add a field to the comma-separated value; the label is reported but the value
    // is still written, and the caller sees no failure.
    if (label.contains(',')) Fail(QStringLiteral("label with a comma: ") + label);
    // Six comma-terminated fields: id "B1", rect (10,20,30,40) and label "OK" give
    // "B1,10,20,30,40,OK,".
    return QStringLiteral("%1,%2,%3,%4,%5,%6,").arg(id).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(label);
}

bool WriteLayout(const QString& path, Sheet sheet, bool english) {
    // Every sheet starts with [BUTTONPOS]; the main sheet then adds [FUN_STRING], and the advanced
    // sheet adds the control sections.
    QString text = QStringLiteral("; Written by tools/skin_generator; regenerate instead of editing.\n[BUTTONPOS]\n");
    std::vector<const Element*> list;
    for (const auto& e : Elements())
        if (e.sheet == sheet) list.push_back(&e);
    // Entries are written in index order, whatever their order in the table.
    std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->index < b->index; });
    for (const Element* e : list)
        text += QStringLiteral("%1=%2\n").arg(e->index).arg(Value(e->id, e->rect, english ? e->english : e->chinese));
    if (sheet == Sheet::Main) {
        text += QStringLiteral("[FUN_STRING]\n");
        const auto& names = FunctionNames();
        // Code 0 is not written; codes from 1 to the end of FunctionNames are, each pair holding
        // the English name first and the Chinese second.
        for (int code = 1; code < int(names.size()); ++code)
            text += QStringLiteral("%1=%2\n").arg(code).arg(english ? names[code].first : names[code].second);
    }
    if (sheet == Sheet::Advanced) {
        QString section;
        for (const auto& c : ControlRects()) {
            // A section header is written whenever the section differs from the previous
            // control's, so controls of one section must be adjacent in ControlRects or that
            // header appears twice. Controls are written with an empty label.
            if (section != c.section) text += QStringLiteral("[%1]\n").arg(section = c.section);
            text += QStringLiteral("%1=%2\n").arg(c.key).arg(Value(c.id, c.rect, {}));
        }
    }
    QFile f(path);
    // Truncate, so a shorter layout leaves no old text after its end.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Fail("cannot write " + path);
    f.write(text.toUtf8());
    return true;
}

bool WriteLayouts(const QString& folder) {
    struct File {
        Sheet sheet;
        const SkinLayoutFile* name;
    };
    const File files[] = {{Sheet::Main, &kSkinMainFile},
                          {Sheet::Color, &kSkinColorFile},
                          {Sheet::Advanced, &kSkinAdvancedFile},
                          {Sheet::Warning, &kSkinWarningFile}};
    // Language 0 gets the Chinese labels and language 1 the English ones, since WriteLayout is
    // told english when language is not 0.
    for (int language : {0, 1}) {
        for (const auto& f : files) {
            const QString path =
                QString::fromStdString(SkinLayoutPath(folder.toStdString(), *f.name, LanguageFromStored(language)));
            // The path's folder is made first, since each language's files sit in their own
            // folder.
            QDir().mkpath(QFileInfo(path).path());
            // Stops at the first file that cannot be written; later files are left as they were.
            if (!WriteLayout(path, f.sheet, language != 0)) return false;
        }
    }
    return true;
}

bool WriteImages(const QString& folder, int scale) {
    struct Page {
        const char* name;
        Sheet sheet;
        State state;
        QColor lamp;
        bool dark;
    };
    // Each page is one sheet in one button state; the colour pages also fix the lamp's colour, and
    // the gray one draws the lamp dark.
    const Page pages[] = {
        {"main_normal", Sheet::Main, State::Normal, {}, false},
        {"main_over", Sheet::Main, State::Over, {}, false},
        {"main_down", Sheet::Main, State::Down, {}, false},
        {"advanced_normal", Sheet::Advanced, State::Normal, {}, false},
        {"advanced_over", Sheet::Advanced, State::Over, {}, false},
        {"advanced_down", Sheet::Advanced, State::Down, {}, false},
        // The lamp shows the level colour each image stands for.
        {"color_normal_pink", Sheet::Color, State::Normal, {255, 0, 255}, false},
        {"color_over_red", Sheet::Color, State::Over, {255, 0, 0}, false},
        {"color_down_purple", Sheet::Color, State::Down, {128, 0, 255}, false},
        {"color_normal_gray", Sheet::Color, State::Normal, {90, 90, 90}, true},
        {"color_over_blue", Sheet::Color, State::Over, {0, 0, 255}, false},
    };
    for (const auto& pg : pages)
        if (!SaveJpeg(DrawPage(pg.sheet, pg.state, scale, pg.lamp, pg.dark), folder + "/" + pg.name, scale)) return false;
    const State states[] = {State::Normal, State::Over, State::Down};
    const char* stateNames[] = {"normal", "over", "down"};
    // Two menus per state: the main menu with arrows on rows 7 to 10, and the submenu with none,
    // since first row 0 and last row -1 leave no row in range.
    for (int s = 0; s < 3; ++s) {
        if (!SaveJpeg(DrawMenu(kMenuMaskSize, kMenuRowHeight, states[s], 7, 10, scale), folder + "/menu_" + stateNames[s],
                      scale) ||
            !SaveJpeg(DrawMenu(kSubMenuMaskSize, kMenuRowHeight, states[s], 0, -1, scale),
                      folder + "/advanced menu_" + stateNames[s], scale))
            return false;
    }
    // The && chain stops at the first image that cannot be saved.
    return SaveJpeg(DrawMask(PageOutline(), kPageSize, scale), folder + "/main_mask", scale) &&
           SaveJpeg(DrawPlainMask(kMenuMaskSize, scale), folder + "/menu_mask", scale) &&
           SaveJpeg(DrawPlainMask(kSubMenuMaskSize, scale), folder + "/advanced menu_mask", scale) &&
           SaveJpeg(DrawMask(WarningOutline(), kWarningSize, scale), folder + "/warning_mask", scale) &&
           SaveJpeg(DrawWarning(State::Normal, scale), folder + "/warning_normal", scale) &&
           SaveJpeg(DrawWarning(State::Over, scale), folder + "/warning_over", scale);
}

// A page as the program paints it, from the shipped files read back through the
// program's own layout reader, with the factory profile.
class Screenshot {
public:
    // The normal image is the canvas and the down image is where lit buttons are copied from; page
    // 0, 1 or 2 picks the main, advanced or colour images, so page must be in that range.
    Screenshot(const QString& skins, const SkinLayout& layout, int language, int page)
        : skins_(skins), layout_(layout), language_(language), page_(page) {
        static const char* names[3][3] = {{"main_normal", "main_over", "main_down"},
                                          {"advanced_normal", "advanced_over", "advanced_down"},
                                          {"color_normal_pink", "color_over_red", "color_down_purple"}};
        image_ = Load(names[page][0]).convertToFormat(QImage::Format_ARGB32);
        down_ = Load(names[page][2]);
    }

    // Lit parts are copied from the down image as the factory profile sets them, then every label
    // is drawn, then the main mask clears what lies outside the window.
    QImage Paint() {
        const ProfileSettings& pr = FactoryProfile;
        // The profile drawn as selected; main button kProfile + 3 is lit for it.
        constexpr int kProfile = 1;
        QPainter p(&image_);
        if (page_ == 0) {
            // The main button at 54 + DPI_LEVEL is lit for the current level.
            Copy(p, down_, layout_.MainButtons[54 + pr.DPI_LEVEL]);
            for (int i = 0; i < 4; ++i) {
                // For each of the four levels, cells 66 + 12 * i up to and including DPI_SET[i]
                // are filled in the level's colour, so DPI_SET[i] of 2 fills three cells; the fill
                // leaves one pixel at the left, right and top, as the cell's border does.
                for (int s = 0; s <= pr.DPI_SET[i]; ++s) {
                    const SkinButton& b = layout_.MainButtons[66 + 12 * i + s];
                    static const QColor colors[4] = {{0, 0, 255}, {255, 0, 255}, {255, 0, 0}, {128, 0, 255}};
                    p.fillRect(QRect(b.x + 1, b.y + 1, b.width - 2, b.height - 1), colors[i]);
                }
                // Main button 46 + i is lit when level i is enabled.
                if (pr.DPI_SET_EN[i]) Copy(p, down_, layout_.MainButtons[46 + i]);
            }
            // WHEEL_STATUS 0 lights button 41; any other value lights 42.
            Copy(p, down_, layout_.MainButtons[pr.WHEEL_STATUS == 0 ? 41 : 42]);
        } else if (page_ == 1) {
            Copy(p, down_, layout_.AdvancedButtons[8 + pr.DPI_SPEED]);
            Copy(p, down_, layout_.AdvancedButtons[18 + pr.WHEEL_SPEED]);
            SkinButton slider = layout_.AdvancedButtons[30];
            // The width shrinks in proportion to FIRE_TIME out of 300: 150 on a 200-wide slider
            // copies 100 pixels. The multiplication comes first, so the integer division does not
            // round to zero.
            slider.width = slider.width * pr.FIRE_TIME / 300;
            Copy(p, down_, slider);
        } else {
            Copy(p, down_, layout_.ColorButtons[pr.LED_STATUS]);
        }
        // Three of the first 20 main buttons are lit: the profile (kProfile + 3), the page tab (9
        // + page_), and the language button (17 for Chinese, 18 for English).
        for (int i = 0; i < 20; ++i)
            if (i == kProfile + 3 || i == 9 + page_ || i == (language_ == 0 ? 17 : 18)) Copy(p, down_, layout_.MainButtons[i]);

        const ControlFont cf = ControlFontFor(LanguageFromStored(language_));
        QFont font{QString::fromUtf8(cf.family.data(), int(cf.family.size()))};
        font.setPixelSize(cf.pixelSize);
        p.setFont(font);
        const QFontMetrics fm(font);
        auto centred = [&](const SkinButton& b, const QString& text) {
            const int x = b.x + (b.width - fm.horizontalAdvance(text)) / 2;
            const int y = b.y + (b.height - fm.height()) / 2;
            p.setPen(Qt::white);
            p.drawText(QPoint(x, y + fm.ascent()), text);
        };
        // How many labels each page draws; on the advanced and colour pages, indices from 20 are
        // that sheet's own buttons at k - 20.
        const int count = page_ == 0 ? 54 : page_ == 1 ? 72 : 33;
        for (int k = 0; k < count; ++k) {
            const int j = k - 20;
            // Main buttons 25 to 30 show the function name the profile assigns through K, 5 pixels
            // from the left, instead of their layout label.
            if (page_ == 0 && k >= 25 && k <= 30) {
                const SkinButton& b = layout_.MainButtons[k];
                const QString text = QString::fromStdString(layout_.FunctionNames[pr.K[k - 25]]);
                p.setPen(Qt::white);
                p.drawText(QPoint(b.x + 5, b.y + (b.height - fm.height()) / 2 + fm.ascent()), text);
            } else if (k < 20 || page_ == 0) {
                centred(layout_.MainButtons[k], QString::fromStdString(layout_.MainButtons[k].label));
            } else if (page_ == 2) {
                // Colour button 9 shows the DPI value of the current level instead of its label.
                centred(layout_.ColorButtons[j], j == 9 ? QString::number(DpiValue(pr.DPI_SET[pr.DPI_LEVEL]))
                                                        : QString::fromStdString(layout_.ColorButtons[j].label));
            } else {
                QString text = QString::fromStdString(layout_.AdvancedButtons[j].label);
                // These advanced buttons get fixed text in place of their layout labels: the
                // record label in the page's language, the fire time in ms, and two counters at 0.
                if (j == 4) text = language_ ? QStringLiteral("Record") : QString::fromUtf8("录制");
                if (j == 33) text = QStringLiteral("%1ms").arg(pr.FIRE_TIME);
                if (j == 43) text = QString::fromUtf8("[↓]0");
                if (j == 44) text = QString::fromUtf8("[↑]0");
                centred(layout_.AdvancedButtons[j], text);
            }
        }
        // The painter is ended before image_ is changed pixel by pixel.
        p.end();
        // Outside the window's shape nothing is shown.
        const QImage mask = Load("main_mask");
        for (int y = 0; y < image_.height(); ++y)
            for (int x = 0; x < image_.width(); ++x) {
                const QRgb m = mask.pixel(x, y);
                // The mask test: a pixel counts as outside when all three channels exceed 100, and
                // is set to 0, transparent in ARGB32. Every page uses main_mask.
                if (qRed(m) > 100 && qGreen(m) > 100 && qBlue(m) > 100) image_.setPixel(x, y, 0);
            }
        return image_;
    }

private:
    // Reads the scale 1 image of that name from the skin folder.
    QImage Load(const char* name) const { return QImage(skins_ + "/" + name + ".jpg"); }
    static void Copy(QPainter& p, const QImage& from, const SkinButton& b) {
        const QRect r(b.x, b.y, b.width, b.height);
        // The same rectangle on both sides, so the copied part lands exactly where the button is.
        p.drawImage(r, from, r);
    }

    QString skins_;
    const SkinLayout& layout_;
    int language_;
    int page_;
    QImage image_;
    QImage down_;
};

bool WriteScreenshots(const QString& skins, const QString& folder) {
    QDir().mkpath(folder);
    static const char* pages[] = {"main", "advanced", "color"};
    for (int language : {0, 1}) {
        SkinLayout layout;
        bool ok = true;
        // Any reported problem marks the language as failed through ok, even when LoadSkinLayout
        // itself succeeds.
        SkinLoadActions actions{[&](std::string_view m) { ok = Fail(QString::fromUtf8(m.data(), int(m.size()))); }, [] {}};
        if (!LoadSkinLayout(skins.toStdString(), LanguageFromStored(language), layout, actions) || !ok) return false;
        for (int page = 0; page < 3; ++page) {
            // Page 0 of language 0 is written as main_cn.png.
            const QString path = QStringLiteral("%1/%2_%3.png").arg(folder, pages[page], language ? "en" : "cn");
            if (!Screenshot(skins, layout, language, page).Paint().save(path, "PNG")) return Fail("cannot write " + path);
        }
    }
    return true;
}

bool CheckFonts() {
    for (const QFont& f : {ImageFont(12)}) {
        // When a family is missing Qt picks another, so a reported family that differs from the
        // requested one means the font is not installed.
        if (QFontInfo(f).family() != f.family()) return Fail("font missing: " + f.family());
    }
    for (int language : {0, 1}) {
        const ControlFont cf = ControlFontFor(LanguageFromStored(language));
        const QString family = QString::fromUtf8(cf.family.data(), int(cf.family.size()));
        if (QFontInfo(QFont(family)).family() != family) return Fail("font missing: " + family);
    }
    return true;
}

}  // namespace
}  // namespace zrv::skingen

int main(int argc, char** argv) {
    using namespace zrv::skingen;
    // Only set when the caller has not chosen a platform; offscreen lets the tool run without a
    // display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: zrv_skin_generator <skin folder> [<screenshot folder>]\n");
        return 2;
    }
    const QString skins = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(skins);
    // Fonts are checked before any file is written, so nothing is drawn with a substitute font.
    if (!CheckFonts() || !WriteLayouts(skins)) return 1;
    // Every image is drawn twice: at scale 1 and as the dense set at scale 2.
    for (int scale : {1, 2})
        if (!WriteImages(skins, scale)) return 1;
    // Screenshots come last because they read back the layouts and images just written to the skin
    // folder.
    if (argc == 3 && !WriteScreenshots(skins, QString::fromLocal8Bit(argv[2]))) return 1;
    return 0;
}
