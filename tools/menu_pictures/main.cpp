// Pictures of the event list's context menu as the program draws it, in both languages:
// the menu with its first submenu open beside it and that submenu's first item selected.
// zrv_menu_pictures <folder>  writes context_menu_en.png and context_menu_cn.png there.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <memory>

#include "adapters/qt/qt_menus.h"
#include "skin/menu_trees.h"
#include "tools/picture_tool.h"

namespace {

QImage Picture(zrv::Language language) {
    zrv::Menus menus;
    (void)zrv::LoadMenus(language, menus);
    zrv::QtMenuStyle style;
    const std::unique_ptr<QMenu> menu = zrv::BuildMenu(menus.context.Popup(), style);
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    QMenu* sub = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            menu->setActiveAction(action);
            sub = action->menu();
            break;
        }
    }
    const QImage main = menu->grab().toImage();
    QImage subImage;
    if (sub) {
        sub->popup(QPoint(main.width(), 0));
        QApplication::processEvents();
        if (!sub->actions().isEmpty()) sub->setActiveAction(sub->actions().front());
        subImage = sub->grab().toImage();
        sub->hide();
    }
    menu->hide();
    QImage picture(main.width() + subImage.width(), std::max(main.height(), subImage.height()), QImage::Format_RGB32);
    picture.fill(QColor(0x10, 0x14, 0x1C));
    QPainter painter(&picture);
    painter.drawImage(0, 0, main);
    if (!subImage.isNull()) painter.drawImage(main.width(), 0, subImage);
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    const auto folder = zrv::tools::PictureFolder(argc, argv);
    if (!folder) return 2;
    QApplication app(argc, argv);
    for (const auto& [language, name] :
         {std::pair{zrv::Language::English, "context_menu_en.png"}, std::pair{zrv::Language::Chinese, "context_menu_cn.png"}})
        if (!zrv::tools::SavePicture(Picture(language), *folder, name)) return 1;
    return 0;
}
