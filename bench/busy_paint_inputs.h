// A page with every painting rule busy, for the paint benchmarks of both systems.
#pragma once

#include "config/profile.h"
#include "skin/paint_inputs.h"

namespace zrv {

// Every rule busy: hover, pressed states, all bars, slider, recording, labels.
inline PaintInputs BusyInputs(int page, Size maskSize) {
    PaintInputs in;
    in.currentPage = static_cast<Page>(page);
    in.profile = FactoryProfile;
    in.profile.DPI_SET = {11, 11, 11, 11};
    in.profile.FIRE_TIME = 200;
    in.profile.MACRO_MODE2 = 1;
    in.currentProfile = 3;
    in.mainHover = 27;
    in.advancedHover = 12;
    in.colorHover = 4;
    in.recordingActive = true;
    in.downCount = 12;
    in.upCount = 11;
    in.currentMacroRepeatShown = true;
    in.ledPreviewColor = 0;
    in.language = Language::English;
    in.maskSize = maskSize;
    in.appliedDpiCodes = {0x04, 0x06, 0x09, 0x0D};
    return in;
}

}  // namespace zrv
