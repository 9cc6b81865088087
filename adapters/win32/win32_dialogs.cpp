/*
 * Serves the program's dialog requests with Win32 windows owned by Owner(). Message, about,
 * application rules and unsaved-macros questions are passed to their own boxes; file choice uses
 * the common open or save dialog. Texts go across as UTF-16 and come back as UTF-8.
 */
#include "adapters/win32/win32_dialogs.h"

// After windows.h:
#include <commdlg.h>

#include <string>

#include "adapters/win32/file_filter.h"
#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_about_box.h"
#include "adapters/win32/win32_app_rules_dialog.h"
#include "adapters/win32/win32_question_box.h"
#include "ports/log.h"

namespace zrv {
namespace {

// Room for a long path (\\?\ and all).
constexpr size_t kChosenPathChars = 32768;

}  // namespace

void Win32Dialogs::MessageBox(const std::string& caption, const std::string& text) {
    MessageBoxW(Owner(), WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(), MB_OK);
}

std::vector<bool> Win32Dialogs::AboutBox(const std::string& caption, const std::string& text,
                                         const std::vector<AboutSwitch>& switches) {
    return RunAboutBox(Owner(), caption, text, switches);
}

void Win32Dialogs::EditAppRules(AppRulesModel& model) { RunAppRulesDialog(Owner(), model); }

std::optional<std::string> Win32Dialogs::ChooseFile(const FileDialogRequest& request) {
    const std::wstring filter = WindowsFileFilter(request.filter);
    const std::wstring folder = WideFromUtf8(request.folder);
    const std::wstring suffix = WideFromUtf8(request.defaultSuffix);
    // The zero-filled buffer gives the dialog an empty initial name and receives the chosen path.
    std::wstring chosen(kChosenPathChars, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = Owner();
    // An empty filter passes null, so the dialog shows no filter list.
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.lpstrFile = chosen.data();
    dialog.nMaxFile = static_cast<DWORD>(chosen.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    BOOL done = FALSE;
    if (request.save) {
        dialog.lpstrDefExt = suffix.empty() ? nullptr : suffix.c_str();
        dialog.Flags |= OFN_OVERWRITEPROMPT;  // an existing file is replaced only when confirmed
        done = GetSaveFileNameW(&dialog);
    } else {
        // Opening requires an existing file; saving instead asks before replacing one.
        dialog.Flags |= OFN_FILEMUSTEXIST;
        done = GetOpenFileNameW(&dialog);
    }
    // FALSE with extended error 0 is a cancel and is not logged; either way no path is returned.
    if (done == FALSE) {
        if (const DWORD error = CommDlgExtendedError(); error != 0)
            LogWarning(LogArea::App, "The file dialog failed: error " + std::to_string(error));
        return std::nullopt;
    }
    // The path ends at its first terminator; the buffer's unused zeros are cut off.
    chosen.resize(chosen.find(L'\0'));
    return Utf8FromWide(chosen);
}

UnsavedMacrosAnswer Win32Dialogs::AskUnsavedMacros(const UnsavedMacrosQuestion& question) {
    return RunQuestionBox(Owner(), question);
}

}  // namespace zrv
