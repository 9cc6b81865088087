// Everything a paint of the main window reads, gathered by the window before each paint.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/profile.h"
#include "core/element_ids.h"
#include "core/function_codes.h"
#include "core/language.h"
#include "core/page.h"
#include "skin/skin_image.h"

namespace zrv {

struct PaintInputs {
    Page currentPage = Page::Main;  // CurrentPage; other values paint the main page
    int mainHover = kNoElement;     // HoverIndex of MainButtons; 255 or out of the table: none
    int advancedHover = kNoElement;
    int colorHover = kNoElement;
    bool buttonPressed = false;  // ButtonPressed

    ProfileSettings profile;                                // snapshot of the live profile
    int32_t currentProfile = 0;                             // CurConfig (1..5; 0 when the settings file names none)
    std::array<uint8_t, kDpiLevelCount> appliedDpiCodes{};  // device DPI code last applied per level

    bool recordingActive = false;                               // RecordingActive
    int32_t downCount = 0;                                      // DownCount
    int32_t upCount = 0;                                        // UpCount
    bool currentMacroRepeatShown = false;                       // the repeat element of macro CurrentMacro is down
    std::array<std::string, kUserMacroCount> userMacroNames{};  // UTF-8 names of user macros 0..11

    uint8_t ledPreviewDark = 0;   // LedPreviewDark: nonzero shows the grey lamp
    uint8_t ledPreviewColor = 0;  // LedPreviewColor 0..3

    Language language = Language::Chinese;
    int32_t storedLanguage = 0;  // VER_SEL: 0 and 1 show their language element down
    Size maskSize;               // MaskSize: the painted area
    Rect focusMark;              // the element the keyboard focus marks; empty for none
};

// The page a paint shows: the current one, or the main page for any other value.
constexpr Page ShownPage(const PaintInputs& inputs) {
    return inputs.currentPage == Page::Advanced || inputs.currentPage == Page::Color ? inputs.currentPage : Page::Main;
}

}  // namespace zrv
