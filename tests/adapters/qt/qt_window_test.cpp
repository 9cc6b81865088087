// The skinned main window on the offscreen platform: the shipped skin, a recorded mouse, and
// mouse events at the layout's element rectangles.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "adapters/qt/qt_canvas.h"
#include "adapters/qt/qt_window.h"
#include "app/controller_client.h"
#include "app/program_controller.h"
#include "config/settings.h"
#include "programs/qt_desktop.h"
#include "sim/memory_autostart.h"
#include "sim/recording_hid.h"
#include "sim/recording_system_settings.h"
#include "test_app.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

// Delivers the event synchronously with sendEvent, so the widget's handler has run by the time
// this returns. The event's global position comes from mapping p through the widget. Following
// Qt's rule, `button` is the button that changed and `held` is the set of buttons down after the
// event: a press passes the button in both, and a release passes NoButton as `held`.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(p), QPointF(widget.mapToGlobal(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Each test gets its own temporary folder, holding the shipped data files, the skins and a factory
// profile 1. It also gets a started controller whose window is already shown, so tests never share
// settings or window state.
class QtWindowTest : public testing::Test {
protected:
    // Order matters here. The data must be copied before the controller reads the paths. The image
    // source must exist before the popups and the controller are handed its raw pointer. The
    // widget must be attached to the client before Start and ShowWindow.
    void SetUp() override {
        TestApp();
        host_ = std::make_unique<QtDesktop>();
        const fs::path data = fs::path(zrv::test::SourceDir()) / "data";
        // Each of the four data files is copied one by one, and the skins folder is copied
        // recursively. A missing file in the source tree throws, which fails the test before the
        // controller exists.
        for (const char* file : {"Macro_CN.dat", "Macro_EN.dat", "constMacro.dat", "config.ini"})
            fs::copy_file(data / file, folder_ / file);
        fs::copy(data / "skins", folder_ / "skins", fs::copy_options::recursive);
        // Writing profile number 1 and saving FactoryProfile into it pins the starting settings.
        // Later checks such as K == FactoryProfile.K depend on this. Because this is an ASSERT, a
        // failed write ends the test here.
        ASSERT_TRUE(WriteCurrentProfileNumber((folder_ / "config.ini").string(), 1));
        ASSERT_TRUE(SaveProfile((folder_ / "config.ini").string(), 1, FactoryProfile));

        ProgramPaths paths = PathsOf(folder_.string());
        paths.programName = "ZRV_Vantix";
        // images_ is handed out only as a raw pointer, to the popups and to the controller. It
        // therefore has to outlive both, and TearDown makes sure of that.
        images_ = MakeQtImageSource((folder_ / "skins").string());
        host_->popups.SetImageSource(images_.get());
        controller_ =
            std::make_unique<ProgramController>(paths, hid_, os_, host_->AsDesktop(), clock_, autostart_, images_.get());
        client_ = std::make_unique<ControllerClient>(*controller_);
        host_->widget.Attach(client_.get());
        ASSERT_TRUE(controller_->Start());
        host_->window.ShowWindow();
        Spin();
    }
    // Teardown runs in reverse order of setup. First any open function list is closed. Next the
    // widget is detached, so it holds no pointer to a client that is about to go. Then the client,
    // controller and host are destroyed. images_ is released afterwards by member destruction,
    // once nothing that points to it is left.
    void TearDown() override {
        host_->popups.CloseFunctionMenu();
        host_->widget.Attach(nullptr);
        client_.reset();
        controller_.reset();
        host_.reset();
    }

    QtWindow& Window() { return host_->widget; }
    // Returns a reference into the controller's live layout, so it reflects the current skin and
    // language. It stays valid only while controller_ exists.
    const SkinButton& Main(int i) const { return controller_->State().skin.layout.MainButtons[static_cast<size_t>(i)]; }
    // Uses integer halves. For example, x 10 with width 31 gives a centre x of 10 + 15 = 25.
    static QPoint Centre(const SkinButton& b) { return {b.x + b.width / 2, b.y + b.height / 2}; }

