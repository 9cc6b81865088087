// The keyboard capture in a process of its own, on whatever display DISPLAY names. Standard
// input: START, STOP, SHOW (a dialog over the whole screen, for keys by focus; Escape closes
// it), VISIBLE, POPUP (a menu shown for a moment, then closed), PING <n>, QUIT. Standard
// output: STARTED 1|0 (grabbed or not), STOPPED, SHOWN, VISIBLE 1|0, POPUP CLOSED, PONG <n>,
// KEY <vk> down|up.
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <string>

#include "adapters/x11/x11_keyboard_capture.h"

namespace {

void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The dialog closes on Escape; the probe goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    zrv::X11KeyboardCapture capture;
    QDialog window;
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[256];
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) return QApplication::quit();
        pending.append(chunk, static_cast<size_t>(n));
        for (size_t newline = pending.find('\n'); newline != std::string::npos; newline = pending.find('\n')) {
            const std::string command = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            if (command == "START") {
                const bool grabbed = capture.Start(
                    [](zrv::CapturedKey key) { Print("KEY " + std::to_string(key.virtualKey) + (key.down ? " down" : " up")); });
                Print(grabbed ? "STARTED 1" : "STARTED 0");
            } else if (command == "STOP") {
                capture.Stop();
                Print("STOPPED");
            } else if (command == "SHOW") {
                window.setGeometry(0, 0, 800, 600);
                window.show();
                window.activateWindow();
                Print("SHOWN");
            } else if (command == "POPUP") {
                auto* menu = new QMenu;
                menu->addAction("item");
                menu->popup({10, 10});
                QTimer::singleShot(300, menu, [menu] {
                    menu->close();
                    menu->deleteLater();
                    // After the capture has taken the keyboard back (queued at the hide).
                    QTimer::singleShot(100, [] { Print("POPUP CLOSED"); });
                });
            } else if (command == "VISIBLE") {
                Print(window.isVisible() ? "VISIBLE 1" : "VISIBLE 0");
            } else if (command.rfind("PING", 0) == 0) {
                Print("PONG" + command.substr(4));
            } else if (command == "QUIT") {
                QApplication::quit();
            }
        }
    });
    return QApplication::exec();
}
