// Recording a macro from the keyboard (advanced page element 4): every press and release the
// capture delivers becomes an event of the selected macro, and the pause before the next one
// is measured on the steady clock.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/interface_state.h"
#include "app/macro_editor.h"
#include "app/working_macros.h"
#include "ports/clock.h"
#include "ports/desktop.h"

namespace zrv {

class MacroRecorder {
public:
    // caption: the program's name, for message boxes. The editor shows each recorded event.
    MacroRecorder(std::string caption, const InterfaceState& ui, WorkingMacros& macros, MacroEditor& editor, Desktop desktop,
                  Clock& clock);

    // Element 4: starts a recording into the selected macro, or stops the one running.
    void ToggleRecording();
    // A key from the keyboard capture while recording; ignored otherwise.
    void OnCapturedKey(CapturedKey key);
    // Hiding, exiting and a language switch end a recording first, so the keyboard is never
    // left captured; an import, an export and a reset wait until it has ended.
    void StopRecording();
    bool RecordingActive() const { return active_; }
    // Told after each recording has stopped.
    void SetEndedSink(std::function<void()> sink) { ended_ = std::move(sink); }

private:
    std::string caption_;
    const InterfaceState& ui_;
    WorkingMacros& macros_;
    MacroEditor& editor_;
    Desktop desktop_;
    Clock& clock_;

    std::function<void()> ended_;
    bool active_ = false;
    int32_t macro_ = 0;
    int32_t recordedCount_ = 0;
    int32_t pressCount_ = 0;  // presses of this recording: the 108 limit
    std::array<uint8_t, 9> heldKeys_{};
    int32_t heldCount_ = 0;
    std::optional<CapturedKey> lastKey_;  // kept across recordings, as auto-repeat is
    std::optional<Clock::TimePoint> lastEventTime_;
    bool captureRefusedShown_ = false;
};

}  // namespace zrv