    // The move with no buttons comes first, so the element under the pointer is hovered before the
    // press lands. A press without that move could be hit-tested against a stale hover.
    void Press(QPoint p) {
        SendMouse(Window(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        SendMouse(Window(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    }
    // The move keeps the left button held, so it counts as a drag. Release then drops it.
    // Releasing at a point other than the press lets tests check where the release lands.
    void Release(QPoint p) {
        SendMouse(Window(), QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        SendMouse(Window(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    void Click(QPoint p) {
        Press(p);
        Release(p);
        // Spin after the release lets any work the click queued run before the test checks state.
        Spin();
    }

    // True when the element's pixels away from its label match the state image.
    bool ShowsState(const QImage& shown, const SkinButton& b, std::string_view stateImage) const {
        const auto image = images_->LoadSkinImage(stateImage);
        if (!image) return false;
        const QImage state = ToQImage(*image);
        int differ = 0;
        // For example, b.x 100 and width 50 give columns 101 to 148 over rows b.y+1 to b.y+3,
        // which is 48 × 3 = 144 pixels that must all match.
        for (int y = b.y + 1; y < b.y + 4; ++y)
            for (int x = b.x + 1; x < b.x + b.width - 1; ++x) differ += shown.pixel(x, y) != state.pixel(x, y);
        return differ == 0;
    }

    // temp_ is declared before folder_, so the reference is bound to a path that already exists.
    test::TempFolder temp_{"zrv_gui_window"};
    const fs::path& folder_ = temp_.Path();
    // hid_, os_, clock_ and autostart_ are passed to the controller by reference. They are
    // declared before controller_, so they are destroyed after it.
    RecordingHidSystem hid_{RecordingHidSystem::MouseInterfaces()};
    // The callback ignores every string it is given.
    RecordingSystemSettings os_{[](const std::string&) {}};
    SteadyClock clock_;
    MemoryAutostart autostart_;
    std::unique_ptr<QtDesktop> host_;
    std::unique_ptr<CachedImageSource> images_;
    std::unique_ptr<ProgramController> controller_;
    std::unique_ptr<ControllerClient> client_;
};

// The window manager's close must not end the program. The window is minimised and hidden, the
// controller keeps running, and the window is not destroyed.
TEST_F(QtWindowTest, AWindowManagersCloseHidesThroughTheProgram) {
    ASSERT_TRUE(Window().isVisible());
    // The close is run twice, so a close on the already hidden window follows the same path and
    // changes nothing further.
    for (int i = 0; i < 2; ++i) {
        Window().close();
        Spin();
        EXPECT_FALSE(Window().isVisible());
        // Minimised before hiding: the program's way, not the window's own.
        EXPECT_TRUE(Window().windowState() & Qt::WindowMinimized);
        EXPECT_FALSE(controller_->Exited());
        EXPECT_FALSE(host_->window.WindowDestroyed());
    }
    // Activating the tray icon is what brings the window back. It must also clear the minimised
    // state set by the close.
    controller_->OnTrayIconClicked(TrayNotify::Activate);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_FALSE(Window().windowState() & Qt::WindowMinimized);
}

// Keys with no name of their own, such as F1, A and PageUp, map to Other. Return and the keypad's
// Enter both map to Enter.
TEST(QtWindowKeysTest, QtKeysReachTheFilterByTheirNames) {
    struct Case {
        int qtKey;
        Key key;
    };
    const Case cases[] = {{Qt::Key_Escape, Key::Escape}, {Qt::Key_Return, Key::Enter},    {Qt::Key_Enter, Key::Enter},
                          {Qt::Key_F10, Key::F10},       {Qt::Key_F1, Key::Other},        {Qt::Key_A, Key::Other},
                          {Qt::Key_Tab, Key::Tab},       {Qt::Key_Backtab, Key::BackTab}, {Qt::Key_Left, Key::Left},
                          {Qt::Key_Right, Key::Right},   {Qt::Key_Up, Key::Up},           {Qt::Key_Down, Key::Down},
                          {Qt::Key_Space, Key::Space},   {Qt::Key_PageUp, Key::Other}};
    // Streaming qtKey prints the failing Qt key code, since the case has no name.
    for (const Case& c : cases) EXPECT_EQ(KeyOf(c.qtKey), c.key) << c.qtKey;
}

// Sends both a press and a release directly to the widget, as a real keystroke would.
void SendKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&widget, &release);
}

// Tab and Space are sent as plain key events to the window. The focus they move lives in the
// controller's InterfaceState, not in Qt's own focus chain.
TEST_F(QtWindowTest, TabAndSpaceReachTheFocusAndTheMouse) {
    const InterfaceState& ui = controller_->State().ui;
    // Qt's own focus chain would take Tab before the window's key handler sees it.
    SendKey(Window(), Qt::Key_Tab);
    // With no focus yet, the first Tab lands on the main tab.
    EXPECT_EQ(ui.focus, (FocusId{Page::Main, main_button::kMainTab}));
    // Qt may deliver Shift+Tab either as Key_Tab with Shift or as Key_Backtab. Both forms are
    // sent, and together they leave the focus on kHideReverting.
    SendKey(Window(), Qt::Key_Tab, Qt::ShiftModifier);
    SendKey(Window(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(ui.focus, (FocusId{Page::Main, main_button::kHideReverting}));

    // A click moves the focus; an arrow and Space choose the next DPI step; Tab on to Apply.
    Click(Centre(Main(main_button::kFirstDpiCell + 7)));
    SendKey(Window(), Qt::Key_Right);
    SendKey(Window(), Qt::Key_Space);
    EXPECT_EQ(controller_->State().profile.Get().DPI_SET[0], 8);
    // The loop is capped at 20 Tabs, so if Apply is missing from the focus order the ASSERT fails
    // instead of the loop running forever.
    for (int i = 0; i < 20 && ui.focus != FocusId{Page::Main, main_button::kApply}; ++i) SendKey(Window(), Qt::Key_Tab);
    ASSERT_EQ(ui.focus, (FocusId{Page::Main, main_button::kApply}));
    // Counting the reports before pressing Space shows that Space on the focused Apply sent at
    // least one HID report.
    const size_t before = hid_.Reports().size();
    SendKey(Window(), Qt::Key_Space);
    Spin();
    EXPECT_GT(hid_.Reports().size(), before);
    // int{} makes a mismatch print as a number rather than as a character.
    EXPECT_EQ(int{controller_->State().device.applied.dpiCode[0]}, 0x0b);  // step 8 is 2400 DPI

    // The mark: the skin's cyan just outside the element and on its edge, the label's middle untouched.
    const SkinButton& apply = Main(main_button::kApply);
    // The grab is converted to RGB32 so pixel() returns values that compare directly with qRgb.
    const QImage shown = Window().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(apply.x - 1, apply.y + apply.height / 2), qRgb(0, 255, 255));
    EXPECT_EQ(shown.pixel(apply.x + apply.width / 2, apply.y), qRgb(0, 255, 255));
    EXPECT_NE(shown.pixel(apply.x + 2, apply.y + apply.height / 2), qRgb(0, 255, 255));
}

// On the advanced page the focus order runs through real Qt widgets. Focus has to pass into them
// and back out to the window in the program's order.
TEST_F(QtWindowTest, TabTakesTheMacroControlsInTheirPlace) {
    Click(Centre(Main(main_button::kAdvancedTab)));
    const InterfaceState& ui = controller_->State().ui;
    // The click left the focus on the tab; the rest of the tabs, the language, minimise and
    // close, the profiles and the maker's link come first.
    for (int i = 0; i < 7; ++i) SendKey(Window(), Qt::Key_Tab);
    EXPECT_EQ(ui.focus, (FocusId{Page::Main, main_button::kWebSite}));
    // One more Tab moves the focus into the name box, which is a real widget. Spin lets Qt's focus
    // change settle.
    SendKey(Window(), Qt::Key_Tab);
    Spin();
    EXPECT_EQ(ui.focus, MacroControlFocus(macro_control::kNameBox));
    ASSERT_EQ(host_->controls.Widgets().size(), 4u);
    QWidget* nameBox = host_->controls.Widgets()[macro_control::kNameBox];
    EXPECT_EQ(Window().focusWidget(), nameBox);
    // Tab typed into the box goes on in the program's order and gives the keys back to the window.
    SendKey(*nameBox, Qt::Key_Tab);
    Spin();
    EXPECT_EQ(ui.focus, (FocusId{Page::Advanced, advanced_button::kAddMacro}));
    EXPECT_EQ(Window().focusWidget(), &Window());
    // A click into a list puts the focus there; Shift+Tab goes back from it.
    QWidget* events = host_->controls.Widgets()[macro_control::kEventList];
    // Setting the focus with MouseFocusReason stands in for a click into the event list.
    events->setFocus(Qt::MouseFocusReason);
    // Backtab from the event list goes one step back in the program's order, which lands on the
    // name list.
    SendKey(*events, Qt::Key_Backtab, Qt::ShiftModifier);
    Spin();
    EXPECT_EQ(Window().focusWidget(), host_->controls.Widgets()[macro_control::kNameList]);
}

TEST_F(QtWindowTest, TheWindowTakesTheMaskAsItsShape) {
    // The window takes the skin's 800 × 600 size. Its mask is the skin's windowShape converted to
    // a QRegion.
    EXPECT_EQ(Window().size(), QSize(800, 600));
    EXPECT_EQ(Window().mask(), ToQRegion(controller_->State().skin.windowShape));
    EXPECT_FALSE(Window().mask().contains(QPoint(0, 0)));  // the rounded corner is cut away
    EXPECT_TRUE(Window().mask().contains(Centre(Main(3))));
}

// The cases run in order on one profile, so each starts from the previous one's result. For
// example, entry 42 turns the wheel setting on and entry 41 later turns it off again.
TEST_F(QtWindowTest, ClicksChangeTheProfileAsTheTablesSay) {
    struct Case {
        int entry;
        std::function<bool(const ProfileSettings&)> holds;
    };
    const Case cases[] = {
        {42, [](const ProfileSettings& p) { return p.WHEEL_STATUS == 1; }},
        {66 + 12 * 2 + 3, [](const ProfileSettings& p) { return p.DPI_SET[2] == 3; }},
        {57, [](const ProfileSettings& p) { return p.DPI_LEVEL == 3; }},
        {46, [](const ProfileSettings& p) { return p.DPI_SET_EN[0] == 0; }},
        {41, [](const ProfileSettings& p) { return p.WHEEL_STATUS == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Click(Centre(Main(c.entry)));
        EXPECT_TRUE(c.holds(controller_->State().profile.Get()));
    }
}

// The press picks DPI step 7 on a grid cell, and the release lands over Apply (element 3). Taking
// the step and applying it both happen within this one drag.
TEST_F(QtWindowTest, ReleaseOverApplySendsTheNewDpiStep) {
    const size_t before = hid_.Reports().size();
    Press(Centre(Main(66 + 7)));
    Release(Centre(Main(3)));
    Spin();
    EXPECT_EQ(controller_->State().profile.Get().DPI_SET[0], 7);
    const auto reports = hid_.Reports();
    ASSERT_GT(reports.size(), before);
    EXPECT_EQ(controller_->State().device.applied.dpiCode[0], 0x09);  // step 7 is 2000 DPI
}

// Hidden to the tray the window keeps no platform window, back buffer or decoded image;
// shown again it is drawn as before, in its shape and with its title.
TEST_F(QtWindowTest, HiddenInTheTrayItKeepsNoSurfacesAndComesBackTheSame) {
    // The sink stands in for the program's reaction to hiding: it drops the cached decoded images
    // and counts how many times it ran.
    int released = 0;
    host_->window.SetHiddenSink([&] {
        images_->Forget();
        ++released;
    });
    const QImage before = Window().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString title = Window().windowTitle();
    ASSERT_NE(Window().windowHandle(), nullptr);
    // While the window is shown, ReleaseWhileHidden must do nothing. The sink count stays 0 and
    // the platform window stays.
    host_->window.ReleaseWhileHidden();  // shown: nothing goes
    EXPECT_EQ(released, 0);
    EXPECT_NE(Window().windowHandle(), nullptr);

    Window().close();
    // SpinUntil waits for the sink, since the release after the close arrives through the event
    // loop.
    ASSERT_TRUE(SpinUntil([&] { return released == 1; }));
    EXPECT_FALSE(Window().isVisible());
    // A null windowHandle means the platform window itself is gone, not just hidden.
    EXPECT_EQ(Window().windowHandle(), nullptr);
    // This decode count is the baseline. Showing the window again must decode the skin afresh,
    // because Forget dropped the cache.
    const int decodes = images_->DecodeCount();

    controller_->OnTrayIconClicked(TrayNotify::Activate);
    ASSERT_TRUE(Window().isVisible());
    EXPECT_NE(Window().windowHandle(), nullptr);
    EXPECT_FALSE(Window().windowState() & Qt::WindowMinimized);
    EXPECT_EQ(Window().windowTitle(), title);
    EXPECT_EQ(Window().mask(), ToQRegion(controller_->State().skin.windowShape));
    // The redrawn window must equal the earlier grab pixel for pixel.
    EXPECT_EQ(Window().grab().toImage().convertToFormat(QImage::Format_RGB32), before);
    EXPECT_GT(images_->DecodeCount(), decodes);
    // The count still being 1 shows that showing the window does not run the hidden sink again.
    EXPECT_EQ(released, 1);
}

// Element 13 must not show the down image, so the check tells the pressed element apart from the
// others.
TEST_F(QtWindowTest, ThePressedElementShowsTheDownImage) {
    const SkinButton& apply = Main(3);
    Press(Centre(apply));
    const QImage pressed = Window().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(ShowsState(pressed, apply, "main_down.jpg"));
    EXPECT_FALSE(ShowsState(pressed, Main(13), "main_down.jpg"));

    // Released, still under the pointer: the hover image.
    Release(Centre(apply));
    Spin();
    const QImage hovered = Window().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(ShowsState(hovered, apply, "main_over.jpg"));
    EXPECT_FALSE(ShowsState(hovered, apply, "main_down.jpg"));
}

// The tests named "AtTheScreensRatio" run again under QT_SCALE_FACTOR 1.25, 1.5 and 2 (see
// tests/CMakeLists.txt): the skin is drawn for the ratio, every element where the layout puts
// it in screen pixels, and the pointer hits what the screen pixel under it shows.
double ScreenRatio(const QWidget& window) {
    // The ratio is whatever the platform reports. When QT_SCALE_FACTOR is set, it must equal that
    // factor, so a run where the factor was not applied fails here instead of passing at 1.
    const double ratio = window.devicePixelRatioF();
    if (const QByteArray factor = qgetenv("QT_SCALE_FACTOR"); !factor.isEmpty()) {
        EXPECT_DOUBLE_EQ(ratio, factor.toDouble());
    }
    return ratio;
}

// The images are loaded for ratio d, so they are compared with the grab in screen pixels. normal
// gives the expected pixels just outside an element.
TEST_F(QtWindowTest, AtTheScreensRatioTheDenseSkinShowsWithElementEdgesInPlace) {
    const double d = ScreenRatio(Window());
    const auto normal = images_->LoadSkinImageAt("main_normal.jpg", d);
    ASSERT_NE(normal, nullptr);
    struct Case {
        int element;
        bool pressed;
        const char* state;
    };
    // Apply's edges fall on whole screen pixels at every ratio here; the function field's
    // fall on halves at 1.25 and 1.5.
    for (const Case& c : {Case{3, true, "main_down.jpg"}, Case{25, false, "main_over.jpg"}}) {
        SCOPED_TRACE(c.element);
        const SkinButton& e = Main(c.element);
        if (c.pressed) Press(Centre(e));
        else SendMouse(Window(), QEvent::MouseMove, Centre(e), Qt::NoButton, Qt::NoButton);
        const QImage shown = Window().grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The grab is in screen pixels: the 800 × 600 layout converted through DenseEdge at d.
        ASSERT_EQ(shown.size(), QSize(int(DenseEdge(800, d)), int(DenseEdge(600, d))));
        const auto state = images_->LoadSkinImageAt(c.state, d);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->density, d);  // drawn for the ratio, not the layout's pixels scaled up
        ASSERT_EQ(state->GetSize(), (Size{shown.width(), shown.height()}));
        // The element's edges are converted to screen pixels and truncated to int. right is
        // exclusive.
        const int left = int(DenseEdge(e.x, d));
        const int right = int(DenseEdge(e.x + e.width, d));
        const int top = int(DenseEdge(e.y, d));
        int edgesTellApart = 0;
        // The element's top band (above its label), and one screen pixel either side of it.
        for (int y = top; y < top + DenseEdge(3, d); ++y) {
            for (int x = left; x < right; ++x) ASSERT_EQ(shown.pixel(x, y), state->pixels[y * state->width + x]) << x << "," << y;
            // The screen pixel just left of the element and the one at right, just past it, must
            // still show the normal image. This catches state images drawn one pixel too wide.
            for (int x : {left - 1, right}) ASSERT_EQ(shown.pixel(x, y), normal->pixels[y * normal->width + x]) << x << "," << y;
            // Counts the boundary positions where the state and normal images differ. If they were
            // equal there, the edge checks above would prove nothing.
            for (int x : {left - 1, left, right - 1, right})
                edgesTellApart += state->pixels[y * state->width + x] != normal->pixels[y * normal->width + x];
        }
        EXPECT_GT(edgesTellApart, 4);
        if (c.pressed) {
            Release(Centre(e));
            // Releasing before the next case keeps Apply from staying pressed while element 25 is
            // checked.
            Spin();  // the apply's repaint request arrives while the window is there
        }
    }
}

TEST_F(QtWindowTest, AtTheScreensRatioThePointerHitsWhatTheScreenPixelShows) {
    const double d = ScreenRatio(Window());
    // Apply's edges fall on whole screen pixels; the English element's on halves at 1.25.
    for (int element : {3, 18}) {
        const SkinButton& e = Main(element);
        // The element's edges in screen pixels. right and bottom are exclusive, so the last pixel
        // inside is right-1 or bottom-1.
        const int left = int(DenseEdge(e.x, d)), right = int(DenseEdge(e.x + e.width, d));
        const int top = int(DenseEdge(e.y, d)), bottom = int(DenseEdge(e.y + e.height, d));
        const int midX = (left + right) / 2, midY = (top + bottom) / 2;
        struct Case {
            int x, y;  // screen pixels in the window
            bool on;
        };
        // For each edge, the first screen pixel inside counts as on and the first outside as off.
        const Case cases[] = {{left, midY, true}, {left - 1, midY, false}, {right - 1, midY, true},  {right, midY, false},
                              {midX, top, true},  {midX, top - 1, false},  {midX, bottom - 1, true}, {midX, bottom, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "element " << element << " at " << c.x << "," << c.y);
            // The platform gives a screen pixel's top-left corner in layout pixels.
            const QPointF at(c.x / d, c.y / d);
            QMouseEvent move(QEvent::MouseMove, at, Window().mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&Window(), &move);
            // Hover is read back from the controller, so the hit test is checked where the program
            // decides it.
            EXPECT_EQ(controller_->State().ui.hover.main == element, c.on);
        }
    }
}

// Element 10 switches to the advanced page, which creates four real widgets. Element 9 goes back
// to the main page and removes them.
TEST_F(QtWindowTest, TheAdvancedPageHasItsFourControlsWhileShown) {
    Click(Centre(Main(10)));
    EXPECT_EQ(controller_->State().ui.currentPage, Page::Advanced);
    ASSERT_EQ(host_->controls.Widgets().size(), 4u);
    const SkinRect& names = controller_->State().skin.layout.MacroListRect;
    // Widget 2 must sit on MacroListRect. That rect's right and bottom are exclusive: for example,
    // left 10 and right 110 give a width of 100.
    ASSERT_TRUE(host_->controls.Widgets()[2]);
    EXPECT_EQ(host_->controls.Widgets()[2]->geometry(),
              QRect(names.left, names.top, names.right - names.left, names.bottom - names.top));
    EXPECT_TRUE(host_->controls.Widgets()[2]->isVisible());
    // With the pointer away, the tab of the page shown is drawn down.
    SendMouse(Window(), QEvent::MouseMove, QPoint(2, 2), Qt::NoButton, Qt::NoButton);
    const QImage shown = Window().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(ShowsState(shown, Main(10), "advanced_down.jpg"));

    Click(Centre(Main(9)));
    EXPECT_EQ(controller_->State().ui.currentPage, Page::Main);
    // An empty list shows the widgets are destroyed, not just hidden, when the page changes.
    EXPECT_TRUE(host_->controls.Widgets().empty());
}

// The list opens at the element's bottom-left corner, mapped to global coordinates.
TEST_F(QtWindowTest, FunctionListOpensUnderItsElementAndAChoiceStoresTheCode) {
    const SkinButton& e = Main(26);  // K1: the left button keeps the primary click, no warning
    Click(Centre(e));
    QtFunctionMenu* menu = host_->popups.FunctionMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), Window().mapToGlobal(QPoint(e.x, e.y + e.height)));
    const PopupGeometry g = menu->Geometry();
    EXPECT_EQ(g, MenuGeometry({280, 261}));

    // Row 3 of the list: code 3.
    const QPoint row3(g.itemWidth / 2, 2 * g.rowHeight + g.rowHeight / 2);
    SendMouse(*menu, QEvent::MouseMove, row3, Qt::NoButton, Qt::NoButton);
    SendMouse(*menu, QEvent::MouseButtonPress, row3, Qt::LeftButton, Qt::LeftButton);
    SendMouse(*menu, QEvent::MouseButtonRelease, row3, Qt::LeftButton, Qt::NoButton);
    Spin();
    // Choosing a row stores its code in K[1] and closes the list.
    EXPECT_EQ(controller_->State().profile.Get().K[1], 3);
    EXPECT_EQ(host_->popups.FunctionMenu(), nullptr);
}

TEST_F(QtWindowTest, SecondLevelListOfRowEightStoresItsCode) {
    Click(Centre(Main(27)));
    QtFunctionMenu* menu = host_->popups.FunctionMenu();
    ASSERT_NE(menu, nullptr);
    const PopupGeometry g = menu->Geometry();
    // Row 8's centre is 7.5 rows down. Hovering it and spinning lets the second level open.
    const QPoint row8(g.itemWidth / 2, 7 * g.rowHeight + g.rowHeight / 2);
    SendMouse(*menu, QEvent::MouseMove, row8, Qt::NoButton, Qt::NoButton);
    Spin();
    QtSubMenu* sub = menu->SubMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->RowCount(), 10);
    // The second level opens at the list's right edge, two rows above the list's top. With a
    // rowHeight of 20, that is 40 pixels higher.
    EXPECT_EQ(sub->pos(), menu->pos() + QPoint(g.itemWidth, -2 * g.rowHeight));
    // A click on row 8 itself assigns nothing.
    SendMouse(*menu, QEvent::MouseButtonPress, row8, Qt::LeftButton, Qt::LeftButton);
    SendMouse(*menu, QEvent::MouseButtonRelease, row8, Qt::LeftButton, Qt::NoButton);
    // Row 8 only opens its second level, so pressing it leaves K[2] at its factory value.
    EXPECT_EQ(controller_->State().profile.Get().K[2], FactoryProfile.K[2]);

    const PopupGeometry sg = sub->Geometry();
    // The second row of the second level is 1.5 of its rows down. Choosing it stores 22 in K[2].
    const QPoint second(sg.itemWidth / 2, sg.rowHeight + sg.rowHeight / 2);
    SendMouse(*sub, QEvent::MouseMove, second, Qt::NoButton, Qt::NoButton);
    SendMouse(*sub, QEvent::MouseButtonPress, second, Qt::LeftButton, Qt::LeftButton);
    SendMouse(*sub, QEvent::MouseButtonRelease, second, Qt::LeftButton, Qt::NoButton);
    Spin();
    EXPECT_EQ(controller_->State().profile.Get().K[2], 22);
    EXPECT_EQ(host_->popups.FunctionMenu(), nullptr);
}

// All keys are sent to the main window. While a list is open, the window passes them to the list.
TEST_F(QtWindowTest, TheFunctionListAndItsSecondLevelByKeys) {
    // Tab to the second function element, Space opens its list, Down to row 3, Enter: code 3.
    for (int i = 0; i < 11; ++i) SendKey(Window(), Qt::Key_Tab);
    ASSERT_EQ(controller_->State().ui.focus, (FocusId{Page::Main, main_button::kFirstFunction + 1}));
    SendKey(Window(), Qt::Key_Space);
    ASSERT_NE(host_->popups.FunctionMenu(), nullptr);
    // Three Downs give row 3, so the list opens with no row hovered and each Down moves one row.
    for (int i = 0; i < 3; ++i) SendKey(Window(), Qt::Key_Down);
    EXPECT_EQ(host_->popups.FunctionMenu()->HoverRow(), 3);
    SendKey(Window(), Qt::Key_Return);
    Spin();
    EXPECT_EQ(controller_->State().profile.Get().K[1], 3);
    EXPECT_EQ(host_->popups.FunctionMenu(), nullptr);

    // Row 8's second level: Right enters it at its first row, Down to the second, Enter: 22.
    Click(Centre(Main(27)));
    QtFunctionMenu* menu = host_->popups.FunctionMenu();
    ASSERT_NE(menu, nullptr);
    // The Up and Down pair moves off row 8 and back. The second level must still be open on row 8
    // afterwards.
    for (int i = 0; i < 8; ++i) SendKey(Window(), Qt::Key_Down);
    SendKey(Window(), Qt::Key_Up);
    SendKey(Window(), Qt::Key_Down);
    EXPECT_EQ(menu->HoverRow(), 8);
    ASSERT_NE(menu->SubMenu(), nullptr);
    // Right enters the second level at its first row, and Down then moves to row 2.
    SendKey(Window(), Qt::Key_Right);
    SendKey(Window(), Qt::Key_Down);
    EXPECT_EQ(menu->SubMenu()->HoverRow(), 2);
    // The main window's focus does not move while the list has the keys.
    const FocusId focus = controller_->State().ui.focus;
    // While the list has the keys, Tab must not move the main window's focus.
    SendKey(Window(), Qt::Key_Tab);
    EXPECT_EQ(controller_->State().ui.focus, focus);
    SendKey(Window(), Qt::Key_Return);
    Spin();
    EXPECT_EQ(controller_->State().profile.Get().K[2], 22);
    EXPECT_EQ(host_->popups.FunctionMenu(), nullptr);

    // Escape leaves the second level first, then closes the list without a choice.
    Click(Centre(Main(27)));
    menu = host_->popups.FunctionMenu();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 8; ++i) SendKey(Window(), Qt::Key_Down);
    SendKey(Window(), Qt::Key_Right);
    // The first Escape only leaves the second level, which clears its hover to kNoRow. The second
    // Escape closes the list.
    SendKey(Window(), Qt::Key_Escape);
    EXPECT_EQ(menu->SubMenu()->HoverRow(), kNoRow);
    SendKey(Window(), Qt::Key_Escape);
    Spin();
    EXPECT_EQ(host_->popups.FunctionMenu(), nullptr);
    // K[2] still holds the 22 chosen earlier, since Escape chooses nothing.
    EXPECT_EQ(controller_->State().profile.Get().K[2], 22);
}

TEST_F(QtWindowTest, ANewListOpensTheSecondLevelOfTheRowThePreviousListEndedOn) {
    // A second round shows that a list opened after one closed with row 8 hovered still opens row
    // 8's second level.
    for (int round = 0; round < 2; ++round) {
        Click(Centre(Main(27)));
        QtFunctionMenu* menu = host_->popups.FunctionMenu();
        ASSERT_NE(menu, nullptr) << round;
        const PopupGeometry g = menu->Geometry();
        const QPoint row8(g.itemWidth / 2, 7 * g.rowHeight + g.rowHeight / 2);
        SendMouse(*menu, QEvent::MouseMove, row8, Qt::NoButton, Qt::NoButton);
        Spin();
        ASSERT_NE(menu->SubMenu(), nullptr) << round;
        // A press elsewhere on the main page closes the list with the pointer still on row 8.
        Click(Centre(Main(20)));
        EXPECT_EQ(host_->popups.FunctionMenu(), nullptr) << round;
    }
}

// The painted elements as the accessibility layer sees them: the child of the given name.
QAccessibleInterface* AccessibleChild(QAccessibleInterface* window, const std::string& name) {
    // Searches the window's children linearly. Null children are skipped, and the first child
    // whose Name matches is returned, or nullptr if none does.
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        if (child && child->text(QAccessible::Name) == QString::fromStdString(name)) return child;
    }
    return nullptr;
}

// A fatal ASSERT in this void helper ends only the helper, and the calling test goes on. The press
// action is checked before it is run, and the Spin afterwards lets queued work run.
void PressAccessible(QAccessibleInterface* element) {
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->actionInterface(), nullptr);
    ASSERT_TRUE(element->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Spin();
}

// Element 25's list needs the user to confirm a warning first. Only the confirm answers leave the
// list open, and no answer changes K.
TEST_F(QtWindowTest, WarningCancelOpensNoListAndConfirmDoes) {
    enum class By { Click, Keys, ScreenReader };
    struct Case {
        const char* what;
        WarningButton answer;
        By by;
        std::vector<Qt::Key> keys;  // for By::Keys
        bool menuOpen;
    };
    const Case cases[] = {
        {"a click on cancel", WarningButton::Cancel, By::Click, {}, false},
        {"a click on confirm", WarningButton::Confirm, By::Click, {}, true},
        {"Escape", WarningButton::Cancel, By::Keys, {Qt::Key_Escape}, false},
        // Enter alone answers nothing; Tab reaches confirm first.
        {"Enter, Tab, Enter", WarningButton::Confirm, By::Keys, {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Return}, true},
        {"Right, Right, Space", WarningButton::Cancel, By::Keys, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Space}, false},
        {"Shift+Tab, Left, Enter", WarningButton::Confirm, By::Keys, {Qt::Key_Backtab, Qt::Key_Left, Qt::Key_Enter}, true},
        {"the screen reader's press on confirm", WarningButton::Confirm, By::ScreenReader, {}, true},
        {"the screen reader's press on cancel", WarningButton::Cancel, By::ScreenReader, {}, false},
    };
    const auto& labels = controller_->State().skin.layout.WarningButtons;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing any list left by the previous case means each case starts with none open.
        host_->popups.CloseFunctionMenu();
        Spin();
        // Answer the modal warning once it shows; never hang.
        QTimer answer;
        answer.setInterval(50);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* warning = qobject_cast<QtWarningDialog*>(QApplication::activeModalWidget());
            if (!warning) return;
            answer.stop();
            switch (c.by) {
            case By::Keys:
                for (const Qt::Key key : c.keys) {
                    // Key_Backtab gets Shift, as Qt delivers Shift+Tab.
                    QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                    QApplication::sendEvent(warning, &press);
                    if (key != c.keys.back()) {
                        EXPECT_TRUE(warning->isVisible()) << "answered before the last key";
                    }
                }
                return;
            case By::ScreenReader: {
                QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(warning);
                ASSERT_NE(alert, nullptr);
                EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
                EXPECT_EQ(alert->text(QAccessible::Name).toStdString(), labels[warning_button::kMessage].label);
                ASSERT_EQ(alert->childCount(), 2);
                // WarningRowOf counts from 1, so 1 is subtracted to get the child index.
                QAccessibleInterface* button = alert->child(WarningRowOf(c.answer) - 1);
                EXPECT_EQ(button->role(), QAccessible::Button);
                EXPECT_EQ(button->text(QAccessible::Name).toStdString(),
                          labels[static_cast<size_t>(WarningElementOf(c.answer))].label);
                PressAccessible(button);
                return;
            }
            case By::Click: break;
            }
            const SkinButton& b = labels[static_cast<size_t>(WarningElementOf(c.answer))];
            const QPoint p(b.x + b.width / 2, b.y + b.height / 2);
            EXPECT_EQ(warning->MaskSize(), (Size{440, 150}));
            // The click answers with a move and a release alone. The warning acts on the release,
            // and no press is sent.
            SendMouse(*warning, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
            SendMouse(*warning, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        });
        answer.start();
        // This watchdog rejects any modal still open after 5 seconds. It records a failure rather
        // than leaving the test waiting forever.
        QTimer::singleShot(5000, [] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the warning was not answered";
                modal->reject();
            }
        });
        // This click opens the modal warning. The timers above answer it while the click's
        // handling waits, so by the next line the warning has been answered.
        Click(Centre(Main(25)));  // K0 holds the only primary click
        EXPECT_EQ(host_->popups.FunctionMenu() != nullptr, c.menuOpen);
        EXPECT_EQ(controller_->State().profile.Get().K, FactoryProfile.K);
    }
}

