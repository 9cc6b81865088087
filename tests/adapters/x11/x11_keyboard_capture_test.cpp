// The keyboard capture where no grab can be had (the offscreen platform has no X server):
// keys that reach the program's windows are recorded and swallowed, except a modal box's.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>
#include <vector>

#include "adapters/x11/x11_keyboard_capture.h"
#include "tests/adapters/qt/test_app.h"

namespace zrv {
namespace {

// Counts the keys that reach it.
class KeyWindow : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// A key as the X server delivers it: its keycode is the evdev code + 8.
void SendKey(QWidget& to, int evdev, Qt::Key key, bool down) {
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, static_cast<quint32>(evdev + 8), 0, 0);
    QCoreApplication::sendEvent(&to, &event);
}

constexpr int kEvdevA = 30;
constexpr int kEvdevEnter = 28;

TEST(X11KeyboardCaptureTest, WithoutAGrabTheWindowsKeysAreRecordedButAModalBoxKeepsItsOwn) {
    TestApp();
    KeyWindow window;
    window.show();
    X11KeyboardCapture capture;
    std::vector<std::pair<int, bool>> recorded;
    ASSERT_FALSE(capture.Start([&](CapturedKey k) { recorded.emplace_back(k.virtualKey, k.down); }));
    ASSERT_TRUE(capture.Capturing());

    SendKey(window, kEvdevA, Qt::Key_A, true);
    SendKey(window, kEvdevA, Qt::Key_A, false);
    EXPECT_EQ(recorded, (std::vector<std::pair<int, bool>>{{'A', true}, {'A', false}}));
    EXPECT_EQ(window.keys, 0) << "a recorded key reached the window";

    // Enter answers the box and is not recorded.
    QMessageBox box(QMessageBox::Information, QStringLiteral("ZRV_Vantix"), QStringLiteral("notice"), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    SendKey(*box.button(QMessageBox::Ok), kEvdevEnter, Qt::Key_Return, true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(box.isVisible()) << "Enter did not answer the box";
    EXPECT_EQ(recorded.size(), 2u) << "the box's key was recorded";

    // Its release comes once the box has gone: the recorder drops a release without its press.
    SendKey(window, kEvdevEnter, Qt::Key_Return, false);
    SendKey(window, kEvdevEnter, Qt::Key_Return, true);
    EXPECT_EQ(recorded, (std::vector<std::pair<int, bool>>{{'A', true}, {'A', false}, {13, false}, {13, true}}));

    capture.Stop();
    SendKey(window, kEvdevA, Qt::Key_A, true);
    EXPECT_EQ(recorded.size(), 4u);
    EXPECT_EQ(window.keys, 1);
}

}  // namespace
}  // namespace zrv
