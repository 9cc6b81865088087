// The two owner-drawn menus, the macro event list's context menu and the tray menu: their
// commands, their trees in both languages and the item records the drawing reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/language.h"
#include "core/result.h"
#include "ports/menu.h"

namespace zrv {

// The tray menu's commands.
enum class TrayCommand { Show, Exit };

// The event list's context menu's commands: a mouse button's press or release inserted before
// or after the event under the menu, the pause's editor, the event's removal.
enum class ContextCommand {
    ForwardLeftDown,
    ForwardLeftUp,
    ForwardRightDown,
    ForwardRightUp,
    ForwardMiddleDown,
    ForwardMiddleUp,
    BackwardLeftDown,
    BackwardLeftUp,
    BackwardRightDown,
    BackwardRightUp,
    BackwardMiddleDown,
    BackwardMiddleUp,
    ModifyDelay,
    Delete,
};

// A command's identifier in each language's menu: what the menus carry and answer.
struct MenuCommandIds {
    int32_t english;
    int32_t chinese;
};

// In the order of the commands.
inline constexpr std::array<MenuCommandIds, 2> kTrayCommandIds{{{32801, 32837}, {32800, 32838}}};
inline constexpr std::array<MenuCommandIds, 14> kContextCommandIds{{
    {32802, 32817},
    {32803, 32818},
    {32804, 32820},
    {32805, 32821},
    {32806, 32823},
    {32807, 32824},
    {32809, 32829},
    {32810, 32830},
    {32811, 32831},
    {32812, 32832},
    {32813, 32833},
    {32814, 32834},
    {32780, 32835},
    {32781, 32836},
}};
static_assert(static_cast<size_t>(TrayCommand::Exit) + 1 == kTrayCommandIds.size());
static_assert(static_cast<size_t>(ContextCommand::Delete) + 1 == kContextCommandIds.size());

constexpr int32_t IdOf(TrayCommand command, Language language) {
    const MenuCommandIds& ids = kTrayCommandIds[static_cast<size_t>(command)];
    return language == Language::Chinese ? ids.chinese : ids.english;
}
constexpr int32_t IdOf(ContextCommand command, Language language) {
    const MenuCommandIds& ids = kContextCommandIds[static_cast<size_t>(command)];
    return language == Language::Chinese ? ids.chinese : ids.english;
}

// The command of either language's identifier; nullopt for any other number.
template <typename Command, size_t N>
constexpr std::optional<Command> MenuCommandOf(const std::array<MenuCommandIds, N>& table, int32_t id) {
    for (size_t i = 0; i < N; ++i)
        if (table[i].english == id || table[i].chinese == id) return static_cast<Command>(i);
    return std::nullopt;
}
constexpr std::optional<TrayCommand> TrayCommandOf(int32_t id) { return MenuCommandOf<TrayCommand>(kTrayCommandIds, id); }
constexpr std::optional<ContextCommand> ContextCommandOf(int32_t id) {
    return MenuCommandOf<ContextCommand>(kContextCommandIds, id);
}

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

}  // namespace zrv
