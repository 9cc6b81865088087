/*
 * Gives the Qt desktop's main window the program's icon.
 */
#include "programs/qt_desktop.h"

#include "adapters/qt/qt_icon.h"

namespace zrv {

QtDesktop::QtDesktop() { widget.setWindowIcon(ProgramIcon()); }

}  // namespace zrv
