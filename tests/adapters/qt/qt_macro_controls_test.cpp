// The advanced page's controls on Qt (offscreen): rows and selection, what reaches the
// program as the user's doing, the event list's geometry, the delay editor and the right button.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapters/qt/qt_macro_controls.h"
#include "adapters/qt/qt_menus.h"
#include "programs/qt_desktop.h"
#include "skin/menu_trees.h"
#include "test_app.h"

namespace zrv {
namespace {

// Records each report the controls make to the program, in order, so tests can count them and
// check the row, text and point they carry.
struct RecordingSink : MacroControlEvents {
    void OnNameSelectionChanged() override { ++nameChanges; }
    // An empty text is the cancelled edit, as Escape reports it; any other close carries the typed
    // text.
    void OnDelayEditClosed(int32_t row, std::optional<std::string> text) override { closes.push_back({row, std::move(text)}); }
    void OnRightButtonUp(Point screen) override { rightUps.push_back(screen); }
    void OnEditKey() override { ++editKeys; }

    struct Close {
        int32_t row;
        std::optional<std::string> text;
    };
    int nameChanges = 0;
    int editKeys = 0;
    std::vector<Close> closes;
    std::vector<Point> rightUps;
};

// Stands for the main window: counts the keys that reach it.
class KeyWindow : public QWidget {
public:
    std::vector<int> keys;

protected:
    // Keys that no child takes arrive here.
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// Repeat box, name box, name list, event list.
const MacroControlRects kRects = {SkinRect{10, 10, 110, 30}, SkinRect{10, 40, 110, 60}, SkinRect{10, 70, 200, 170},
                                  SkinRect{220, 10, 420, 130}};

// Event rows and delay rows, as the macro editor shows them.
std::string EventRowText(int row) { return row % 2 == 0 ? "[↓]L-KEY " + std::to_string(row / 2) : "    30ms"; }

class QtMacroControlsTest : public testing::Test {
protected:
    void SetUp() override {
        window_.resize(500, 300);
        window_.move(0, 0);
        window_.show();
        window_.activateWindow();
        // Focus and key tests need the window active before they run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        // A fixed pixel size gives the same row height on any machine, and the 12 checked below.
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(12);
        controls_.SetControlFont(font);
        controls_.CreateMacroControls(kRects);
        controls_.SetMacroControlSink(&sink_);
    }

    QListWidget& Names() const { return *controls_.List(MacroList::Names); }
    QListWidget& Events() const { return *controls_.List(MacroList::Events); }
    void FillEvents(int rows) {
        for (int r = 0; r < rows; ++r) controls_.AddListRow(MacroList::Events, EventRowText(r));
    }
    // Both carry screen coordinates.
    static QPoint ScreenOf(Point p) { return {p.x, p.y}; }

