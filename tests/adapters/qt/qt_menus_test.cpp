// The program's menus on Qt (offscreen): built from the menu model, sized and drawn by the
// shared style, and the tray menu tracked and chosen through the host.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QTimer>

#include "adapters/qt/qt_menus.h"
#include "adapters/qt/qt_tray.h"
#include "core/geometry.h"
#include "skin/menu_trees.h"
#include "test_app.h"

namespace zrv {
namespace {

Rgb PixelAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return {static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p))};
}

std::vector<MenuEntry> PopupOf(const MenuResource& resource) {
    OwnerDrawMenu menu;
    EXPECT_TRUE(menu.Load(resource));
    return menu.Popup();
}

class QtMenusTest : public testing::Test {
protected:
    void SetUp() override { TestApp(); }
    QtMenuStyle style_;
};

TEST_F(QtMenusTest, AMenuIsExactlyItsRows) {
    struct Case {
        MenuResource resource;
        QSize size;  // the widest text's 8 pixels per character, 20 per item
    };
    const Case cases[] = {
        {TrayMenuResource(Language::English), {88, 40}},     // "Show Window", "Exit Driver"
        {TrayMenuResource(Language::Chinese), {56, 40}},     // "显示窗口   "
        {ContextMenuResource(Language::English), {96, 80}},  // "Add Backward", "Modify Delay"
        {ContextMenuResource(Language::Chinese), {64, 80}},  // "项前插入    "
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource.front().text);
        auto menu = BuildMenu(PopupOf(c.resource), style_);
        menu->ensurePolished();
        EXPECT_EQ(menu->sizeHint(), c.size);
    }
}

TEST_F(QtMenusTest, ItemsCarryTheirIdentifiersAndSubmenus) {
    auto menu = BuildMenu(PopupOf(ContextMenuResource(Language::English)), style_);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Add Forward"));
    EXPECT_EQ(actions[0]->data().toInt(), kSubmenuItemId);
    QMenu* forward = actions[0]->menu();
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(forward->style(), &style_);
    QMenu* left = forward->actions()[0]->menu();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->actions()[0]->text(), QStringLiteral("Down "));  // the blank is kept
    EXPECT_EQ(left->actions()[0]->data().toInt(), 32802);
    EXPECT_EQ(actions[3]->data().toInt(), 32781);
}

TEST_F(QtMenusTest, RowsShowTheSkinsColoursAndTheSelectedGradient) {
    auto menu = BuildMenu(PopupOf(TrayMenuResource(Language::English)), style_);
    menu->resize(menu->sizeHint());
    menu->setActiveAction(menu->actions()[1]);
    const QImage shown = menu->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(88, 40));
    // The first item: plain background to the right of its text.
    EXPECT_EQ(PixelAt(shown, 86, 1), (Rgb{0, 120, 153}));
    EXPECT_EQ(PixelAt(shown, 5, 18), (Rgb{0, 120, 153}));
    // The second, selected: frame, then rows (0, 0, 255) .. (0, 238, 255) at the right end.
    EXPECT_EQ(PixelAt(shown, 87, 20), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(shown, 0, 30), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(shown, 86, 21), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(shown, 86, 30), (Rgb{0, 126, 255}));
    EXPECT_EQ(PixelAt(shown, 86, 38), (Rgb{0, 238, 255}));
    EXPECT_EQ(PixelAt(shown, 86, 39), (Rgb{0, 0, 0}));
    // White text somewhere in each row, from 10 pixels in: every background has no red, so a
    // mostly red pixel is the text's (small glyphs may have no pixel of pure white).
    int white[2] = {0, 0};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 88; ++x)
            if (PixelAt(shown, x, y).r > 128) {
                ++white[y / 20];
                EXPECT_GE(x, 10);
            }
    EXPECT_GT(white[0], 0);
    EXPECT_GT(white[1], 0);
}

TEST_F(QtMenusTest, TheTrayMenuIsTrackedAndAScriptChoosesInIt) {
    QtMenuStyle style;
    QtTray host(style);
    EXPECT_FALSE(host.ChooseTrayMenuItem(32800));  // no menu is open
    const std::vector<MenuEntry> popup = PopupOf(TrayMenuResource(Language::English));

    bool unknownRefused = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(host.OpenTrayMenu(), nullptr);
        EXPECT_TRUE(host.OpenTrayMenu()->isVisible());
        EXPECT_EQ(host.OpenTrayMenu()->style(), &style);
        unknownRefused = !host.ChooseTrayMenuItem(32837);    // the other language's item
        EXPECT_EQ(host.TrackTrayMenu(popup), std::nullopt);  // one at a time
        EXPECT_TRUE(host.ChooseTrayMenuItem(32800));
    });
    EXPECT_EQ(host.TrackTrayMenu(popup), std::optional<int32_t>(32800));
    EXPECT_TRUE(unknownRefused);
    EXPECT_EQ(host.OpenTrayMenu(), nullptr);

    // Dismissed: nothing chosen.
    QTimer::singleShot(0, [&] { host.OpenTrayMenu()->hide(); });
    EXPECT_EQ(host.TrackTrayMenu(popup), std::nullopt);
}

// The menu for a tray that draws menus itself is one QMenu for the host's life (a StatusNotifier
// host keeps reading the same DBusMenu object): a new language replaces its items in place.
// Its opening and its choices reach the program, the choice after the menu's own handling.
TEST_F(QtMenusTest, TheMenuATrayDrawsIsKeptAndReportsItsOpeningAndChoice) {
    QtMenuStyle style;
    QtTray host(style);
    std::vector<TrayNotify> heard;
    host.SetTrayNotifySink([&](TrayNotify notify) { heard.push_back(notify); });
    std::vector<int32_t> chosen;
    const auto choose = [&](int32_t id) { chosen.push_back(id); };
    EXPECT_EQ(host.ExportedTrayMenu(), nullptr);
    host.SetTrayMenu(PopupOf(TrayMenuResource(Language::English)), choose);
    QMenu* menu = host.ExportedTrayMenu();
    ASSERT_NE(menu, nullptr);
    host.SetTrayMenu(PopupOf(ContextMenuResource(Language::Chinese)), choose);
    host.SetTrayMenu(PopupOf(TrayMenuResource(Language::Chinese)), choose);
    ASSERT_EQ(host.ExportedTrayMenu(), menu);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("显示窗口   "));
    EXPECT_EQ(actions[0]->data().toInt(), 32837);
    EXPECT_EQ(actions[1]->text(), QStringLiteral("关闭驱动"));
    EXPECT_EQ(actions[1]->data().toInt(), 32838);
    EXPECT_TRUE(menu->findChildren<QMenu*>().isEmpty()) << "the context menu's submenus outlived their items";

    Q_EMIT menu->aboutToShow();  // as Qt's DBusMenu does on the host's AboutToShow
    EXPECT_EQ(heard, std::vector<TrayNotify>{TrayNotify::MenuShown});
    actions[1]->trigger();
    EXPECT_TRUE(chosen.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, std::vector<int32_t>{32838});

    // Without a StatusNotifier icon no script chooses in it.
    EXPECT_FALSE(host.TrayIconShown());
    EXPECT_FALSE(host.ChooseTrayMenuItem(32837));
}

}  // namespace
}  // namespace zrv
