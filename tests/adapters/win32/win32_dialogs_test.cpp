/*
 * Tests drive Win32Dialogs by arming a ModalUser with the dialog class #32770 and a window title,
 * then making the blocking dialog call. The action records what the dialog shows and answers it
 * with a click, Escape or WM_CLOSE. After the call returns, each test checks the returned answer,
 * that the action ran at all, and the recorded texts. The app-rules tests give the dialog an
 * AppRulesEditor whose change callback writes each accepted change into the fixture's in-memory
 * rules_, so both the list on screen and the stored rules can be checked. The file-dialog tests
 * find the name field and the folder combo by their control ids.
 */
#include "adapters/win32/win32_dialogs.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "adapters/win32/win32_app_rules_dialog.h"
#include "app/app_rules_editor.h"
#include "modal_user.h"
#include "win32_test_folder.h"

namespace zrv {
namespace {

using test::ButtonLabelled;
using test::Click;
using test::ModalUser;
using test::ShownTexts;
using test::WindowText;

// True when any entry equals text exactly; an empty vector gives false.
bool Shows(const std::vector<std::wstring>& texts, const std::wstring& text) {
    for (const std::wstring& t : texts)
        if (t == text) return true;
    return false;
}

class Win32DialogsTest : public testing::Test {
protected:
    // The callable handed to Win32Dialogs yields a null HWND on every call.
    Win32Dialogs dialogs_{[] { return HWND{}; }};
};

TEST_F(Win32DialogsTest, TheMessageBoxShowsItsCaptionAndTextUntilOk) {
    std::vector<std::wstring> shown;
    // The title is matched in UTF-16, so the UTF-8 caption passed to MessageBox must arrive
    // converted intact.
    ModalUser user(L"#32770", L"Überschrift 标题", [&](HWND box) {
        // Texts are captured inside the action because clicking OK ends the box and its controls.
        shown = ShownTexts(box);
        Click(GetDlgItem(box, IDOK));
    });
    dialogs_.MessageBox("Überschrift 标题", "Line one\n第二行");
    ASSERT_TRUE(user.Acted());
    // The two lines appear as one text, with the newline kept.
    EXPECT_TRUE(Shows(shown, L"Line one\n第二行"));
}

TEST_F(Win32DialogsTest, TheAboutBoxGivesTheSwitchesAsTheUserLeftThem) {
    // Starting states: the first switch on, the second off.
    const std::vector<AboutSwitch> switches = {{"Start at login", true}, {"Desktop notices", false}};
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        std::vector<bool> expected;
    };
    // Whatever closes the box, the switches come back as the user left them. Escape after
    // switching the first off gives {false, false}, not the starting {true, false}, and a box
    // closed untouched gives the starting states.
    const Case cases[] = {
        {"the second switched on, then OK",
         [](HWND box) {
             Click(ButtonLabelled(box, L"Desktop notices"));
             Click(ButtonLabelled(box, L"OK"));
         },
         {true, true}},
        {"the first switched off, then Escape",
         [](HWND box) {
             Click(ButtonLabelled(box, L"Start at login"));
             test::PressEscape(box);
         },
         {false, false}},
        {"closed untouched", [](HWND box) { SendMessageW(box, WM_CLOSE, 0, 0); }, {true, false}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> shown;
        ModalUser user(L"#32770", L"About ZRV_Vantix", [&](HWND box) {
            shown = ShownTexts(box);
            c.act(box);
        });
        EXPECT_EQ(dialogs_.AboutBox("About ZRV_Vantix", "ZRV_Vantix Version 1.0", switches), c.expected) << c.what;
        ASSERT_TRUE(user.Acted()) << c.what;
        // The box shows the version text, then one labelled entry per switch in the given order,
        // then OK.
        EXPECT_EQ(shown, (std::vector<std::wstring>{L"ZRV_Vantix Version 1.0", L"Start at login", L"Desktop notices", L"OK"}))
            << c.what;
    }
}

TEST_F(Win32DialogsTest, TheUnsavedMacrosQuestionAnswersByItsButtonsAndCancelsWhenClosed) {
    // Title, message, then the labels of the three buttons.
    const UnsavedMacrosQuestion question{"宏", "The macros have changed. Save them?", "Save", "Discard", "Cancel"};
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        UnsavedMacrosAnswer expected;
    };
    // Only Save and Discard give their own answers; the close box and Escape both count as Cancel,
    // like the Cancel button.
    const Case cases[] = {
        {"Save", [](HWND box) { Click(ButtonLabelled(box, L"Save")); }, UnsavedMacrosAnswer::Save},
        {"Discard", [](HWND box) { Click(ButtonLabelled(box, L"Discard")); }, UnsavedMacrosAnswer::Discard},
        {"Cancel", [](HWND box) { Click(ButtonLabelled(box, L"Cancel")); }, UnsavedMacrosAnswer::Cancel},
        {"the close box", [](HWND box) { SendMessageW(box, WM_CLOSE, 0, 0); }, UnsavedMacrosAnswer::Cancel},
        {"Escape", [](HWND box) { test::PressEscape(box); }, UnsavedMacrosAnswer::Cancel},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> shown;
        ModalUser user(L"#32770", L"宏", [&](HWND box) {
            shown = ShownTexts(box);
            c.act(box);
        });
        EXPECT_EQ(dialogs_.AskUnsavedMacros(question), c.expected) << c.what;
        ASSERT_TRUE(user.Acted()) << c.what;
        // An empty text is captured ahead of the message, and the three button labels follow in
        // order.
        EXPECT_EQ(shown, (std::vector<std::wstring>{L"", L"The macros have changed. Save them?", L"Save", L"Discard", L"Cancel"}))
            << c.what;
    }
}

// The rules live in memory here: the dialog is tested, not the file.
class Win32AppRulesDialogTest : public Win32DialogsTest {
protected:
    // Builds an editor over a copy of rules_, with gedit and cs2 as the programs seen in front and
    // a fixed rules path. The change callback stores a change in rules_ only when it succeeds and
    // returns the result either way, so a refused change leaves rules_ as it was.
    AppRulesEditor Editor(Language language, bool followed) {
        // Followed goes with a hidden note about the desktop and NotTold with a visible one, as
        // the two tests check.
        const ActiveWindowFollow follow = followed ? ActiveWindowFollow::Followed : ActiveWindowFollow::NotTold;
        return AppRulesEditor({language, rules_, {"gedit", "cs2"}, follow, "C:\\rules.ini", [this](const AppRulesChange& change) {
                                   Expected<AppRules> changed = change(rules_);
                                   if (changed) rules_ = *changed;
                                   return changed;
                               }});
    }
    // The list as shown: each row's program and profile.
    static std::vector<std::wstring> Rows(HWND dialog) {
        const HWND list = GetDlgItem(dialog, kAppRulesList);
        std::vector<std::wstring> rows;
        // Each row reads the first two columns and joins them with one space, so "cs2" and
        // "Profile 3" give "cs2 Profile 3". Text beyond the 300-character buffer is cut.
        const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            std::wstring line;
            for (int column = 0; column < 2; ++column) {
                wchar_t text[300] = {};
                LVITEMW item{};
                item.iSubItem = column;
                item.pszText = text;
                item.cchTextMax = 300;
                SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
                line += (column == 0 ? L"" : L" ") + std::wstring(text);
            }
            rows.push_back(line);
        }
        return rows;
    }
    static void Select(HWND dialog, int row) {
        LVITEMW item{};
        // Both bits are set so the row becomes the selected and the focused one.
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(GetDlgItem(dialog, kAppRulesList), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
    }
    // A choice in a drop-down list, told to the dialog as the user's own.
    static void Choose(HWND dialog, int id, int index) {
        const HWND box = GetDlgItem(dialog, id);
        // CB_SETCURSEL alone does not notify the parent, so the CBN_SELCHANGE a user's pick would
        // cause is sent by hand, with the combo's handle.
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    }
    static bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

    // One rule, cs2 on profile 3, not paused.
    AppRules rules_{{{"cs2", 3}}, false};
};

TEST_F(Win32AppRulesDialogTest, TheUsersActsChangeTheRulesAndTheListFollows) {
    // Followed, so the note is expected hidden.
    AppRulesEditor editor = Editor(Language::English, true);
    struct Seen {
        bool noteHidden = false;
        std::vector<std::wstring> first, added, changed, removed;
        std::wstring picked, nameAfterAdd;
        bool removeBeforeSelection = true, removeWithSelection = false, refusalHidden = false;
        std::vector<std::wstring> columns;
    } seen;
    ModalUser user(L"#32770", L"Application profiles", [&](HWND dialog) {
        seen.noteHidden = !Visible(dialog, kAppRulesNote);
        seen.first = Rows(dialog);
        // A program seen in front is picked into the name field, then added with profile 4.
        Choose(dialog, kAppRulesSeen, 1);
        seen.picked = WindowText(GetDlgItem(dialog, kAppRulesName));
        // Only the selection is set, with no notification, so Add has to read it itself; index 3
        // shows as Profile 4.
        SendDlgItemMessageW(dialog, kAppRulesNewProfile, CB_SETCURSEL, 3, 0);
        Click(ButtonLabelled(dialog, L"Add"));
        seen.added = Rows(dialog);
        // Add is expected to empty the name field.
        seen.nameAfterAdd = WindowText(GetDlgItem(dialog, kAppRulesName));
        // A row's profile, the removal of the selected row, the pause.
        seen.removeBeforeSelection = IsWindowEnabled(GetDlgItem(dialog, kAppRulesRemove)) != FALSE;
        // Remove was read before any row was selected and must have been disabled then.
        Select(dialog, 0);
        // Index 4 of the row's profile box gives Profile 5 to cs2, the selected row 0.
        Choose(dialog, kAppRulesRowProfile, 4);
        seen.changed = Rows(dialog);
        Select(dialog, 1);
        seen.removeWithSelection = IsWindowEnabled(GetDlgItem(dialog, kAppRulesRemove)) != FALSE;
        // Removes the selected row 1, gedit.
        Click(ButtonLabelled(dialog, L"Remove"));
        seen.removed = Rows(dialog);
        // The pause control is clicked by id; afterwards the refusal text must still be hidden.
        Click(GetDlgItem(dialog, kAppRulesPause));
        seen.refusalHidden = !Visible(dialog, kAppRulesRefusal);
        Click(ButtonLabelled(dialog, L"Close"));
    });
    dialogs_.EditAppRules(editor);
    ASSERT_TRUE(user.Acted());
    EXPECT_TRUE(seen.noteHidden);
    EXPECT_EQ(seen.first, std::vector<std::wstring>{L"cs2 Profile 3"});
    EXPECT_EQ(seen.picked, L"gedit");
    EXPECT_EQ(seen.added, (std::vector<std::wstring>{L"cs2 Profile 3", L"gedit Profile 4"}));
    EXPECT_EQ(seen.nameAfterAdd, L"");
    EXPECT_FALSE(seen.removeBeforeSelection);
    EXPECT_EQ(seen.changed, (std::vector<std::wstring>{L"cs2 Profile 5", L"gedit Profile 4"}));
    EXPECT_TRUE(seen.removeWithSelection);
    EXPECT_EQ(seen.removed, std::vector<std::wstring>{L"cs2 Profile 5"});
    EXPECT_TRUE(seen.refusalHidden);
    // The stored rules follow every act: the gedit rule came and went, cs2 moved to 5, and the
    // pause was saved.
    EXPECT_EQ(rules_.rules, (std::vector<AppRule>{{"cs2", 5}}));
    EXPECT_TRUE(rules_.paused);
}

TEST_F(Win32AppRulesDialogTest, ARefusalAndTheDesktopsLimitAreSaidInTheInterfaceLanguage) {
    AppRulesEditor editor = Editor(Language::Chinese, false);
    // 256 bytes, one more than the limit the refusal text names.
    const std::wstring tooLong(256, L'x');
    std::wstring note, refusal, kept;
    bool refusalShown = false;
    ModalUser user(L"#32770", L"应用程序配置", [&](HWND dialog) {
        // The note is read only when it is visible, so a hidden note shows as "(hidden)" in the
        // comparison.
        note = Visible(dialog, kAppRulesNote) ? WindowText(GetDlgItem(dialog, kAppRulesNote)) : L"(hidden)";
        SetWindowTextW(GetDlgItem(dialog, kAppRulesName), tooLong.c_str());
        Click(GetDlgItem(dialog, kAppRulesAdd));
        refusalShown = Visible(dialog, kAppRulesRefusal);
        refusal = WindowText(GetDlgItem(dialog, kAppRulesRefusal));
        kept = WindowText(GetDlgItem(dialog, kAppRulesName));
        // Escape closes the dialog with no change accepted.
        test::PressEscape(dialog);
    });
    dialogs_.EditAppRules(editor);
    ASSERT_TRUE(user.Acted());
    EXPECT_EQ(note, L"此桌面不告诉程序哪个窗口处于活动状态：规则会被保留，但在这里不起作用。");
    EXPECT_TRUE(refusalShown);
    EXPECT_EQ(refusal, L"程序名须为 1 到 255 个字节，且不能包含控制字符。");
    EXPECT_EQ(kept, tooLong);  // kept for mending
    // The refused add never reached the callback's store, so only cs2 remains.
    EXPECT_EQ(rules_.rules, (std::vector<AppRule>{{"cs2", 3}}));
}

// The file dialog's own controls: its file name field (edt1 in the old dialog, the edit
// inside the combo box cmb13 in the newer one) and the folder it looks in (cmb2).
HWND FileDialogControl(HWND dialog, const wchar_t* className, int id) {
    // Carries the search terms into the enumeration callback through the LPARAM, and the match
    // back out.
    struct Wanted {
        const wchar_t* className;
        int id;
        HWND found = nullptr;
    } wanted{className, id};
    // EnumChildWindows visits descendants at every depth, so controls nested inside other children
    // are found too.
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM into) {
            auto& w = *reinterpret_cast<Wanted*>(into);
            // A child that differs in id or class, or is hidden, is skipped. The first visible
            // match stops the walk by returning FALSE.
            if (GetDlgCtrlID(child) != w.id || test::ClassOf(child) != w.className || !IsWindowVisible(child)) return TRUE;
            w.found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&wanted));
    return wanted.found;
}

