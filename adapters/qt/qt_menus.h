// The program's popup menus on Qt: built from the menu model and drawn row by row by the
// skin's menu drawing through one style that every such menu shares.
#pragma once

#include <QProxyStyle>
#include <memory>
#include <vector>

#include "ports/menu.h"

class QMenu;
class QWidget;

namespace zrv {

// No frame and no margins: a menu is exactly its items' rows, each drawn by DrawMenuItem
// and sized by MeasureMenuItem, in the menu's own font (the platform's menu font).
class QtMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    QtMenuStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// The items as a QMenu with its submenus, all in style; each command item's data is its
// identifier, a submenu item's is kSubmenuItemId.
std::unique_ptr<QMenu> BuildMenu(const std::vector<MenuEntry>& items, QStyle& style, QWidget* parent = nullptr);
// The menu's items and submenus replaced by these, as BuildMenu makes them.
void ReplaceMenuItems(QMenu& menu, const std::vector<MenuEntry>& items, QStyle& style);

}  // namespace zrv
