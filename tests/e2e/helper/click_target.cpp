// Another program's window to lie under the program's: filled with one colour, it prints
// "PRESS x y" (in its own pixels) for every button press it gets, and "SHOWN" once mapped.
// "--app-id NAME" gives it that Wayland app id instead of its executable's name.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class Target : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x20, 0xC0, 0x40)); }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        std::printf("PRESS %d %d\n", p.x(), p.y());
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 3 && QString::fromLatin1(argv[1]) == QLatin1String("--app-id"))
        QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[2]));
    Target target;
    target.setWindowTitle(QStringLiteral("click target"));
    target.show();
    QTimer::singleShot(0, [] {
        std::printf("SHOWN\n");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