    // Members are built in order, so this creates the application before window_ and controls_.
    QApplication& app_ = TestApp();  // before any widget
    KeyWindow window_;
    QtMenuStyle style_;
    // The controls' widgets are children of window_; their menus use style_.
    QtMacroControls controls_{window_, style_};
    RecordingSink sink_;
};

// What an event row is comes back with it, after rows above it went, and never from a row
// outside the list.
TEST_F(QtMacroControlsTest, EventRowsKeepWhatTheyAre) {
    const std::vector<EventRow> rows = {{EventRow::Kind::KeyEvent, 0, "[↓]L-KEY"},
                                        {EventRow::Kind::Pause, 0, "    30ms"},
                                        {EventRow::Kind::KeyEvent, 1, "[↑]L-KEY"}};
    // Each row's data is kept beside its text.
    for (const EventRow& row : rows) controls_.AddEventRow(row);
    ASSERT_EQ(controls_.ListRowCount(MacroList::Events), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(controls_.EventRowAt(i), rows[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(controls_.ListRowText(MacroList::Events, i), rows[static_cast<size_t>(i)].text) << i;
    }
    // Both -1 and one past the end give no row.
    for (const int32_t outside : {-1, 3}) EXPECT_EQ(controls_.EventRowAt(outside), std::nullopt) << outside;
    controls_.DeleteListRow(MacroList::Events, 0);
    // After row 0 goes, index 1 holds what was row 2: the data moves with its row.
    EXPECT_EQ(controls_.EventRowAt(1), rows[2]);
    controls_.ClearList(MacroList::Events);
    EXPECT_EQ(controls_.EventRowAt(0), std::nullopt);
    controls_.DestroyMacroControls();
    controls_.AddEventRow(rows[0]);
    // Without controls the add does nothing, so there is still no row 0.
    EXPECT_EQ(controls_.EventRowAt(0), std::nullopt);
}

TEST_F(QtMacroControlsTest, TheControlsSitAtTheirRectanglesUntilDestroyed) {
    ASSERT_EQ(controls_.Widgets().size(), 4u);
    for (size_t i = 0; i < kRects.size(); ++i) {
        const SkinRect& r = kRects[i];
        ASSERT_TRUE(controls_.Widgets()[i]);
        // SkinRect holds edges and QRect a size: the first box, 10,10 to 110,30, is 100 by 20 at
        // 10,10.
        EXPECT_EQ(controls_.Widgets()[i]->geometry(), QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)) << i;
        EXPECT_TRUE(controls_.Widgets()[i]->isVisible()) << i;
        EXPECT_EQ(controls_.Widgets()[i]->font().pixelSize(), 12) << i;
    }
    EXPECT_EQ(controls_.Edit(MacroEdit::Repeat)->alignment(), Qt::AlignCenter);
    EXPECT_EQ(Events().selectionMode(), QAbstractItemView::SingleSelection);
    // Qt sends no context menu event for the list; the right button is reported through
    // OnRightButtonUp instead.
    EXPECT_EQ(Events().contextMenuPolicy(), Qt::PreventContextMenu);

    // A QPointer turns null once its widget is deleted, which shows the list was really deleted.
    const QPointer<QWidget> list = controls_.Widgets()[3];
    controls_.DestroyMacroControls();
    EXPECT_TRUE(controls_.Widgets().empty());
    EXPECT_TRUE(list.isNull());
    // Without controls every question has the empty answer and every change does nothing.
    controls_.AddListRow(MacroList::Events, "x");
    controls_.SelectListRow(MacroList::Events, 0);
    controls_.BeginDelayEdit(0);
    EXPECT_EQ(controls_.ListRowCount(MacroList::Events), 0);
    EXPECT_EQ(controls_.SelectedListRow(MacroList::Names), -1);
    EXPECT_EQ(controls_.EditText(MacroEdit::Name), "");
    EXPECT_EQ(controls_.EventListGeometryNow().rowHeight, 0);
    EXPECT_EQ(controls_.DelayEditor(), nullptr);
}

TEST_F(QtMacroControlsTest, RowsTextsAndSelectionRoundTrip) {
    // The CJK name checks that UTF-8 goes in and comes back unchanged.
    for (const char* name : {"alpha", "宏二", "gamma"}) controls_.AddListRow(MacroList::Names, name);
    EXPECT_EQ(controls_.ListRowCount(MacroList::Names), 3);
    EXPECT_EQ(controls_.ListRowText(MacroList::Names, 1), "宏二");
    EXPECT_EQ(controls_.SelectedListRow(MacroList::Names), -1);

    struct Case {
        int32_t select;
        int32_t selected;
    };
    // Rows outside the list leave it without a selection.
    for (const Case c : {Case{2, 2}, Case{0, 0}, Case{3, -1}, Case{-1, -1}, Case{1, 1}}) {
        SCOPED_TRACE(c.select);
        controls_.SelectListRow(MacroList::Names, c.select);
        EXPECT_EQ(controls_.SelectedListRow(MacroList::Names), c.selected);
        EXPECT_EQ(Names().selectedItems().size(), c.selected < 0 ? 0 : 1);
    }

    controls_.DeleteListRow(MacroList::Names, 0);
    // Row 5 does not exist, so nothing is deleted and two rows remain.
    controls_.DeleteListRow(MacroList::Names, 5);
    EXPECT_EQ(controls_.SelectedListRow(MacroList::Names), 0);  // the same row, moved up
    EXPECT_EQ(controls_.ListRowCount(MacroList::Names), 2);
    EXPECT_EQ(controls_.ListRowText(MacroList::Names, 0), "宏二");
    // Reading past the end gives empty text.
    EXPECT_EQ(controls_.ListRowText(MacroList::Names, 2), "");
    // The event list is a list of its own.
    EXPECT_EQ(controls_.ListRowCount(MacroList::Events), 0);
    controls_.ClearList(MacroList::Names);
    EXPECT_EQ(controls_.ListRowCount(MacroList::Names), 0);
    EXPECT_EQ(controls_.SelectedListRow(MacroList::Names), -1);

    controls_.SetEditText(MacroEdit::Name, "宏一");
    controls_.SetEditText(MacroEdit::Repeat, "250");
    EXPECT_EQ(controls_.EditText(MacroEdit::Name), "宏一");
    EXPECT_EQ(controls_.EditText(MacroEdit::Repeat), "250");
}

TEST_F(QtMacroControlsTest, OnlyTheUsersSelectionIsReported) {
    for (const char* name : {"a", "b", "c"}) controls_.AddListRow(MacroList::Names, name);
    // Choices the program makes are never reported; only the user's click below counts.
    controls_.SelectListRow(MacroList::Names, 0);
    controls_.SelectListRow(MacroList::Names, 2);
    controls_.SelectListRow(MacroList::Names, 9);
    controls_.SelectListRow(MacroList::Names, 2);
    // The selected row is deleted, and that is not reported either.
    controls_.DeleteListRow(MacroList::Names, 2);
    EXPECT_EQ(controls_.SelectedListRow(MacroList::Names), -1);  // the selection went with the row
    controls_.AddListRow(MacroList::Names, "c");
    EXPECT_EQ(sink_.nameChanges, 0);

    // A real click on row 1 is the one report.
    QTest::mouseClick(Names().viewport(), Qt::LeftButton, {}, Names().visualItemRect(Names().item(1)).center());
    EXPECT_EQ(sink_.nameChanges, 1);
    EXPECT_EQ(controls_.SelectedListRow(MacroList::Names), 1);

    // Clearing the list drops the choice without a report.
    controls_.ClearList(MacroList::Names);
    EXPECT_EQ(sink_.nameChanges, 1);

    // Without a sink nothing is reported.
    controls_.AddListRow(MacroList::Names, "a");
    // A null sink is allowed: the click still selects.
    controls_.SetMacroControlSink(nullptr);
    QTest::mouseClick(Names().viewport(), Qt::LeftButton, {}, Names().visualItemRect(Names().item(0)).center());
    EXPECT_EQ(controls_.SelectedListRow(MacroList::Names), 0);
    EXPECT_EQ(sink_.nameChanges, 1);
}

// A choice the user cannot clear: the editor would go on showing a macro no longer chosen.
TEST_F(QtMacroControlsTest, NoGestureClearsAListsChoice) {
    struct Gesture {
        const char* name;
        std::function<void(QListWidget&)> act;
    };
    // Each gesture could take a single-selection list's choice away; row 1 must stay chosen after
    // each one.
    const Gesture gestures[] = {
        {"click below the rows",
         [](QListWidget& l) { QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, QPoint(5, l.viewport()->height() - 2)); }},
        {"Ctrl+click on the chosen row",
         [](QListWidget& l) {
             QTest::mouseClick(l.viewport(), Qt::LeftButton, Qt::ControlModifier, l.visualItemRect(l.item(1)).center());
         }},
        {"Ctrl+Space", [](QListWidget& l) { QTest::keyClick(&l, Qt::Key_Space, Qt::ControlModifier); }},
    };
    for (const char* name : {"a", "b", "c"}) controls_.AddListRow(MacroList::Names, name);
    FillEvents(3);
    for (const MacroList which : {MacroList::Names, MacroList::Events}) {
        QListWidget& list = which == MacroList::Names ? Names() : Events();
        for (const Gesture& g : gestures) {
            SCOPED_TRACE(g.name);
            // Row 1 is chosen again before each gesture, so each gesture is tested on its own.
            controls_.SelectListRow(which, 1);
            // Ctrl+Space needs the list to have focus.
            list.setFocus();
            g.act(list);
            EXPECT_EQ(controls_.SelectedListRow(which), 1);
        }
    }
    // None of the gestures was reported as a change.
    EXPECT_EQ(sink_.nameChanges, 0);
    // The program still can.
    controls_.SelectListRow(MacroList::Names, 7);
    EXPECT_EQ(controls_.SelectedListRow(MacroList::Names), -1);
}

TEST_F(QtMacroControlsTest, ASelectedRowIsScrolledIntoView) {
    FillEvents(40);
    // Near the end, then near the top, then the last row: the list scrolls both ways.
    for (int32_t row : {35, 3, 39}) {
        SCOPED_TRACE(row);
        controls_.SelectListRow(MacroList::Events, row);
        // The whole row must be inside the viewport, not just part of it.
        EXPECT_TRUE(Events().viewport()->rect().contains(Events().visualItemRect(Events().item(row))));
    }
    // Ending on row 39 of 40 leaves the list scrolled down.
    EXPECT_GT(Events().verticalScrollBar()->value(), 0);
}

TEST_F(QtMacroControlsTest, TheRepeatBoxIsEnabledAndDisabled) {
    QLineEdit& repeat = *controls_.Edit(MacroEdit::Repeat);
    controls_.EnableRepeatBox(false);
    EXPECT_FALSE(repeat.isEnabled());
    controls_.EnableRepeatBox(true);
    EXPECT_TRUE(repeat.isEnabled());
    // Only the repeat box is switched; the name box stays enabled.
    EXPECT_TRUE(controls_.Edit(MacroEdit::Name)->isEnabled());
}

TEST_F(QtMacroControlsTest, EnterInTheBoxesNeverReachesTheWindow) {
    for (MacroEdit edit : {MacroEdit::Repeat, MacroEdit::Name}) {
        QLineEdit& box = *controls_.Edit(edit);
        box.setFocus();
        // Return and Enter then neither change "12" nor reach window_.
        QTest::keyClicks(&box, "12");
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClick(&box, Qt::Key_Enter);
        EXPECT_EQ(box.text(), QStringLiteral("12"));
        box.clear();
    }
    // Keys the boxes leave alone still go on to the window.
    QTest::keyClick(controls_.Edit(MacroEdit::Name), Qt::Key_Escape);
    // Escape alone reached the window.
    EXPECT_EQ(window_.keys, std::vector<int>{Qt::Key_Escape});
}

TEST_F(QtMacroControlsTest, CtrlAInTheEventListAsksForTheEditor) {
    FillEvents(5);
    Events().setFocus();
    controls_.SelectListRow(MacroList::Events, 3);
    QTest::keyClick(&Events(), Qt::Key_A, Qt::ControlModifier);
    // Shift with Ctrl still asks; Alt with Ctrl, below, does not.
    QTest::keyClick(&Events(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sink_.editKeys, 2);
    EXPECT_EQ(controls_.SelectedListRow(MacroList::Events), 3) << "the list did its own select-all";

    // Other keys, and Ctrl+A elsewhere, ask for nothing.
    QTest::keyClick(&Events(), Qt::Key_A);
    QTest::keyClick(&Events(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    // Only the event list turns Ctrl+A into a request for the editor.
    QTest::keyClick(&Names(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(controls_.Edit(MacroEdit::Name), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(sink_.editKeys, 2);
}

TEST_F(QtMacroControlsTest, TheGeometryGivesTheRowUnderThePointer) {
    // Empty: still a row height, from the font.
    EXPECT_GT(controls_.EventListGeometryNow().rowHeight, 0);

    FillEvents(30);
    // Row rectangles are real only once the layout has run.
    Spin();  // the rows are laid out
    // The scroll bar value 7 comes back as topRow 7: the list scrolls by whole rows.
    Events().verticalScrollBar()->setValue(7);
    const EventListGeometry g = controls_.EventListGeometryNow();
    const QWidget& viewport = *Events().viewport();
    EXPECT_EQ(g.screenRect, (Rect{viewport.mapToGlobal(QPoint(0, 0)).x(), viewport.mapToGlobal(QPoint(0, 0)).y(),
                                  viewport.width(), viewport.height()}));
    EXPECT_EQ(g.topRow, 7);
    // Row 9 is on screen after scrolling to 7, and every row is the same height.
    EXPECT_EQ(g.rowHeight, Events().visualItemRect(Events().item(9)).height());
    ASSERT_GT(g.rowHeight, 0);
    // Every pixel row of the viewport: the arithmetic finds the row Qt draws there.
    for (int y = 0; y < viewport.height(); ++y) {
        const QPoint local(5, y);
        const QModelIndex shown = Events().indexAt(local);
        // Pixels below the last row have no index and are skipped.
        if (!shown.isValid()) continue;
        const int screenY = viewport.mapToGlobal(local).y();
        // Row = (rowHeight × topRow + distance below the viewport's top) / rowHeight: with height
        // 15, top row 7 and 20 pixels down, (105 + 20) / 15 = 8.
        EXPECT_EQ((g.rowHeight * g.topRow + screenY - g.screenRect.y) / g.rowHeight, shown.row()) << y;
    }
}

TEST_F(QtMacroControlsTest, TheDelayEditorOpensOverItsRowWithItsTextSelected) {
    FillEvents(9);
    controls_.BeginDelayEdit(3);
    QLineEdit* editor = controls_.DelayEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), Events().viewport());
    // Covers its row, two pixels taller above and below.
    EXPECT_EQ(editor->geometry(), Events().visualItemRect(Events().item(3)).adjusted(0, -2, 0, 2));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->hasFrame());
    EXPECT_EQ(editor->font(), Events().font());
    EXPECT_EQ(editor->text(), QStringLiteral("    30ms"));
    // All the row's text is selected, so typing replaces it.
    EXPECT_EQ(editor->selectedText(), editor->text());
    EXPECT_TRUE(editor->hasFocus());

    // Rows outside the list open nothing.
    controls_.DestroyMacroControls();
    controls_.CreateMacroControls(kRects);
    // Destroying the controls closed the open editor and reported it, so that report is dropped.
    sink_.closes.clear();
    FillEvents(3);
    for (int32_t row : {-1, 3}) {
        // -1 and one past the last of three rows open nothing and report nothing.
        controls_.BeginDelayEdit(row);
        EXPECT_EQ(controls_.DelayEditor(), nullptr) << row;
    }
    EXPECT_TRUE(sink_.closes.empty());
}

TEST_F(QtMacroControlsTest, EachWayOfClosingTheEditorReportsOnce) {
    struct Case {
        const char* name;
        std::function<void(QLineEdit&)> close;
        std::optional<std::string> text;
    };
    // Escape reports no text; every other way reports what was typed.
    const Case cases[] = {
        {"Enter", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_Return); }, "250"},
        {"keypad Enter", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_Enter); }, "250"},
        {"Escape", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_Escape); }, std::nullopt},
        {"focus loss", [this](QLineEdit&) { controls_.Edit(MacroEdit::Name)->setFocus(); }, "250"},
        {"scrolling", [this](QLineEdit&) { Events().verticalScrollBar()->setValue(1); }, "250"},
    };
    FillEvents(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_.closes.clear();
        // Each case starts from the top, so row 3 sits in the same place every time.
        Events().verticalScrollBar()->setValue(0);
        controls_.BeginDelayEdit(3);
        QPointer<QLineEdit> editor = controls_.DelayEditor();
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, "250");  // over the selected text
        c.close(*editor);
        ASSERT_EQ(sink_.closes.size(), 1u);
        EXPECT_EQ(sink_.closes[0].row, 3);
        EXPECT_EQ(sink_.closes[0].text, c.text);
        // The controls let go of the editor at once, whenever the widget itself goes.
        EXPECT_EQ(controls_.DelayEditor(), nullptr);
        // The row is the program's to rewrite; the editor's removal reports nothing more.
        EXPECT_EQ(controls_.ListRowText(MacroList::Events, 3), "    30ms");
        Spin();
        // Running deferred deletions makes sure the widget is gone before checking that its
        // removal reported nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(editor.isNull());
        EXPECT_EQ(sink_.closes.size(), 1u);
    }
}