TEST_F(QtWindowTest, TheAccessibleTreeHoldsTheShownPagesElementsWithTheirRolesAndStates) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&Window());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    // With the main page shown, 19 + 6 + 4 × 14 + 2 = 83 painted elements, with no real widgets
    // among them.
    ASSERT_EQ(window->childCount(), 19 + 6 + 4 * 14 + 2);  // no real control on the main page
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_FALSE(child->text(QAccessible::Name).isEmpty()) << i;
        EXPECT_EQ(child->parent(), window);
        EXPECT_EQ(window->indexOfChild(child), i);
        // Where a screen reader points is where the pointer hits it.
        const QRect r = child->rect();
        // rect() is in screen coordinates, and childAt takes screen coordinates too. So each
        // element's centre must hit that same element.
        EXPECT_EQ(window->childAt(r.center().x(), r.center().y()), child) << i;
    }
    QAccessibleInterface* tab = window->child(0);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->text(QAccessible::Name).toStdString(), Main(main_button::kMainTab).label);
    EXPECT_TRUE(tab->state().selected);

    QAccessibleInterface* apply = AccessibleChild(window, Main(main_button::kApply).label);
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->role(), QAccessible::Button);
    const SkinButton& b = Main(main_button::kApply);
    // An element's rect is its layout rectangle mapped to global coordinates.
    EXPECT_EQ(apply->rect(), QRect(Window().mapToGlobal(QPoint(b.x, b.y)), QSize(b.width, b.height)));

    QAccessibleInterface* profile2 = AccessibleChild(window, Main(main_button::kFirstProfile + 1).label);
    ASSERT_NE(profile2, nullptr);
    EXPECT_EQ(profile2->role(), QAccessible::RadioButton);
    EXPECT_FALSE(profile2->state().checked);
    // Pressing profile 2's radio button through accessibility makes profile 2 the current one and
    // checks it.
    PressAccessible(profile2);
    EXPECT_EQ(controller_->State().device.curConfig.load(), 2);
    EXPECT_TRUE(profile2->state().checked);
}

