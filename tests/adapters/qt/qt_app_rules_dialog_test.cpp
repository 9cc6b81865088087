/*
 * Drives QtAppRulesDialog over an AppRulesEditor whose save step applies each change to the
 * in-memory rules_, so the tests can check both the table and the rules. The tests cover adding a
 * program seen in front, changing a row's profile, removing a row and pausing. They also cover the
 * refusal message and the desktop note in Chinese. A test picker stands in for picking a window:
 * its answer fills the name field, and a refused pick shows why.
 */
#include "adapters/qt/qt_app_rules_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/app_rules_editor.h"
#include "test_app.h"
#include "tests/support/null_desktop.h"

namespace zrv {
namespace {

// The rules live in memory here: the dialog is tested, not the file.
class QtAppRulesDialogTest : public testing::Test {
protected:
    // gedit and cs2 are the programs seen in front. Each change is applied to rules_ and kept only
    // when it succeeds. The Expected is returned either way, so the editor sees a refusal.
    AppRulesEditor Editor(Language language, bool followed) {
        const ActiveWindowFollow follow = followed ? ActiveWindowFollow::Followed : ActiveWindowFollow::NotTold;
        // NotTold is the case where the desktop note is shown, as the Chinese test expects.
        return AppRulesEditor({language, rules_, {"gedit", "cs2"}, follow, "/rules.ini", [this](const AppRulesChange& change) {
                                   Expected<AppRules> changed = change(rules_);
                                   if (changed) rules_ = *changed;
                                   return changed;
                               }});
    }
    // One string per row: the name cell and the text of that row's profile box.
    static std::vector<std::string> Shown(const QtAppRulesDialog& dialog) {
        std::vector<std::string> rows;
        for (int row = 0; row < dialog.Table().rowCount(); ++row)
            rows.push_back(dialog.Table().item(row, 0)->text().toStdString() + " " +
                           dialog.ProfileOfRow(row).currentText().toStdString());
        return rows;
    }

