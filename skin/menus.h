// The two owner-drawn menus, the macro event list's context menu and the tray menu: their
// trees in both languages, the item records the drawing reads, and how an item is measured
// and drawn in the skin's colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"
#include "core/language.h"
#include "core/result.h"
#include "ports/menu.h"
#include "skin/canvas.h"

namespace zrv {

// Tray menu commands, per language.
namespace tray_command {
inline constexpr int32_t kShowEnglish = 32801;
inline constexpr int32_t kExitEnglish = 32800;
inline constexpr int32_t kShowChinese = 32837;
inline constexpr int32_t kExitChinese = 32838;
}  // namespace tray_command

// The event list's context menu commands: each has one identifier per language.
namespace context_command {
struct Ids {
    int32_t english;
    int32_t chinese;
};
inline constexpr Ids kForwardLeftDown{32802, 32817};
inline constexpr Ids kForwardLeftUp{32803, 32818};
inline constexpr Ids kForwardRightDown{32804, 32820};
inline constexpr Ids kForwardRightUp{32805, 32821};
inline constexpr Ids kForwardMiddleDown{32806, 32823};
inline constexpr Ids kForwardMiddleUp{32807, 32824};
inline constexpr Ids kBackwardLeftDown{32809, 32829};
inline constexpr Ids kBackwardLeftUp{32810, 32830};
inline constexpr Ids kBackwardRightDown{32811, 32831};
inline constexpr Ids kBackwardRightUp{32812, 32832};
inline constexpr Ids kBackwardMiddleDown{32813, 32833};
inline constexpr Ids kBackwardMiddleUp{32814, 32834};
inline constexpr Ids kModifyDelay{32780, 32835};
inline constexpr Ids kDelete{32781, 32836};
}  // namespace context_command

// A menu's records over its whole tree.
inline constexpr int32_t kMenuRecordCapacity = 30;

struct MenuItemRecord {
    std::string text;
    int32_t id = 0;  // kSubmenuItemId for an item that opens a submenu

    bool operator==(const MenuItemRecord&) const = default;
};

// The menu trees as loaded: the top-level items, whose first opens the popup that is shown.
using MenuResource = std::vector<MenuEntry>;
const MenuResource& ContextMenuResource(Language language);
const MenuResource& TrayMenuResource(Language language);

class OwnerDrawMenu {
public:
    // Replaces the tree and rebuilds the records from index 0, depth first, each item
    // before its submenu. A tree of more than kMenuRecordCapacity items is refused whole:
    // the menu is then empty.
    Status Load(const MenuResource& resource);

    int32_t ItemCount() const { return itemCount_; }
    // Records 0 .. ItemCount()-1 are in use.
    const std::array<MenuItemRecord, kMenuRecordCapacity>& Records() const { return items_; }
    bool Loaded() const { return !tree_.empty(); }
    // The first top-level item's submenu, its texts and identifiers read from the records;
    // empty without a menu.
    std::vector<MenuEntry> Popup() const;

private:
    struct Node {
        int32_t record = 0;
        std::vector<Node> submenu;
    };
    Node Convert(const MenuEntry& entry);
    MenuEntry Expand(const Node& node) const;

    std::vector<Node> tree_;
    std::array<MenuItemRecord, kMenuRecordCapacity> items_{};
    int32_t itemCount_ = 0;
};

struct Menus {
    OwnerDrawMenu context;
    OwnerDrawMenu tray;
};

// Both menus of the language; the first refusal is returned (the other menu still loads).
Status LoadMenus(Language language, Menus& menus);

// The drawing.
inline constexpr int32_t kMenuItemHeight = 20;
inline constexpr int32_t kMenuPixelsPerCharacter = 8;
inline constexpr int32_t kMenuTextIndent = 10;
inline constexpr Rgb kMenuBackground{0, 120, 153};
inline constexpr Rgb kMenuFrame{0, 0, 0};  // the pen a menu's drawing context starts with
inline constexpr Rgb kMenuGradientTop{0, 0, 255};
inline constexpr Rgb kMenuGradientBottom{0, 255, 255};
inline constexpr Rgb kMenuText{255, 255, 255};

// 8 pixels per character (UTF-16 unit, as the menus count them; blanks count) by 20.
Size MeasureMenuItem(std::string_view text);
// The item's background (plain, or framed with the gradient when selected) and its text
// 10 pixels in, vertically centred, in the canvas's current font.
void DrawMenuItem(Canvas& canvas, Rect rect, std::string_view text, bool selected);

}  // namespace zrv
