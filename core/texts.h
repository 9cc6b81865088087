// Everything the program itself says, one catalogue per interface language. A text the
// design gives in one form only is the same in both catalogues.
#pragma once

#include <array>
#include <string>

#include "core/language.h"
#include "core/product.h"

namespace zrv {

struct Texts {
    // The window and the tray.
    const char* windowTitle;
    const char* trayShow;
    const char* trayExit;
    // The window's system menu and the About box.
    const char* systemMenuMinimize;
    const char* systemMenuClose;
    const char* aboutMenu;
    const char* aboutTitle;
    const char* aboutText;
    const char* autostartLabel;  // the About box's switch of the autostart entry
    const char* autostartFailed;
    // Start-up without a usable mouse; %s: the product name.
    const char* plugInFormat;
    const char* openFailedFormat;
    // Files.
    const char* missingFile;               // a layout or macro file is missing
    const char* badLayoutValue;            // a layout value has too many fields
    const char* macroOverflow;             // a macro is full
    const char* profileFileFilter;         // the file dialog of import and export
    const char* exportFailedFormat;        // %s: the file
    const char* importFailedFormat;        // %s: the file
    const char* importNoProfileFormat;     // %s: the file, which holds no profile
    const char* importNoPrimaryFormat;     // %s: the file, whose profile has no left click
    const char* settingsUnwritableFormat;  // %s: the settings file
    const char* settingsUnreadableFormat;  // %s: the settings file, replaced by the factory profile
    const char* macrosUnwritableFormat;    // %s: the macro file
    // Labels the advanced page paints from its state.
    const char* recordLabel;
    const char* stopLabel;
    const char* fireTimeUnit;     // after the auto-fire interval
    const char* downCountPrefix;  // before the count of down events
    const char* upCountPrefix;
    // The desktop refused a keyboard capture for a recording.
    const char* captureRefused;
    // The language elements and the macro files' import and export.
    const char* unsavedMacrosQuestion;
    const char* saveLabel;
    const char* discardLabel;
    const char* cancelLabel;
    const char* switchSaveFailedFormat;    // %s: the working macro file
    const char* switchLayoutFailedFormat;  // %s: the layout file
    const char* macroFileFilter;
    const char* macroImportFailedFormat;  // %s: the file
    // The About box's switch of the desktop notices.
    const char* noticesLabel;
    const char* noticesFailed;
    // Desktop notices of what the mouse has now.
    const char* dpiNoticeFormat;       // summary; %s: the DPI
    const char* dpiLevelNoticeFormat;  // body; %s: the level, from 1
    const char* profileNoticeFormat;   // summary; %s: the profile, 1..5
    const char* ruleNoticeFormat;      // body; %s: the program in front
    const char* usersProfileNotice;    // body: the user's own profile is back
    // The window went away on a desktop with no tray to hold the icon.
    const char* noTrayNoticeSummary;
    const char* noTrayNoticeFormat;  // body; %s: the program's name, to start again
    // A notice, once: the desktop's pointer settings were not changed, since the user's own
    // could not be kept first.
    const char* leftAloneNotice;  // summary
    const char* leftAloneFormat;  // body; %s: the file that could not be written
    // The application profiles' dialog, opened from the system menu.
    const char* appProfilesMenu;
    const char* appProfilesTitle;
    const char* appProgramColumn;
    const char* appProfileColumn;
    const char* appAddLabel;
    const char* appRemoveLabel;
    const char* appPauseLabel;
    const char* appCloseLabel;
    const char* appNamePlaceholder;        // the field where a program's name is typed
    const char* appSeenLabel;              // before the programs seen in front
    const char* appPickLabel;              // takes the next window the user clicks
    const char* appPickHint;               // while the pointer picks a window
    const char* appPickRefused;            // another program holds the pointer
    const char* appNoActiveWindow;         // this desktop does not tell which window is active
    const char* appEnableExtensionFormat;  // GNOME: how to enable our Shell extension (%s: its id)
    const char* appBadName;
    const char* appRulesUnwritableFormat;  // %s: the rules file
    // Names for assistive technologies of the elements that paint no label of their own.
    const char* minimizeName;
    const char* hideName;
    const char* webSiteName;
    const char* levelFormat;         // %s: the DPI level, from 1
    const char* levelEnabledFormat;  // %s: the DPI level, from 1
    const char* pointerSpeedFormat;  // %s: the step, from 1
    const char* scrollLinesFormat;   // %s: the lines
    const char* fireIntervalName;    // the slider, before its value
    const char* fireLongerName;
    const char* fireShorterName;
    const char* saveMacroName;  // the macro editor's save, whose label is the profile's save's
};

// Every text of a catalogue, for walking over all of them.
inline constexpr auto kAllTexts = std::to_array<const char * Texts::*>({
    &Texts::windowTitle,
    &Texts::trayShow,
    &Texts::trayExit,
    &Texts::systemMenuMinimize,
    &Texts::systemMenuClose,
    &Texts::aboutMenu,
    &Texts::aboutTitle,
    &Texts::aboutText,
    &Texts::plugInFormat,
    &Texts::openFailedFormat,
    &Texts::missingFile,
    &Texts::badLayoutValue,
    &Texts::macroOverflow,
    &Texts::profileFileFilter,
    &Texts::exportFailedFormat,
    &Texts::importFailedFormat,
    &Texts::importNoProfileFormat,
    &Texts::importNoPrimaryFormat,
    &Texts::settingsUnwritableFormat,
    &Texts::settingsUnreadableFormat,
    &Texts::recordLabel,
    &Texts::stopLabel,
    &Texts::fireTimeUnit,
    &Texts::downCountPrefix,
    &Texts::upCountPrefix,
    &Texts::autostartLabel,
    &Texts::autostartFailed,
    &Texts::macrosUnwritableFormat,
    &Texts::captureRefused,
    &Texts::unsavedMacrosQuestion,
    &Texts::saveLabel,
    &Texts::discardLabel,
    &Texts::cancelLabel,
    &Texts::switchSaveFailedFormat,
    &Texts::switchLayoutFailedFormat,
    &Texts::macroFileFilter,
    &Texts::macroImportFailedFormat,
    &Texts::noticesLabel,
    &Texts::noticesFailed,
    &Texts::dpiNoticeFormat,
    &Texts::dpiLevelNoticeFormat,
    &Texts::profileNoticeFormat,
    &Texts::ruleNoticeFormat,
    &Texts::usersProfileNotice,
    &Texts::noTrayNoticeSummary,
    &Texts::noTrayNoticeFormat,
    &Texts::leftAloneNotice,
    &Texts::leftAloneFormat,
    &Texts::appProfilesMenu,
    &Texts::appProfilesTitle,
    &Texts::appProgramColumn,
    &Texts::appProfileColumn,
    &Texts::appAddLabel,
    &Texts::appRemoveLabel,
    &Texts::appPauseLabel,
    &Texts::appCloseLabel,
    &Texts::appNamePlaceholder,
    &Texts::appSeenLabel,
    &Texts::appPickLabel,
    &Texts::appPickHint,
    &Texts::appPickRefused,
    &Texts::appNoActiveWindow,
    &Texts::appEnableExtensionFormat,
    &Texts::appBadName,
    &Texts::appRulesUnwritableFormat,
    &Texts::minimizeName,
    &Texts::hideName,
    &Texts::webSiteName,
    &Texts::levelFormat,
    &Texts::levelEnabledFormat,
    &Texts::pointerSpeedFormat,
    &Texts::scrollLinesFormat,
    &Texts::fireIntervalName,
    &Texts::fireLongerName,
    &Texts::fireShorterName,
    &Texts::saveMacroName,
});

const Texts& TextsOf(Language language);

// printf-style formatting of a text with one %s.
std::string FormatText(const char* format, const std::string& argument);
// The same with the product name.
inline std::string WithProductName(const char* format) { return FormatText(format, kProductName); }

}  // namespace zrv
