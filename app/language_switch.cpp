// Switching the interface language at run time.
#include "app/main_window.h"

namespace zrv {

void MainWindow::SwitchLanguage(Language /*language*/) {}

}  // namespace zrv
