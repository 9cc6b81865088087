/*
 * Only the main table's limit depends on the page; the color and advanced tables are tested up to
 * their kLastHit on every page.
 */
#include "app/hit_test.h"

#include "skin/paint_inputs.h"

namespace zrv {

HoverIndices HitTestAll(const SkinLayout& layout, Page page, Point p) {
    return {HitTest(layout.MainButtons, page == Page::Main ? main_button::kLastHitOnMainPage : main_button::kLastCommon, p),
            HitTest(layout.ColorButtons, color_button::kLastHit, p),
            HitTest(layout.AdvancedButtons, advanced_button::kLastHit, p)};
}

}  // namespace zrv
