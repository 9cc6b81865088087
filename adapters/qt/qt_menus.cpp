/*
 * Draws popup menus built from MenuEntry trees with the skin's own painting code instead of the
 * platform style. QtMenuStyle, a proxy style, removes frames and margins, sizes items with
 * MeasureMenuItem and paints them with DrawMenuItem on a MenuCanvas wrapped around Qt's painter.
 * BuildMenu and ReplaceMenuItems fill menus through AddItems, which sets the style and font at
 * every level. AddItems also stores each entry's id in its action's data; callers read the chosen
 * action's data to know the item picked.
 */
#include "adapters/qt/qt_menus.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include "skin/canvas.h"
#include "skin/control_font.h"
#include "skin/menu_painting.h"

namespace zrv {
namespace {

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// The menu's painter as the drawing's canvas; texts in the painter's font.
class MenuCanvas final : public Canvas {
public:
    // The metrics come from the painter's font at construction. drawControl sets the widget's font
    // first, so measuring and drawing use one font.
    explicit MenuCanvas(QPainter& painter) : painter_(painter), metrics_(painter.font()) {}

    // Menu painting needs only filling, measuring and text; the other canvas calls do nothing
    // here.
    void Begin(Size) override {}
    void End() override {}
    void CopyElementState(const SkinImage&, Rect) override {}
    void FillRect(Rect r, Rgb color) override {
        // Rectangles with no width or no height are skipped.
        if (r.width > 0 && r.height > 0) painter_.fillRect(QRect(r.x, r.y, r.width, r.height), ToQColor(color));
    }
    void SetControlFont(Language) override {}
    // Width is the text's advance and height the font's line height, whatever the text.
    Size MeasureText(std::string_view text) override { return {metrics_.horizontalAdvance(Text(text)), metrics_.height()}; }
    void DrawText(int32_t x, int32_t y, std::string_view text, Rgb color) override {
        painter_.setPen(ToQColor(color));
        // `y` is the text's top; adding the ascent gives the baseline drawText expects, e.g. y 4
        // with ascent 11 draws at 15.
        painter_.drawText(QPoint(x, y + metrics_.ascent()), Text(text));
    }

private:
    static QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

    QPainter& painter_;
    QFontMetrics metrics_;
};

void AddItems(QMenu& menu, const std::vector<MenuEntry>& items, QStyle& style) {
    // Set here for the menu and, through the recursion, for every submenu, so nested menus look
    // alike.
    menu.setStyle(&style);
    QFont font(QString::fromUtf8(kMenuFont.family.data(), static_cast<qsizetype>(kMenuFont.family.size())));
    font.setPixelSize(kMenuFont.pixelSize);
    menu.setFont(font);
    for (const MenuEntry& item : items) {
        const QString text = QString::fromStdString(item.text);
        QAction* action = nullptr;
        if (item.submenu.empty()) {
            action = menu.addAction(text);
        } else {
            // Parented to `menu`, so it goes with that menu; ReplaceMenuItems deletes such
            // submenus itself.
            auto* submenu = new QMenu(text, &menu);
            AddItems(*submenu, item.submenu, style);
            action = menu.addMenu(submenu);
        }
        // An entry with a submenu gets kSubmenuItemId in place of its own id.
        action->setData(item.submenu.empty() ? item.id : kSubmenuItemId);
    }
}

}  // namespace

// A null base style makes the proxy fall back to the application's style.
QtMenuStyle::QtMenuStyle() : QProxyStyle(nullptr) {}

int QtMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_MenuPanelWidth:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuDesktopFrameWidth:
    // All menu frames and margins are zero, so item rows reach the menu's edges and the menu is as
    // wide as its widest item.
    case PM_MenuTearoffHeight: return 0;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize QtMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                    const QWidget* widget) const {
    // The menu's contents size is returned unchanged, adding no frame.
    if (type == CT_Menu) return size;
    if (type == CT_MenuItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // An item's size comes from its text alone, whatever else the option carries.
            const Size measured = MeasureMenuItem(item->text.toStdString());
            return {measured.width, measured.height};
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void QtMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    // Everything but items and empty space is left to the base style.
    if (element != CE_MenuItem && element != CE_MenuEmptyArea) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The canvas changes the pen and the font is set here; restore hands the painter back
    // unchanged.
    painter->save();
    if (widget) painter->setFont(widget->font());
    MenuCanvas canvas(*painter);
    const QRect r = option->rect;
    if (element == CE_MenuEmptyArea) {
        canvas.FillRect({r.x(), r.y(), r.width(), r.height()}, kMenuBackground);
    } else if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        // A selected item, the one under the mouse or keyboard, is drawn highlighted.
        DrawMenuItem(canvas, {r.x(), r.y(), r.width(), r.height()}, item->text.toStdString(),
                     (item->state & State_Selected) != 0);
    }
    painter->restore();
}

// The panel under the rows takes the items' background; there is no frame.
void QtMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (element == PE_PanelMenu) {
        painter->fillRect(option->rect, ToQColor(kMenuBackground));
        return;
    }
    // No menu frame is drawn.
    if (element == PE_FrameMenu) return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// The caller owns the menu; `parent` is optional.
std::unique_ptr<QMenu> BuildMenu(const std::vector<MenuEntry>& items, QStyle& style, QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    AddItems(*menu, items, style);
    return menu;
}

void ReplaceMenuItems(QMenu& menu, const std::vector<MenuEntry>& items, QStyle& style) {
    std::vector<QMenu*> submenus;
    // Submenus are gathered before clear, since they are children of the menu and would otherwise
    // stay until the menu itself goes.
    for (QAction* action : menu.actions())
        if (QMenu* submenu = action->menu()) submenus.push_back(submenu);
    menu.clear();
    for (QMenu* submenu : submenus) delete submenu;  // with its item
    AddItems(menu, items, style);
}

}  // namespace zrv
