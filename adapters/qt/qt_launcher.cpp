/*
 * Starts the desktop's calculator, a terminal and the default handler for a URL, each detached
 * from this process. No call reports failure to its caller.
 */
#include "adapters/qt/qt_launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zrv {

QString FindCalculator() {
    // The list order is the order of preference: the first name found on PATH wins.
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

void QtLauncher::StartCalculator() {
    const QString calculator = FindCalculator();
    // With no calculator found, nothing happens.
    if (!calculator.isEmpty()) QProcess::startDetached(calculator, {});
}

void QtLauncher::StartTerminal() { QProcess::startDetached(QStringLiteral("x-terminal-emulator"), {}); }

void QtLauncher::OpenUrl(const std::string& url) {
    // The URL is read as UTF-8 with its explicit length.
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))));
}

}  // namespace zrv
