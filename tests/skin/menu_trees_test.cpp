/*
 * Checks that LoadMenus fills each language's context and tray menus as records of text and id.
 * The records are flattened depth-first, with every submenu container carrying kSubmenuItemId, and
 * Popup rebuilds the tree below the top container. Each load replaces the records before it, and a
 * tree with more items than kMenuRecordCapacity is refused whole and leaves the menu empty.
 * Command ids convert to commands and back in both languages.
 */
#include "skin/menu_trees.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zrv {
namespace {

constexpr int32_t kSub = kSubmenuItemId;

// Only the first ItemCount records belong to the loaded tree; later entries of Records() may be
// left over from an earlier, larger one.
std::vector<MenuItemRecord> RecordsOf(const OwnerDrawMenu& menu) {
    return {menu.Records().begin(), menu.Records().begin() + menu.ItemCount()};
}

// Each container comes before its items, and each submenu's items come before its next sibling: 23
// records in both languages. The two languages use separate ids, and texts keep their trailing
// blanks.
TEST(MenuTreesTest, ContextMenuRecordsDepthFirstInBothLanguages) {
    const std::vector<MenuItemRecord> english = {
        {"MENU_CN", kSub},      {"Add Forward", kSub},   {"Left Button", kSub}, {"Down ", 32802},     {"Up", 32803},
        {"Right Button", kSub}, {"Down", 32804},         {"Up", 32805},         {"Mid Button", kSub}, {"Down", 32806},
        {"Up", 32807},          {"Add Backward", kSub},  {"Left Button", kSub}, {"Down ", 32809},     {"Up", 32810},
        {"Right Button", kSub}, {"Down", 32811},         {"Up", 32812},         {"Mid Button", kSub}, {"Down", 32813},
        {"Up", 32814},          {"Modify Delay", 32780}, {"Delete", 32781}};
    const std::vector<MenuItemRecord> chinese = {
        {"插入菜单", kSub}, {"项前插入    ", kSub}, {"左键    ", kSub}, {"向下    ", 32817}, {"向上", 32818},
        {"右键", kSub},     {"向下    ", 32820},    {"向上", 32821},    {"中键", kSub},      {"向下    ", 32823},
        {"向上", 32824},    {"项后插入", kSub},     {"左键   ", kSub},  {"向下  ", 32829},   {"向上", 32830},
        {"右键   ", kSub},  {"向下   ", 32831},     {"向上", 32832},    {"中键   ", kSub},   {"向下   ", 32833},
        {"向上", 32834},    {"修改延迟", 32835},    {"删除", 32836}};
    Menus menus;
    ASSERT_TRUE(LoadMenus(Language::English, menus));
    EXPECT_EQ(RecordsOf(menus.context), english);
    // The same Menus is loaded again in the other language, so its records must be replaced, not
    // appended.
    ASSERT_TRUE(LoadMenus(Language::Chinese, menus));
    EXPECT_EQ(RecordsOf(menus.context), chinese);
}

TEST(MenuTreesTest, TrayMenuRecordsAndPopupInBothLanguages) {
    struct Case {
        Language language;
        std::vector<MenuItemRecord> records;
    };
    const Case cases[] = {
        {Language::English, {{"Menu_Tray", kSub}, {"Show Window", 32801}, {"Exit Driver", 32800}}},
        {Language::Chinese, {{"托盘菜单", kSub}, {"显示窗口   ", 32837}, {"关闭驱动", 32838}}},
    };
    for (const Case& c : cases) {
        Menus menus;
        ASSERT_TRUE(LoadMenus(c.language, menus));
        EXPECT_EQ(RecordsOf(menus.tray), c.records);
        // The popup shown is the container's submenu: the two commands, no container.
        EXPECT_EQ(menus.tray.Popup(),
                  (std::vector<MenuEntry>{{c.records[1].text, c.records[1].id, {}}, {c.records[2].text, c.records[2].id, {}}}));
    }
}

// The top container is not in the popup. Its four children are the two insert submenus, "Modify
// Delay" and "Delete", and nested entries keep their own submenus.
TEST(MenuTreesTest, SubmenuItemsKeepTheirSubmenusAndCarryMinusOne) {
    Menus menus;
    ASSERT_TRUE(LoadMenus(Language::English, menus));
    const std::vector<MenuEntry> popup = menus.context.Popup();
    ASSERT_EQ(popup.size(), 4u);
    EXPECT_EQ(popup[0].text, "Add Forward");
    EXPECT_EQ(popup[0].id, kSub);
    ASSERT_EQ(popup[0].submenu.size(), 3u);
    EXPECT_EQ(popup[0].submenu[2].text, "Mid Button");
    EXPECT_EQ(popup[0].submenu[2].submenu, (std::vector<MenuEntry>{{"Down", 32806, {}}, {"Up", 32807, {}}}));
    EXPECT_EQ(popup[1].submenu[0].submenu[0], (MenuEntry{"Down ", 32809, {}}));
    EXPECT_EQ(popup[3], (MenuEntry{"Delete", 32781, {}}));
}

TEST(MenuTreesTest, ReloadingAfterALanguageChangeStartsAtRecordZero) {
    Menus menus;
    ASSERT_TRUE(LoadMenus(Language::Chinese, menus));
    ASSERT_TRUE(LoadMenus(Language::English, menus));
    ASSERT_TRUE(LoadMenus(Language::Chinese, menus));
    EXPECT_EQ(menus.context.ItemCount(), 23);
    EXPECT_EQ(menus.context.Records()[0].text, "插入菜单");
    EXPECT_EQ(menus.context.Records()[22].text, "删除");
    EXPECT_EQ(menus.tray.ItemCount(), 3);
    EXPECT_EQ(menus.tray.Records()[0].text, "托盘菜单");

    // A smaller tree after a bigger one: its popup reads only its own records.
    OwnerDrawMenu menu = menus.context;
    ASSERT_TRUE(menu.Load(TrayMenuResource(Language::English)));
    EXPECT_EQ(menu.ItemCount(), 3);
    EXPECT_EQ(menu.Popup().size(), 2u);
    EXPECT_EQ(menu.Popup()[1], (MenuEntry{"Exit Driver", 32800, {}}));
}

// A container of n-1 commands: n items in all.
MenuResource TreeOf(int n) {
    MenuEntry container{"big", kSub, {}};
    for (int i = 1; i < n; ++i) container.submenu.push_back({"item " + std::to_string(i), 40000 + i, {}});
    return {container};
}

// 30 records fill the array exactly. 31 are refused with a message naming the container and both
// counts, and the earlier load is cleared rather than partly overwritten.
TEST(MenuTreesTest, ATreeBeyondTheRecordArrayIsRefusedWhole) {
    OwnerDrawMenu menu;
    ASSERT_TRUE(menu.Load(TreeOf(kMenuRecordCapacity)));
    EXPECT_EQ(menu.ItemCount(), 30);
    EXPECT_EQ(menu.Records()[29], (MenuItemRecord{"item 29", 40029}));

    const Status refused = menu.Load(TreeOf(kMenuRecordCapacity + 1));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().what.find("\"big\" has 31 items, more than the 30 records"), std::string::npos)
        << refused.error().what;
    EXPECT_EQ(menu.ItemCount(), 0);
    EXPECT_FALSE(menu.Loaded());
    EXPECT_TRUE(menu.Popup().empty());