TEST_F(QtWindowTest, TheAccessibleTreeTellsWhereTheKeyboardFocusIs) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&Window());
    // Gathers the names of children whose state is focused. Exactly one should be focused, or none
    // before any key.
    auto focusedNames = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < window->childCount(); ++i)
            if (window->child(i)->state().focused) names.push_back(window->child(i)->text(QAccessible::Name).toStdString());
        return names;
    };
    EXPECT_TRUE(focusedNames().empty());
    // The key is sent straight into the controller's input filter, without going through Qt.
    controller_->Input().FilterKey(Key::Tab);
    EXPECT_EQ(focusedNames(), std::vector<std::string>{Main(main_button::kMainTab).label});
    // A click moves the focus to the clicked element.
    Click(Centre(Main(main_button::kFirstProfile + 2)));
    EXPECT_EQ(focusedNames(), std::vector<std::string>{Main(main_button::kFirstProfile + 2).label});
}

TEST_F(QtWindowTest, TheFunctionListsAreMenusWhoseItemsChooseAsAClickDoes) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&Window());
    // The third function element (after the 19 common ones) opens its list.
    QAccessibleInterface* function = window->child(19 + 2);
    ASSERT_EQ(function->rect().topLeft(), Window().mapToGlobal(QPoint(Main(27).x, Main(27).y)));
    PressAccessible(function);
    QtFunctionMenu* menu = host_->popups.FunctionMenu();
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PopupMenu);
    ASSERT_EQ(list->childCount(), kMenuRows);
    for (int i = 0; i < kMenuRows; ++i) {
        EXPECT_EQ(list->child(i)->role(), QAccessible::MenuItem);
        // MenuRowText counts rows from 1, so child i is row i + 1.
        EXPECT_EQ(list->child(i)->text(QAccessible::Name).toStdString(), MenuRowText(menu->Request().texts, i + 1));
        EXPECT_EQ(list->indexOfChild(list->child(i)), i);
    }
    const PopupGeometry g = menu->Geometry();
    // Row 8's rect starts 7 rows down the list, mapped to global coordinates.
    EXPECT_EQ(list->child(7)->rect(), QRect(menu->mapToGlobal(QPoint(0, 7 * g.rowHeight)), QSize(g.itemWidth, g.rowHeight)));

    // Row 8 opens its second-level list, itself a menu; its second row stores code 22.
    PressAccessible(list->child(7));
    QtSubMenu* sub = menu->SubMenu();
    ASSERT_NE(sub, nullptr);
    QAccessibleInterface* subList = QAccessible::queryAccessibleInterface(sub);
    ASSERT_EQ(subList->childCount(), 10);
    EXPECT_EQ(subList->child(1)->text(QAccessible::Name).toStdString(), SubMenuRowText(menu->Request().texts, 8, 2));
    PressAccessible(subList->child(1));
    EXPECT_EQ(controller_->State().profile.Get().K[2], 22);
    EXPECT_EQ(host_->popups.FunctionMenu(), nullptr);
}

