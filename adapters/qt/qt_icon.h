// The program's icon, drawn rather than loaded, so the tray never shows an empty square
// when files are missing: a small mouse in the skin's colours.
#pragma once

#include <QIcon>
#include <QImage>

namespace zrv {

QImage DrawProgramIcon(int size);
// The icon at the sizes windows and trays ask for.
QIcon ProgramIcon();

}  // namespace zrv
