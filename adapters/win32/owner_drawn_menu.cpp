#include "adapters/win32/owner_drawn_menu.h"

namespace zrv {

// Until the drawn menus exist, none is shown.
std::optional<int32_t> TrackOwnerDrawnMenu(HWND /*owner*/, const std::vector<MenuEntry>& /*entries*/, POINT /*screen*/,
                                           Language /*language*/) {
    return std::nullopt;
}

bool ChooseOpenMenuItem(int32_t /*id*/) { return false; }

}  // namespace zrv
