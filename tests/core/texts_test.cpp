/*
 * Checks the two text catalogues as a whole: kAllTexts lists member pointers into Texts, and the
 * tests walk it for both languages through TextsOf. Texts named in IsFormat must hold exactly one
 * %s, and all others no % at all. Texts in the one-form list must match across languages, and all
 * others must differ. A few entries are compared byte for byte, and FormatText and WithProductName
 * are checked to insert their argument unchanged.
 */
#include "core/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zrv {
namespace {

constexpr Language kLanguages[] = {Language::Chinese, Language::English};

// Matches by member pointer, so a new format text must be added here, or the percent test expects
// it to hold no % at all.
bool IsFormat(const char* Texts::*text) {
    return text == &Texts::plugInFormat || text == &Texts::openFailedFormat || text == &Texts::exportFailedFormat ||
           text == &Texts::importFailedFormat || text == &Texts::importNoProfileFormat || text == &Texts::importNoPrimaryFormat ||
           text == &Texts::settingsUnwritableFormat || text == &Texts::settingsUnreadableFormat ||
           text == &Texts::macrosUnwritableFormat || text == &Texts::switchSaveFailedFormat ||
           text == &Texts::switchLayoutFailedFormat || text == &Texts::macroImportFailedFormat ||
           text == &Texts::dpiNoticeFormat || text == &Texts::dpiLevelNoticeFormat || text == &Texts::profileNoticeFormat ||
           text == &Texts::ruleNoticeFormat || text == &Texts::appRulesUnwritableFormat ||
           text == &Texts::appEnableExtensionFormat || text == &Texts::noTrayNoticeFormat || text == &Texts::levelFormat ||
           text == &Texts::levelEnabledFormat || text == &Texts::pointerSpeedFormat || text == &Texts::scrollLinesFormat ||
           text == &Texts::leftAloneFormat;
}

TEST(Texts, EveryTextExistsInBothLanguages) {
    for (Language language : kLanguages) {
        for (size_t i = 0; i < kAllTexts.size(); ++i) {
            const char* text = TextsOf(language).*kAllTexts[i];
            // ASSERT ends the test at the first null pointer, because the next line would
            // otherwise build a string_view from it.
            ASSERT_NE(text, nullptr) << "text " << i;
            EXPECT_NE(std::string_view(text), "") << "text " << i;
        }
    }
}

// Formats take exactly one %s; every other text is shown as it is and holds no %.
TEST(Texts, FormatsTakeOneStringAndNothingElse) {
    for (Language language : kLanguages) {
        for (size_t i = 0; i < kAllTexts.size(); ++i) {
            const std::string_view text = TextsOf(language).*kAllTexts[i];
            size_t percents = 0;
            // Each % found must begin %s, and the search resumes one past it, so "%%" counts twice
            // and fails, as "%d" would.
            for (size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
                ++percents;
                EXPECT_EQ(text.substr(at, 2), "%s") << text;
            }
            EXPECT_EQ(percents, IsFormat(kAllTexts[i]) ? 1u : 0u) << text;
        }
    }
}

TEST(Texts, TheDesignsOwnWordsByteForByte) {
    struct Case {
        Language language;
        const char* Texts::*text;
        std::string_view expected;
    };
    // Comparisons are exact, so the trailing spaces of the tray label and each English entry given
    // in Chinese are part of what is checked.
    const Case cases[] = {
        {Language::Chinese, &Texts::windowTitle, "Norvane.电竞游戏鼠标"},
        {Language::English, &Texts::windowTitle, "Halvex Gaming Mouse"},
        {Language::Chinese, &Texts::trayShow, "显示窗口   "},
        {Language::Chinese, &Texts::trayExit, "关闭驱动"},
        {Language::English, &Texts::trayShow, "Show Window"},
        {Language::English, &Texts::trayExit, "Exit Driver"},
        {Language::Chinese, &Texts::plugInFormat, "请插入【%s】USB鼠标"},
        {Language::English, &Texts::plugInFormat, "Please plug-in【%s】USB Mouse"},
        {Language::English, &Texts::aboutMenu, "&About ZRV_Vantix..."},
        {Language::English, &Texts::aboutTitle, "About ZRV_Vantix"},
        {Language::English, &Texts::aboutText, "ZRV_Vantix Version 1.0"},
        {Language::English, &Texts::missingFile, "找不到配置文件"},
        {Language::English, &Texts::badLayoutValue, "加载ini错误！"},
        {Language::English, &Texts::macroOverflow, "Overflow!!!"},
        {Language::English, &Texts::profileFileFilter, "All Files(*.ini)"},
        {Language::Chinese, &Texts::macroFileFilter, "All Files(*.dat)"},
        {Language::English, &Texts::exportFailedFormat, "The profile could not be saved to %s."},
        {Language::Chinese, &Texts::recordLabel, "录制"},
        {Language::Chinese, &Texts::stopLabel, "停止"},
        {Language::English, &Texts::recordLabel, "Record"},
        {Language::English, &Texts::stopLabel, "Stop"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextsOf(c.language).*c.text, c.expected);
}

// Texts the design gives in one form only are the same in both catalogues; the others differ.
TEST(Texts, OneFormTextsAreTheSameInBothLanguages) {
    // A listed text must read the same in both catalogues, and any text not listed must differ, so
    // a new text with one wording fails the else branch until it is added here.
    const auto oneForm = [](const char* Texts::*text) {
        for (const char* Texts::*same :
             {&Texts::systemMenuMinimize, &Texts::systemMenuClose, &Texts::aboutMenu, &Texts::aboutTitle, &Texts::aboutText,
              &Texts::missingFile, &Texts::badLayoutValue, &Texts::macroOverflow, &Texts::profileFileFilter, &Texts::fireTimeUnit,
              &Texts::downCountPrefix, &Texts::upCountPrefix, &Texts::macroFileFilter, &Texts::dpiNoticeFormat})
            if (text == same) return true;
        return false;
    };
    const Texts& chinese = TextsOf(Language::Chinese);
    const Texts& english = TextsOf(Language::English);
    for (size_t i = 0; i < kAllTexts.size(); ++i) {
        const std::string_view zh = chinese.*kAllTexts[i];
        const std::string_view en = english.*kAllTexts[i];
        if (oneForm(kAllTexts[i])) EXPECT_EQ(zh, en) << "text " << i;
        else EXPECT_NE(zh, en) << "text " << i;
    }
}

TEST(Texts, FormattingPutsTheArgumentInVerbatim) {
    const Texts& english = TextsOf(Language::English);
    // The %s inside the argument comes out as written, so the argument is inserted as plain text
    // and never read as a format.
    EXPECT_EQ(FormatText(english.exportFailedFormat, "/home/a b/100%s.ini"),
              "The profile could not be saved to /home/a b/100%s.ini.");
    EXPECT_EQ(FormatText(TextsOf(Language::Chinese).importFailedFormat, "x.ini"), "无法读取配置文件 x.ini。");
    // WithProductName fills the single %s of a format with the product name.
    EXPECT_EQ(WithProductName(TextsOf(Language::Chinese).plugInFormat), "请插入【Norvane】USB鼠标");
    // An empty argument leaves the two spaces around the placeholder side by side.
    EXPECT_EQ(FormatText(english.settingsUnwritableFormat, ""), "The settings file  could not be written.");
}

}  // namespace
}  // namespace zrv