// Leaving the page is a focus loss: the typed text is kept, reported while the list still exists.
TEST_F(QtMacroControlsTest, DestroyingTheControlsKeepsAnOpenEdit) {
    FillEvents(5);
    controls_.BeginDelayEdit(1);
    ASSERT_NE(controls_.DelayEditor(), nullptr);
    QTest::keyClicks(controls_.DelayEditor(), "99");
    // The open edit closes as a focus loss, with "99", before the list goes.
    controls_.DestroyMacroControls();
    Spin();
    EXPECT_EQ(controls_.DelayEditor(), nullptr);
    ASSERT_EQ(sink_.closes.size(), 1u);
    EXPECT_EQ(sink_.closes[0].row, 1);
    EXPECT_EQ(sink_.closes[0].text, "99");
    EXPECT_TRUE(controls_.Widgets().empty());

    // Without a sink (the program going) nothing is reported.
    controls_.CreateMacroControls(kRects);
    FillEvents(3);
    controls_.BeginDelayEdit(1);
    // With the sink gone first, the open edit's close reaches no one.
    controls_.SetMacroControlSink(nullptr);
    controls_.DestroyMacroControls();
    EXPECT_EQ(sink_.closes.size(), 1u);
}

TEST_F(QtMacroControlsTest, ASecondEditKeepsTheFirstOnesText) {
    FillEvents(5);
    controls_.BeginDelayEdit(1);
    QTest::keyClicks(controls_.DelayEditor(), "40");
    // Opening a second editor closes the first, keeping its "40", before opening over row 3.
    controls_.BeginDelayEdit(3);
    ASSERT_EQ(sink_.closes.size(), 1u);
    EXPECT_EQ(sink_.closes[0].row, 1);
    EXPECT_EQ(sink_.closes[0].text, std::optional<std::string>("40"));
    ASSERT_NE(controls_.DelayEditor(), nullptr);
    EXPECT_EQ(controls_.DelayEditor()->geometry(), Events().visualItemRect(Events().item(3)).adjusted(0, -2, 0, 2));
}