TEST_F(QtWindowTest, TheAccessiblePressOfApplyGoesThroughTheClicksDispatch) {
    // The click picks DPI step 7. The accessible press of Apply must then send it just as a click
    // on Apply would.
    Click(Centre(Main(main_button::kFirstDpiCell + 7)));
    const size_t before = hid_.Reports().size();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&Window());
    PressAccessible(AccessibleChild(window, Main(main_button::kApply).label));
    EXPECT_GT(hid_.Reports().size(), before);
    EXPECT_EQ(controller_->State().device.applied.dpiCode[0], 0x09);  // step 7 is 2000 DPI
}

TEST_F(QtWindowTest, TheAccessibleTreeFollowsThePageAndTheLanguage) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&Window());
    // The cell's name is built from the current language's levelFormat with "1", followed by ":
    // 200 DPI".
    QAccessibleInterface* dpiCell =
        AccessibleChild(window, FormatText(TextsOf(controller_->InterfaceLanguage()).levelFormat, "1") + ": 200 DPI");
    ASSERT_NE(dpiCell, nullptr);
    // The id is kept so the test can later check that this interface is gone, not merely hidden.
    const QAccessible::Id cellId = QAccessible::uniqueId(dpiCell);

    // The advanced page: its own elements and the macro editor's four controls; the DPI grid is gone.
    PressAccessible(AccessibleChild(window, Main(main_button::kAdvancedTab).label));
    ASSERT_EQ(controller_->State().ui.currentPage, Page::Advanced);
    // On the advanced page, 19 + 8 + 10 + 10 + 3 + 4 = 54 children, including the four real
    // controls.
    EXPECT_EQ(window->childCount(), 19 + 8 + 10 + 10 + 3 + 4);
    EXPECT_EQ(QAccessible::accessibleInterface(cellId), nullptr);
    EXPECT_NE(AccessibleChild(window, TextsOf(controller_->InterfaceLanguage()).recordLabel), nullptr);

    // A language switch renames every element in place.
    const bool english = controller_->InterfaceLanguage() == Language::English;
    // The same interface object is kept across the switch. Its name must change in place.
    QAccessibleInterface* apply = AccessibleChild(window, Main(main_button::kApply).label);
    ASSERT_NE(apply, nullptr);
    // The test presses whichever language is not current, so it works from either starting
    // language.
    PressAccessible(AccessibleChild(window, Main(english ? main_button::kChinese : main_button::kEnglish).label));
    ASSERT_NE(controller_->InterfaceLanguage() == Language::English, english);
    EXPECT_EQ(window->childCount(), 19 + 8 + 10 + 10 + 3 + 4);
    EXPECT_EQ(apply->text(QAccessible::Name).toStdString(), english ? "应用" : "Apply");
    // No child keeps the old name, so the switch did not add a renamed copy next to the old
    // element.
    EXPECT_EQ(AccessibleChild(window, english ? "Apply" : "应用"), nullptr);
}

}  // namespace
}  // namespace zrv
