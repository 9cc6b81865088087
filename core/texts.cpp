/*
 * Holds every user-visible string as two compile-time catalogues of the same Texts layout, one
 * Chinese and one English, and hands out the one that matches a Language. Callers read a member of
 * the chosen catalogue. The Format members go through FormatText, which fills their single %s with
 * one string argument. Both catalogues are namespace-scope constants, so the reference TextsOf
 * returns and every pointer inside it stay valid for the whole run. The size check against
 * kAllTexts keeps that list's count equal to the struct's member count, so code walking kAllTexts
 * covers as many texts as Texts holds.
 */
#include "core/texts.h"

#include <cstdio>
#include <vector>

namespace zrv {
namespace {

// A new text needs its place in kAllTexts too.
static_assert(sizeof(Texts) == std::tuple_size_v<decltype(kAllTexts)> * sizeof(const char*));

// Designated initializers must name the members in their declaration order in Texts, or the build
// fails. A member left out is value-initialized to a null pointer, so each catalogue sets every
// one. Every Format text holds exactly one %s, because FormatText passes a single argument. A
// second conversion, or a percent sign not written as %%, would consume an argument that is not
// there.
constexpr Texts kChinese{
    .windowTitle = "Norvane.电竞游戏鼠标",
    .trayShow = "显示窗口   ",
    .trayExit = "关闭驱动",
    .systemMenuMinimize = "Minimize",
    .systemMenuClose = "Close",
    .aboutMenu = "&About ZRV_Vantix...",
    .aboutTitle = "About ZRV_Vantix",
    .aboutText = "ZRV_Vantix Version 1.0",
    .autostartLabel = "登录桌面时在托盘中启动",
    .autostartFailed = "无法更改登录时的自动启动项。",
    .plugInFormat = "请插入【%s】USB鼠标",
    .openFailedFormat =
        "已找到【%s】USB鼠标，但无法打开它的接口。\n"
        "请将程序文件夹中的 udev 规则 70-zrv-vantix.rules 复制为 /etc/udev/rules.d/70-zrv-vantix.rules，"
        "然后重新插拔鼠标。",
    .missingFile = "找不到配置文件",
    .badLayoutValue = "加载ini错误！",
    .macroOverflow = "Overflow!!!",
    .profileFileFilter = "All Files(*.ini)",
    .exportFailedFormat = "无法将配置保存到 %s。",
    .importFailedFormat = "无法读取配置文件 %s。",
    .importNoProfileFormat = "文件 %s 中没有配置，未导入。",
    .importNoPrimaryFormat = "文件 %s 中的配置没有任何按键为左键，未导入。",
    .settingsUnwritableFormat = "无法写入设置文件 %s。",
    .settingsUnreadableFormat = "无法使用设置文件 %s，已从出厂配置开始。",
    .macrosUnwritableFormat = "无法将宏保存到 %s。",
    .recordLabel = "录制",
    .stopLabel = "停止",
    .fireTimeUnit = "ms",
    .downCountPrefix = "[↓]",
    .upCountPrefix = "[↑]",
    .captureRefused = "桌面不允许捕获键盘：只有本窗口获得焦点时按键才会被录制。",
    .unsavedMacrosQuestion = "宏有未保存的更改。切换语言前要保存吗？",
    .saveLabel = "保存",
    .discardLabel = "不保存",
    .cancelLabel = "取消",
    .switchSaveFailedFormat = "无法将宏保存到 %s，语言未更改。",
    .switchLayoutFailedFormat = "布局文件 %s 缺失或无法读取，语言未更改。",
    .macroFileFilter = "All Files(*.dat)",
    .macroImportFailedFormat = "无法读取宏文件 %s。",
    .noticesLabel = "DPI 或配置改变时显示桌面通知",
    .noticesFailed = "无法保存通知设置。",
    .dpiNoticeFormat = "%s DPI",
    .dpiLevelNoticeFormat = "DPI 档位 %s",
    .profileNoticeFormat = "配置 %s",
    .ruleNoticeFormat = "当前程序：%s",
    .usersProfileNotice = "已恢复您选择的配置",
    .noTrayNoticeSummary = "鼠标设置仍在运行",
    .noTrayNoticeFormat = "桌面没有系统托盘来放它的图标。再次启动 %s 即可显示窗口。",
    .leftAloneNotice = "桌面的指针速度未更改",
    .leftAloneFormat = "无法写入 %s，无法保存您原来的设置，因此桌面的指针速度和滚轮行数保持不变。鼠标本身的设置照常生效。",
    .appProfilesMenu = "应用程序配置…",
    .appProfilesTitle = "应用程序配置",
    .appProgramColumn = "程序",
    .appProfileColumn = "配置",
    .appAddLabel = "添加",
    .appRemoveLabel = "删除",
    .appPauseLabel = "暂停所有规则",
    .appCloseLabel = "关闭",
    .appNamePlaceholder = "程序名、窗口类或应用 ID",
    .appSeenLabel = "最近在前台的程序：",
    .appPickLabel = "点选窗口…",
    .appPickHint = "请点击该程序的窗口。按任意键或其他鼠标键取消。",
    .appPickRefused = "另一个程序占用着鼠标指针：请输入程序名。",
    .appNoActiveWindow = "此桌面不告诉程序哪个窗口处于活动状态：规则会被保留，但在这里不起作用。",
    .appEnableExtensionFormat =
        "GNOME 只通过扩展告诉程序哪个窗口处于活动状态。请启用一次随本程序安装的扩展：gnome-extensions enable "
        "%s，然后注销并重新登录。",
    .appBadName = "程序名须为 1 到 255 个字节，且不能包含控制字符。",
    .appRulesUnwritableFormat = "无法写入规则文件 %s。",
    .minimizeName = "最小化",
    .hideName = "隐藏到托盘",
    .webSiteName = "厂商网站",
    .levelFormat = "档位 %s",
    .levelEnabledFormat = "启用档位 %s",
    .pointerSpeedFormat = "指针速度 %s",
    .scrollLinesFormat = "滚动行数 %s",
    .fireIntervalName = "连发间隔",
    .fireLongerName = "增加连发间隔",
    .fireShorterName = "减少连发间隔",
    .saveMacroName = "保存宏",
};

// A text added to Texts needs a value here and in kChinese with the same number of %s. Callers
// format whichever catalogue TextsOf picks with the same argument.
constexpr Texts kEnglish{
    .windowTitle = "Halvex Gaming Mouse",
    .trayShow = "Show Window",
    .trayExit = "Exit Driver",
    .systemMenuMinimize = "Minimize",
    .systemMenuClose = "Close",
    .aboutMenu = "&About ZRV_Vantix...",
    .aboutTitle = "About ZRV_Vantix",
    .aboutText = "ZRV_Vantix Version 1.0",
    .autostartLabel = "Start in the tray when I log in",
    .autostartFailed = "The autostart entry could not be changed.",
    .plugInFormat = "Please plug-in【%s】USB Mouse",
    .openFailedFormat =
        "The【%s】USB Mouse was found, but its interfaces could not be opened.\n"
        "Install the udev rule 70-zrv-vantix.rules from the program's folder as /etc/udev/rules.d/70-zrv-vantix.rules, "
        "then plug the mouse in again.",
    .missingFile = "找不到配置文件",
    .badLayoutValue = "加载ini错误！",
    .macroOverflow = "Overflow!!!",
    .profileFileFilter = "All Files(*.ini)",
    .exportFailedFormat = "The profile could not be saved to %s.",
    .importFailedFormat = "The profile file %s could not be read.",
    .importNoProfileFormat = "The file %s holds no profile; nothing was imported.",
    .importNoPrimaryFormat = "The profile in %s gives no button the left click; nothing was imported.",
    .settingsUnwritableFormat = "The settings file %s could not be written.",
    .settingsUnreadableFormat = "The settings file %s could not be used; the program starts from the factory profile.",
    .macrosUnwritableFormat = "The macros could not be saved to %s.",
    .recordLabel = "Record",
    .stopLabel = "Stop",
    .fireTimeUnit = "ms",
    .downCountPrefix = "[↓]",
    .upCountPrefix = "[↑]",
    .captureRefused =
        "The desktop does not allow capturing the keyboard: keys are recorded only while this window has the focus.",
    .unsavedMacrosQuestion = "The macros have unsaved changes. Save them before the language changes?",
    .saveLabel = "Save",
    .discardLabel = "Discard",
    .cancelLabel = "Cancel",
    .switchSaveFailedFormat = "The macros could not be saved to %s; the language was not changed.",
    .switchLayoutFailedFormat = "The layout file %s is missing or cannot be read; the language was not changed.",
    .macroFileFilter = "All Files(*.dat)",
    .macroImportFailedFormat = "The macro file %s could not be read.",
    .noticesLabel = "Show a desktop notice when the DPI or the profile changes",
    .noticesFailed = "The notice setting could not be saved.",
    .dpiNoticeFormat = "%s DPI",
    .dpiLevelNoticeFormat = "DPI level %s",
    .profileNoticeFormat = "Profile %s",
    .ruleNoticeFormat = "For %s, in front",
    .usersProfileNotice = "Your own profile again",
    .noTrayNoticeSummary = "The mouse settings are still running",
    .noTrayNoticeFormat = "This desktop has no tray for their icon. Start %s again to bring the window back.",
    .leftAloneNotice = "The desktop's pointer speed is unchanged",
    .leftAloneFormat =
        "%s could not be written to keep your own values, so the desktop's pointer speed and scroll lines stay as they are. The "
        "mouse's own settings still take effect.",
    .appProfilesMenu = "Application profiles…",
    .appProfilesTitle = "Application profiles",
    .appProgramColumn = "Program",
    .appProfileColumn = "Profile",
    .appAddLabel = "Add",
    .appRemoveLabel = "Remove",
    .appPauseLabel = "Pause every rule",
    .appCloseLabel = "Close",
    .appNamePlaceholder = "Program name, window class or app id",
    .appSeenLabel = "Recently in front:",
    .appPickLabel = "The next window I click…",
    .appPickHint = "Click a window of the program. Any key or another mouse button cancels.",
    .appPickRefused = "Another program holds the pointer: type the program's name instead.",
    .appNoActiveWindow = "This desktop does not tell programs which window is active: the rules are kept but do nothing here.",
    .appEnableExtensionFormat =
        "GNOME tells programs which window is active only through an extension. Enable the one installed with this program once: "
        "gnome-extensions enable %s, then log out and in again.",
    .appBadName = "A program name is 1 to 255 bytes long and holds no control characters.",
    .appRulesUnwritableFormat = "The rules file %s could not be written.",
    .minimizeName = "Minimize",
    .hideName = "Hide to tray",
    .webSiteName = "Maker's web site",
    .levelFormat = "Level %s",
    .levelEnabledFormat = "Level %s on",
    .pointerSpeedFormat = "Pointer speed %s",
    .scrollLinesFormat = "Scroll lines %s",
    .fireIntervalName = "Auto-fire interval",
    .fireLongerName = "Longer auto-fire interval",
    .fireShorterName = "Shorter auto-fire interval",
    .saveMacroName = "Save macro",
};

}  // namespace

// Every Language value other than Chinese gets the English catalogue. A language switch only needs
// a new call, since neither catalogue is ever freed or changed.
const Texts& TextsOf(Language language) { return language == Language::Chinese ? kChinese : kEnglish; }

// Uses two passes of snprintf. The first pass, with a null buffer and size zero, writes nothing
// and returns the length the text needs without its terminator. The second pass writes into a
// buffer of exactly that length plus one. Example: "Profile %s" with "3" measures 9, allocates 10
// and returns the 9 characters "Profile 3".
std::string FormatText(const char* format, const std::string& argument) {
    // argument.c_str() ends at the first zero byte, so an argument that holds an embedded zero is
    // printed only up to it.
    const int length = std::snprintf(nullptr, 0, format, argument.c_str());
    // A negative result means an encoding or format error. Zero is a text that formats to nothing,
    // such as a bare %s with an empty argument. Both return an empty string without the second
    // call.
    if (length <= 0) return {};
    // The extra byte takes the terminator snprintf always writes; without it, the last character
    // of the text would be cut off.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    // Uses the same format and argument as the measuring call, so it writes exactly length
    // characters plus the terminator.
    std::snprintf(buffer.data(), buffer.size(), format, argument.c_str());
    // Built from the measured length, so the terminator stays out of the returned string.
    return std::string(buffer.data(), static_cast<size_t>(length));
}

}  // namespace zrv
