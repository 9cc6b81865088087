/*
 * Prints the window's title changes, shows and hides through SimOutput, then forwards each call to
 * the wrapped window.
 */
#include "sim/printing_window.h"

#include <utility>

namespace zrv {

void PrintingWindow::SetWindowTitle(const std::string& title) {
    if (title_ && *title_ != title) out_.Line("TITLE " + title);
    title_ = title;
    window_.SetWindowTitle(title);
}

void PrintingWindow::UseActivationToken(const std::string& token) {
    activationToken_ = token;
    window_.UseActivationToken(token);
}

void PrintingWindow::ShowAndRestore() {
    // std::exchange empties the token, so it is printed only with the first show after
    // UseActivationToken.
    if (!activationToken_.empty()) out_.Line("ACTIVATION " + std::exchange(activationToken_, {}));
    out_.Line("SHOW");
    window_.ShowAndRestore();
}

void PrintingWindow::HideWindow() {
    out_.Line("HIDE");
    window_.HideWindow();
}

}  // namespace zrv