    QApplication& app_ = TestApp();
    // One rule, cs2 on profile 3, not paused.
    AppRules rules_{{{"cs2", 3}}, false};
};

TEST_F(QtAppRulesDialogTest, TheUsersActsChangeTheRulesAndTheTableFollows) {
    AppRulesEditor editor = Editor(Language::English, true);
    QtAppRulesDialog dialog(editor);
    EXPECT_EQ(dialog.windowTitle(), "Application profiles");
    EXPECT_TRUE(dialog.DesktopNote().isHidden());
    EXPECT_EQ(Shown(dialog), std::vector<std::string>{"cs2 Profile 3"});

    // A program seen in front is picked into the name field, then added with profile 4.
    ASSERT_EQ(dialog.Seen().count(), 2);  // the empty choice and gedit (cs2 has its rule)
    dialog.Seen().setCurrentIndex(1);
    Q_EMIT dialog.Seen().activated(1);
    EXPECT_EQ(dialog.NameField().text(), "gedit");
    // Index 3 is profile 4; the profile is one more than the index, as index 4 below gives profile
    // 5.
    dialog.NewProfile().setCurrentIndex(3);
    dialog.AddButton().click();
    EXPECT_EQ(rules_.rules, (std::vector<AppRule>{{"cs2", 3}, {"gedit", 4}}));
    EXPECT_EQ(Shown(dialog), (std::vector<std::string>{"cs2 Profile 3", "gedit Profile 4"}));
    // A successful add clears the name field.
    EXPECT_TRUE(dialog.NameField().text().isEmpty());

    // A row's profile, the removal of the selected row, the pause.
    dialog.ProfileOfRow(0).setCurrentIndex(4);
    Q_EMIT dialog.ProfileOfRow(0).activated(4);
    // Pending events are run before the rules are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(rules_.rules.front(), (AppRule{"cs2", 5}));
    dialog.Table().setCurrentCell(1, 0);
    dialog.RemoveButton().click();
    EXPECT_EQ(rules_.rules, (std::vector<AppRule>{{"cs2", 5}}));
    EXPECT_EQ(Shown(dialog), std::vector<std::string>{"cs2 Profile 5"});
    dialog.PauseBox().click();
    EXPECT_TRUE(rules_.paused);
    EXPECT_TRUE(dialog.Refusal().isHidden());
}

TEST_F(QtAppRulesDialogTest, ARefusalAndTheDesktopsLimitAreSaidInTheInterfaceLanguage) {
    AppRulesEditor editor = Editor(Language::Chinese, false);
    QtAppRulesDialog dialog(editor);
    EXPECT_EQ(dialog.windowTitle(), "应用程序配置");
    EXPECT_FALSE(dialog.DesktopNote().isHidden());
    EXPECT_EQ(dialog.DesktopNote().text(), "此桌面不告诉程序哪个窗口处于活动状态：规则会被保留，但在这里不起作用。");
    EXPECT_EQ(Shown(dialog), std::vector<std::string>{"cs2 配置 3"});

    // 256 bytes, one over the 255 the refusal names.
    const QString tooLong(256, QLatin1Char('x'));
    dialog.NameField().setText(tooLong);
    dialog.AddButton().click();
    EXPECT_FALSE(dialog.Refusal().isHidden());
    EXPECT_EQ(dialog.Refusal().text(), "程序名须为 1 到 255 个字节，且不能包含控制字符。");
    EXPECT_EQ(dialog.NameField().text(), tooLong);  // kept for mending
    EXPECT_EQ(rules_.rules, (std::vector<AppRule>{{"cs2", 3}}));
}

// A picker the test answers; the window thread is the test's own.
class AnsweredPicker : public WindowPicker {
public:
    // The callback is stored even when refusing, but the false return tells the dialog the pick
    // did not start.
    bool Pick(Done done) override {
        done_ = std::move(done);
        return !refuses;
    }
    void Cancel() override { done_ = nullptr; }
    void Answer(const std::optional<ActiveProgram>& program) {
        // The callback is taken out before it is called, so a second Answer, or one after Cancel,
        // does nothing.
        if (Done done = std::exchange(done_, nullptr)) done(program);
    }
    bool refuses = false;

private:
    Done done_;
};

TEST_F(QtAppRulesDialogTest, TheNextClickedWindowFillsTheNameField) {
    AppRulesEditor editor = Editor(Language::English, true);
    {
        QtAppRulesDialog withoutPicker(editor);
        EXPECT_TRUE(withoutPicker.PickButton().isHidden());  // Wayland: no program may take the pointer
    }
    AnsweredPicker picker;
    // Work posted to the window thread runs at once, so the answer reaches the dialog within the
    // Answer call.
    test::NullDesktop windowThread;  // runs posted work at once
    editor.SetWindowPicker(&picker, windowThread);
    QtAppRulesDialog dialog(editor);
    EXPECT_FALSE(dialog.PickButton().isHidden());
    EXPECT_EQ(dialog.PickButton().text(), "The next window I click…");

    // While a pick is pending, the hint is shown and the button is disabled until the answer
    // comes.
    dialog.PickButton().click();
    EXPECT_FALSE(dialog.PickHint().isHidden());
    EXPECT_FALSE(dialog.PickButton().isEnabled());
    picker.Answer(ActiveProgram{"zrv_x_client", "steam_app_1172470", "Steam_App_1172470", "", false});
    // The name field takes the third value of the answered program.
    EXPECT_EQ(dialog.NameField().text(), "Steam_App_1172470");
    EXPECT_TRUE(dialog.PickHint().isHidden());
    EXPECT_TRUE(dialog.PickButton().isEnabled());
    EXPECT_EQ(rules_.rules.size(), 1U);  // Add makes the rule

    // A cancelled pick leaves the field as it was; a refused one says why.
    dialog.PickButton().click();
    // nullopt is a cancelled pick; the field keeps what the last pick put there.
    picker.Answer(std::nullopt);
    EXPECT_EQ(dialog.NameField().text(), "Steam_App_1172470");
    picker.refuses = true;
    // With refuses set, Pick returns false: the refusal text is shown and the hint and button
    // return to their idle state at once.
    dialog.PickButton().click();
    EXPECT_FALSE(dialog.Refusal().isHidden());
    EXPECT_EQ(dialog.Refusal().text(), "Another program holds the pointer: type the program's name instead.");
    EXPECT_TRUE(dialog.PickHint().isHidden());
    EXPECT_TRUE(dialog.PickButton().isEnabled());
}

}  // namespace
}  // namespace zrv
