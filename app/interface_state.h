// What the window shows: the page, the interface language and the pointer's element.
#pragma once

#include <atomic>
#include <cstdint>

#include "app/hit_test.h"
#include "app/keyboard_focus.h"
#include "core/language.h"
#include "skin/paint_inputs.h"

namespace zrv {

struct InterfaceState {
    // The lighting preview's thread reads the page.
    std::atomic<Page> currentPage{Page::Main};
    std::atomic<Language> language{Language::Chinese};
    // VER_SEL as read. Besides the language it decides which language element shows down
    // (neither for a value other than 0 and 1) and whether profile 5's factory section is
    // the English one (only for 1); set with the language by SetStoredLanguage.
    int32_t storedLanguage = 0;
    HoverIndices hover;
    bool buttonPressed = false;
    // The element the keys act on; a click moves it to the clicked element.
    FocusId focus = kNoFocus;
    // Whether the focus mark shows: after a key moved or used the focus, not after a click.
    bool focusShown = false;
};

inline void SetStoredLanguage(InterfaceState& ui, int32_t stored) {
    ui.storedLanguage = stored;
    ui.language = LanguageFromStored(stored);
}

}  // namespace zrv