HWND FileNameField(HWND dialog) {
    // The old dialog's edt1 is tried first, then the newer dialog's cmb13; the result is null when
    // neither is visible.
    if (const HWND edit = FileDialogControl(dialog, L"Edit", 0x480)) return edit;
    return FileDialogControl(dialog, L"Edit", 0x47c);
}

TEST_F(Win32DialogsTest, TheFileDialogsOpenInTheFolderAndGiveTheTypedName) {
    test::Win32Folder folder;
    // A name beyond ASCII checks that the chosen path comes back intact in UTF-8.
    ASSERT_TRUE(test::WriteBytes(folder.File("有.ini"), "[Config7]\n"));
    struct Case {
        FileDialogRequest request;
        const wchar_t* typed;
        std::string expected;
    };
    // The first case opens the existing file. The second saves with the default suffix ini, so
    // typing new gives new.ini.
    const Case cases[] = {
        {{false, folder.Path(), "All Files(*.ini)", ""}, L"有.ini", folder.File("有.ini")},
        {{true, folder.Path(), "All Files(*.ini)", "ini"}, L"new", folder.File("new.ini")},  // the suffix comes with it
    };
    for (const Case& c : cases) {
        std::wstring field, lookingIn;
        // The file dialog is matched with an empty title.
        ModalUser user(L"#32770", L"", [&](HWND dialog) {
            // cmb2 shows the folder the dialog looks in.
            lookingIn = WindowText(FileDialogControl(dialog, L"ComboBox", 0x471));
            const HWND name = FileNameField(dialog);
            SetWindowTextW(name, c.typed);
            field = WindowText(name);
            Click(GetDlgItem(dialog, IDOK));
        });
        EXPECT_EQ(dialogs_.ChooseFile(c.request), c.expected) << c.expected;
        ASSERT_TRUE(user.Acted());
        EXPECT_EQ(field, c.typed);
        // The combo shows only the folder's last component, so the full path must end with a
        // backslash and that name.
        EXPECT_EQ(WideFromUtf8(folder.Path()).ends_with(L"\\" + lookingIn), true) << Utf8FromWide(lookingIn);
    }
}

TEST_F(Win32DialogsTest, ACancelledFileDialogGivesNothing) {
    test::Win32Folder folder;
    ModalUser user(L"#32770", L"", [](HWND dialog) { Click(GetDlgItem(dialog, IDCANCEL)); });
    // Cancel yields nullopt rather than an empty path.
    EXPECT_EQ(dialogs_.ChooseFile({false, folder.Path(), "All Files(*.ini)", ""}), std::nullopt);
    ASSERT_TRUE(user.Acted());
}

}  // namespace
}  // namespace zrv