    // Deeper rather than wider counts the same.
    MenuEntry deep{"leaf", 1, {}};
    // Thirty levels around one leaf make 31 records, one over capacity, and are refused like the
    // wide tree; a valid load afterwards still succeeds.
    for (int i = 0; i < kMenuRecordCapacity; ++i) deep = MenuEntry{"level", kSub, {deep}};
    EXPECT_FALSE(menu.Load({deep}));
    ASSERT_TRUE(menu.Load(TrayMenuResource(Language::Chinese)));
    EXPECT_EQ(menu.ItemCount(), 3);
}

// Each command answers to its number in either language's menu, and no other number is one.
TEST(MenuTreesTest, CommandsAndTheirNumbersInBothLanguages) {
    // Each command's id in either language converts back to that command. An English tray id is
    // not a context command, and a Chinese context id is not a tray command.
    for (size_t i = 0; i < kTrayCommandIds.size(); ++i) {
        const auto command = static_cast<TrayCommand>(i);
        for (const Language language : {Language::English, Language::Chinese})
            EXPECT_EQ(TrayCommandOf(IdOf(command, language)), command) << i;
        EXPECT_EQ(ContextCommandOf(IdOf(command, Language::English)), std::nullopt) << i;
    }
    for (size_t i = 0; i < kContextCommandIds.size(); ++i) {
        const auto command = static_cast<ContextCommand>(i);
        for (const Language language : {Language::English, Language::Chinese})
            EXPECT_EQ(ContextCommandOf(IdOf(command, language)), command) << i;
        EXPECT_EQ(TrayCommandOf(IdOf(command, Language::Chinese)), std::nullopt) << i;
    }
    // 0, the container id, and numbers in the gaps between or just after the listed ids are no
    // command.
    for (const int32_t other : {0, kSubmenuItemId, 32808, 32819, 32839})
        EXPECT_EQ(ContextCommandOf(other), std::nullopt) << other;
    EXPECT_EQ(IdOf(TrayCommand::Show, Language::Chinese), 32837);
    EXPECT_EQ(IdOf(ContextCommand::Delete, Language::English), 32781);
}

}  // namespace
}  // namespace zrv
