// The program's icon, drawn rather than loaded, so the tray never shows an empty square
// when files are missing: a small mouse in the skin's colours.
#pragma once

#include <QImage>

namespace zrv {

QImage DrawProgramIcon(int size);

}  // namespace zrv
