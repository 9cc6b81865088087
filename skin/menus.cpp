/*
 * Builds the context and tray menu trees for each language, flattens a chosen tree into an
 * OwnerDrawMenu's fixed record array, and measures and draws one item. The resource functions
 * build each tree once and return it by reference. Load must run before Popup: Convert writes the
 * records depth first, each item before its children, in the same order CountItems counts them.
 * That is why the capacity check in Load keeps every record index inside the array. Popup rebuilds
 * entries from those records through the indices kept in the Node tree. DrawMenuItem paints a flat
 * background, or a framed gradient computed row by row with Channel, and then the text.
 */
#include "skin/menus.h"

#include "core/texts.h"
#include "core/utf.h"

namespace zrv {
namespace {

// A leaf: no submenu, so Convert keeps its own identifier.
MenuEntry Item(const char* text, int32_t id) { return {text, id, {}}; }
// Always carries kSubmenuItemId, whatever the children are.
MenuEntry Sub(const char* text, std::vector<MenuEntry> items) { return {text, kSubmenuItemId, std::move(items)}; }

namespace cc = context_command;

// The blanks are part of the texts: they widen the items.
MenuResource EnglishContextMenu() {
    // One top-level item whose submenu is the popup. Each Add branch holds 1 + 3 buttons × (1 + 2
    // items) = 10 entries, so the tree has 1 + 10 + 10 + 2 = 23 records, under
    // kMenuRecordCapacity.
    return {
        Sub("MENU_CN",
            {Sub("Add Forward",
                 {Sub("Left Button", {Item("Down ", cc::kForwardLeftDown.english), Item("Up", cc::kForwardLeftUp.english)}),
                  Sub("Right Button", {Item("Down", cc::kForwardRightDown.english), Item("Up", cc::kForwardRightUp.english)}),
                  Sub("Mid Button", {Item("Down", cc::kForwardMiddleDown.english), Item("Up", cc::kForwardMiddleUp.english)})}),
             Sub("Add Backward",
                 {Sub("Left Button", {Item("Down ", cc::kBackwardLeftDown.english), Item("Up", cc::kBackwardLeftUp.english)}),
                  Sub("Right Button", {Item("Down", cc::kBackwardRightDown.english), Item("Up", cc::kBackwardRightUp.english)}),
                  Sub("Mid Button", {Item("Down", cc::kBackwardMiddleDown.english), Item("Up", cc::kBackwardMiddleUp.english)})}),
             Item("Modify Delay", cc::kModifyDelay.english), Item("Delete", cc::kDelete.english)})};
}

// The same shape as the English tree, 23 records, using each command's chinese identifier; only
// the texts and their blanks differ.
MenuResource ChineseContextMenu() {
    return {Sub(
        "插入菜单",
        {Sub("项前插入    ",
             {Sub("左键    ", {Item("向下    ", cc::kForwardLeftDown.chinese), Item("向上", cc::kForwardLeftUp.chinese)}),
              Sub("右键", {Item("向下    ", cc::kForwardRightDown.chinese), Item("向上", cc::kForwardRightUp.chinese)}),
              Sub("中键", {Item("向下    ", cc::kForwardMiddleDown.chinese), Item("向上", cc::kForwardMiddleUp.chinese)})}),
         Sub("项后插入",
             {Sub("左键   ", {Item("向下  ", cc::kBackwardLeftDown.chinese), Item("向上", cc::kBackwardLeftUp.chinese)}),
              Sub("右键   ", {Item("向下   ", cc::kBackwardRightDown.chinese), Item("向上", cc::kBackwardRightUp.chinese)}),
              Sub("中键   ", {Item("向下   ", cc::kBackwardMiddleDown.chinese), Item("向上", cc::kBackwardMiddleUp.chinese)})}),
         Item("修改延迟", cc::kModifyDelay.chinese), Item("删除", cc::kDelete.chinese)})};
}

// The tray's two texts are the catalogue's.
MenuResource TrayMenu(Language language) {
    const Texts& texts = TextsOf(language);
    // The two languages differ only in the top-level text and the command identifiers; each tree
    // has 3 records.
    if (language == Language::Chinese)
        return {Sub("托盘菜单",
                    {Item(texts.trayShow, tray_command::kShowChinese), Item(texts.trayExit, tray_command::kExitChinese)})};
    return {
        Sub("Menu_Tray", {Item(texts.trayShow, tray_command::kShowEnglish), Item(texts.trayExit, tray_command::kExitEnglish)})};
}

// Counts each entry plus all its descendants, recursively; an empty vector gives 0. For example, a
// Sub with two Items counts 3.
int32_t CountItems(const std::vector<MenuEntry>& items) {
    int32_t n = 0;
    for (const MenuEntry& item : items) n += 1 + CountItems(item.submenu);
    return n;
}

// The caller's height must be positive. Example: start 0, end 255, height 18 gives step 255/18 =
// 14.17, truncated to 14, so row 17 gets 238 and never reaches end. A falling range truncates
// toward zero the same way, to -14.
uint8_t Channel(uint8_t start, uint8_t end, int32_t height, int32_t row) {
    // The step is truncated toward zero before it is multiplied; only the low 8 bits count.
    const auto step = static_cast<int32_t>((static_cast<double>(end) - static_cast<double>(start)) / height);
    return static_cast<uint8_t>((start + step * row) & 0xFF);
}

}  // namespace

// Function-local statics are initialised once, thread-safely, on the first call. Both trees are
// built then, whichever language is asked for, and the references stay valid for the rest of the
// program.
const MenuResource& ContextMenuResource(Language language) {
    static const MenuResource chinese = ChineseContextMenu();
    static const MenuResource english = EnglishContextMenu();
    return language == Language::Chinese ? chinese : english;
}

const MenuResource& TrayMenuResource(Language language) {
    static const MenuResource chinese = TrayMenu(Language::Chinese);
    static const MenuResource english = TrayMenu(Language::English);
    return language == Language::Chinese ? chinese : english;
}

// Clearing comes before the capacity check, so a refused tree leaves the menu empty (Loaded false,
// ItemCount 0) rather than keeping the previous tree.
Status OwnerDrawMenu::Load(const MenuResource& resource) {
    tree_.clear();
    itemCount_ = 0;
    const int32_t count = CountItems(resource);
    // The message names the first top-level text, or no name for an empty resource.
    if (count > kMenuRecordCapacity)
        return MakeError("menu \"" + (resource.empty() ? std::string() : resource.front().text) + "\" has " +
                         std::to_string(count) + " items, more than the " + std::to_string(kMenuRecordCapacity) +
                         " records a menu holds; it is not loaded");
    // Each Convert call takes the next record, so after this loop itemCount_ equals count.
    for (const MenuEntry& entry : resource) tree_.push_back(Convert(entry));
    return {};
}

// The entry's record is claimed before its children are converted, so a parent's record index is
// always lower than any of its children's.
OwnerDrawMenu::Node OwnerDrawMenu::Convert(const MenuEntry& entry) {
    Node node{itemCount_, {}};
    MenuItemRecord& record = items_[static_cast<size_t>(itemCount_++)];
    record.text = entry.text;
    // An entry with children always records kSubmenuItemId; a childless entry keeps its own
    // identifier.
    record.id = entry.submenu.empty() ? entry.id : kSubmenuItemId;
    for (const MenuEntry& child : entry.submenu) node.submenu.push_back(Convert(child));
    return node;
}

// Mirrors Convert, reading texts and identifiers back from the records rather than from the
// resource.
MenuEntry OwnerDrawMenu::Expand(const Node& node) const {
    const MenuItemRecord& record = items_[static_cast<size_t>(node.record)];
    MenuEntry entry{record.text, record.id, {}};
    for (const Node& child : node.submenu) entry.submenu.push_back(Expand(child));
    return entry;
}

std::vector<MenuEntry> OwnerDrawMenu::Popup() const {
    if (tree_.empty()) return {};
    // Returns only the first top-level item's children: that item itself and any later top-level
    // items are dropped.
    return Expand(tree_.front()).submenu;
}

// Both loads run before either result is looked at, so a refused context menu does not stop the
// tray menu from loading.
Status LoadMenus(Language language, Menus& menus) {
    Status context = menus.context.Load(ContextMenuResource(language));
    Status tray = menus.tray.Load(TrayMenuResource(language));
    return context ? tray : context;
}

Size MeasureMenuItem(std::string_view text) {
    int32_t units = 0;
    // NextCodePoint advances i. A code point above 0xFFFF counts 2 units, like a UTF-16 surrogate
    // pair. Example: "Down " is 5 units, so it measures 40 by 20.
    for (size_t i = 0; i < text.size();) units += NextCodePoint(text, i) > 0xFFFF ? 2 : 1;
    return {kMenuPixelsPerCharacter * units, kMenuItemHeight};
}

void DrawMenuItem(Canvas& canvas, Rect rect, std::string_view text, bool selected) {
    // An unselected item fills its whole rectangle. A selected item with an empty rectangle gets
    // no background at all, but its text is still drawn.
    if (!selected) {
        canvas.FillRect(rect, kMenuBackground);
    } else if (rect.width > 0 && rect.height > 0) {
        // A one-pixel frame, then the gradient inside it, one row at a time.
        canvas.FillRect({rect.x, rect.y, rect.width, 1}, kMenuFrame);
        canvas.FillRect({rect.x, rect.y + rect.height - 1, rect.width, 1}, kMenuFrame);
        canvas.FillRect({rect.x, rect.y, 1, rect.height}, kMenuFrame);
        canvas.FillRect({rect.x + rect.width - 1, rect.y, 1, rect.height}, kMenuFrame);
        // The frame takes one pixel from each side. With the item height of 20 the gradient has 18
        // rows, and only green changes: 0, 14, … 238.
        const Rect inner{rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2};
        // A shrunk height of 0 or less has no rows (and no step to divide by).
        for (int32_t row = 0; row < inner.height && inner.width > 0; ++row) {
            const Rgb color{Channel(kMenuGradientTop.r, kMenuGradientBottom.r, inner.height, row),
                            Channel(kMenuGradientTop.g, kMenuGradientBottom.g, inner.height, row),
                            Channel(kMenuGradientTop.b, kMenuGradientBottom.b, inner.height, row)};
            canvas.FillRect({inner.x, inner.y + row, inner.width, 1}, color);
        }
    }
    const Size cell = canvas.MeasureText(text);
    // Integer centring: a rectangle 20 high and text 16 high put the text 2 pixels below the top.
    canvas.DrawText(rect.x + kMenuTextIndent, rect.y + (rect.height - cell.height) / 2, text, kMenuText);
}

}  // namespace zrv