TEST_F(QtMacroControlsTest, EveryRightButtonReleaseIsReportedOnceWithItsScreenPoint) {
    FillEvents(5);
    controls_.AddListRow(MacroList::Names, "a");
    controls_.AddListRow(MacroList::Names, "b");
    controls_.SelectListRow(MacroList::Names, 0);
    controls_.BeginDelayEdit(1);
    QLineEdit* editor = controls_.DelayEditor();
    ASSERT_NE(editor, nullptr);
    struct Case {
        const char* name;
        QWidget* widget;
        QPoint at;
    };
    // One case for each kind of widget the pointer may be over, the window itself included.
    const Case cases[] = {
        {"delay editor", editor, QPoint(4, 4)},
        {"event list", Events().viewport(), Events().visualItemRect(Events().item(4)).center()},
        {"name list", Names().viewport(), Names().visualItemRect(Names().item(1)).center()},
        {"name box", controls_.Edit(MacroEdit::Name), QPoint(3, 3)},
        {"window", &window_, QPoint(450, 250)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_.rightUps.clear();
        QTest::mouseClick(c.widget, Qt::RightButton, {}, c.at);
        ASSERT_EQ(sink_.rightUps.size(), 1u);
        // mapToGlobal turns the widget-local click into the screen point the report must carry.
        EXPECT_EQ(ScreenOf(sink_.rightUps[0]), c.widget->mapToGlobal(c.at));
    }
    // The right button selects nothing in the lists: that is the program's to decide.
    EXPECT_EQ(controls_.SelectedListRow(MacroList::Names), 0);
    // The right click on event row 4 did not select it.
    EXPECT_EQ(controls_.SelectedListRow(MacroList::Events), -1);
    EXPECT_EQ(sink_.nameChanges, 0);
}

TEST_F(QtMacroControlsTest, TheContextMenuIsTrackedAtThePointAndAnswersTheChoice) {
    OwnerDrawMenu resource;
    ASSERT_TRUE(resource.Load(ContextMenuResource(Language::English)));
    const std::vector<MenuEntry> popup = resource.Popup();

    bool shownRight = false;
    // TrackContextMenu blocks while the menu runs, so the test acts on the menu from a timer that
    // fires inside that loop.
    QTimer::singleShot(0, [&] {
        QMenu* menu = controls_.OpenContextMenu();
        ASSERT_NE(menu, nullptr);
        // The menu opens at the given screen point and is drawn with the controls' style.
        shownRight = menu->isVisible() && menu->pos() == QPoint(100, 120) && menu->style() == &style_;
        EXPECT_EQ(controls_.TrackContextMenu(popup, {0, 0}), std::nullopt);  // one at a time
        QTest::keyClick(menu, Qt::Key_Up);                                   // from the top round to the last item, "Delete"
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The chosen item's id is the result.
    EXPECT_EQ(controls_.TrackContextMenu(popup, {100, 120}), std::optional<int32_t>(32781));
    EXPECT_TRUE(shownRight);
    // Once tracking returns, no menu is open.
    EXPECT_EQ(controls_.OpenContextMenu(), nullptr);

    // Dismissed: nothing chosen.
    QTimer::singleShot(0, [&] { QTest::keyClick(controls_.OpenContextMenu(), Qt::Key_Escape); });
    EXPECT_EQ(controls_.TrackContextMenu(popup, {100, 120}), std::nullopt);
    // An empty popup gives nothing, and the call returns without waiting for the user.
    EXPECT_EQ(controls_.TrackContextMenu({}, {100, 120}), std::nullopt);
}

TEST(QtDesktopMacroControlsTest, TheDesktopServesThePortWithItsControls) {
    TestApp();
    QtDesktop host;
    // The port is what the program calls; its calls land on host.controls, the same
    // QtMacroControls.
    MacroControls& port = host.AsDesktop().macroControls;
    port.CreateMacroControls(kRects);
    ASSERT_EQ(host.controls.Widgets().size(), 4u);
    port.AddListRow(MacroList::Events, "[↓]L-KEY");
    port.SelectListRow(MacroList::Events, 0);
    port.SetEditText(MacroEdit::Repeat, "7");
    EXPECT_EQ(host.controls.ListRowCount(MacroList::Events), 1);
    EXPECT_EQ(port.SelectedListRow(MacroList::Events), 0);
    EXPECT_EQ(port.EditText(MacroEdit::Repeat), "7");
    port.DestroyMacroControls();
    EXPECT_TRUE(host.controls.Widgets().empty());
}

}  // namespace
}  // namespace zrv
