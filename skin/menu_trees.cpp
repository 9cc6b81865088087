/*
 * Builds the context and tray menu trees in both languages, keeps them as function-local statics,
 * and loads one into an OwnerDrawMenu. Load flattens a tree depth first into a fixed record array.
 * It also keeps a Node tree of record indices, and Popup rebuilds the entries from those records.
 * What a popup shows is therefore what the records hold. LoadMenus loads both menus of one
 * language.
 */
#include "skin/menu_trees.h"

#include "core/texts.h"

namespace zrv {
namespace {

// A leaf: its own command identifier and no submenu.
MenuEntry Item(const char* text, int32_t id) { return {text, id, {}}; }
// An item that opens a submenu always carries kSubmenuItemId instead of a command.
MenuEntry Sub(const char* text, std::vector<MenuEntry> items) { return {text, kSubmenuItemId, std::move(items)}; }

using C = ContextCommand;
constexpr int32_t En(ContextCommand command) { return IdOf(command, Language::English); }
constexpr int32_t Cn(ContextCommand command) { return IdOf(command, Language::Chinese); }

// The blanks are part of the texts: they widen the items.
MenuResource EnglishContextMenu() {
    // The single top-level item is not shown itself; Popup shows only its submenu. Each tree
    // counts 23 items against the 30 records: 1 top, 2 insertion groups of 1 + 3×3, plus Modify
    // Delay and Delete.
    return {Sub(
        "MENU_CN",
        {Sub("Add Forward", {Sub("Left Button", {Item("Down ", En(C::ForwardLeftDown)), Item("Up", En(C::ForwardLeftUp))}),
                             Sub("Right Button", {Item("Down", En(C::ForwardRightDown)), Item("Up", En(C::ForwardRightUp))}),
                             Sub("Mid Button", {Item("Down", En(C::ForwardMiddleDown)), Item("Up", En(C::ForwardMiddleUp))})}),
         Sub("Add Backward", {Sub("Left Button", {Item("Down ", En(C::BackwardLeftDown)), Item("Up", En(C::BackwardLeftUp))}),
                              Sub("Right Button", {Item("Down", En(C::BackwardRightDown)), Item("Up", En(C::BackwardRightUp))}),
                              Sub("Mid Button", {Item("Down", En(C::BackwardMiddleDown)), Item("Up", En(C::BackwardMiddleUp))})}),
         Item("Modify Delay", En(C::ModifyDelay)), Item("Delete", En(C::Delete))})};
}

MenuResource ChineseContextMenu() {
    // Same shape and command order as the English tree, with the Chinese identifiers.
    return {Sub(
        "插入菜单",
        {Sub("项前插入    ", {Sub("左键    ", {Item("向下    ", Cn(C::ForwardLeftDown)), Item("向上", Cn(C::ForwardLeftUp))}),
                              Sub("右键", {Item("向下    ", Cn(C::ForwardRightDown)), Item("向上", Cn(C::ForwardRightUp))}),
                              Sub("中键", {Item("向下    ", Cn(C::ForwardMiddleDown)), Item("向上", Cn(C::ForwardMiddleUp))})}),
         Sub("项后插入", {Sub("左键   ", {Item("向下  ", Cn(C::BackwardLeftDown)), Item("向上", Cn(C::BackwardLeftUp))}),
                          Sub("右键   ", {Item("向下   ", Cn(C::BackwardRightDown)), Item("向上", Cn(C::BackwardRightUp))}),
                          Sub("中键   ", {Item("向下   ", Cn(C::BackwardMiddleDown)), Item("向上", Cn(C::BackwardMiddleUp))})}),
         Item("修改延迟", Cn(C::ModifyDelay)), Item("删除", Cn(C::Delete))})};
}

// The tray's two texts are the catalogue's.
MenuResource TrayMenu(Language language) {
    // Three records: the top item and its two commands.
    const Texts& texts = TextsOf(language);
    const std::vector<MenuEntry> items = {Item(texts.trayShow, IdOf(TrayCommand::Show, language)),
                                          Item(texts.trayExit, IdOf(TrayCommand::Exit, language))};
    return {Sub(language == Language::Chinese ? "托盘菜单" : "Menu_Tray", items)};
}

// Counts every item and all its descendants: a submenu with two leaves counts 3.
int32_t CountItems(const std::vector<MenuEntry>& items) {
    int32_t n = 0;
    for (const MenuEntry& item : items) n += 1 + CountItems(item.submenu);
    return n;
}

}  // namespace

const MenuResource& ContextMenuResource(Language language) {
    // Each static is built once, on the first call; C++ makes that initialisation thread-safe, and
    // both languages are built whichever is asked for.
    static const MenuResource chinese = ChineseContextMenu();
    static const MenuResource english = EnglishContextMenu();
    return language == Language::Chinese ? chinese : english;
}

const MenuResource& TrayMenuResource(Language language) {
    static const MenuResource chinese = TrayMenu(Language::Chinese);
    static const MenuResource english = TrayMenu(Language::English);
    return language == Language::Chinese ? chinese : english;
}

Status OwnerDrawMenu::Load(const MenuResource& resource) {
    // Clearing before the check makes a refused load leave the menu empty. Records past the new
    // count are not cleared, so only 0..ItemCount()-1 are meaningful.
    tree_.clear();
    itemCount_ = 0;
    // Counting before Convert writes anything keeps Convert's record index below
    // kMenuRecordCapacity.
    const int32_t count = CountItems(resource);
    if (count > kMenuRecordCapacity)
        return MakeError("menu \"" + (resource.empty() ? std::string() : resource.front().text) + "\" has " +
                         std::to_string(count) + " items, more than the " + std::to_string(kMenuRecordCapacity) +
                         " records a menu holds; it is not loaded");
    for (const MenuEntry& entry : resource) tree_.push_back(Convert(entry));
    return {};
}

OwnerDrawMenu::Node OwnerDrawMenu::Convert(const MenuEntry& entry) {
    // The record index is taken before the children are converted, so a parent's record always
    // precedes its descendants'.
    Node node{itemCount_, {}};
    MenuItemRecord& record = items_[static_cast<size_t>(itemCount_++)];
    record.text = entry.text;
    // An entry with children gets kSubmenuItemId whatever its own id.
    record.id = entry.submenu.empty() ? entry.id : kSubmenuItemId;
    for (const MenuEntry& child : entry.submenu) node.submenu.push_back(Convert(child));
    return node;
}

MenuEntry OwnerDrawMenu::Expand(const Node& node) const {
    // node.record always names a record written by the same Load, so the lookup stays within
    // ItemCount().
    const MenuItemRecord& record = items_[static_cast<size_t>(node.record)];
    MenuEntry entry{record.text, record.id, {}};
    for (const Node& child : node.submenu) entry.submenu.push_back(Expand(child));
    return entry;
}

std::vector<MenuEntry> OwnerDrawMenu::Popup() const {
    // Empty when nothing was loaded or the last load was refused.
    if (tree_.empty()) return {};
    return Expand(tree_.front()).submenu;
}

Status LoadMenus(Language language, Menus& menus) {
    Status context = menus.context.Load(ContextMenuResource(language));
    Status tray = menus.tray.Load(TrayMenuResource(language));
    // Both loads run before the choice, so a refused context menu does not stop the tray from
    // loading; the context's status decides which one is returned.
    return context ? tray : context;
}

}  // namespace zrv
