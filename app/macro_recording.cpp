// Recording a macro from the keyboard: every press and release the capture delivers becomes
// an event, and the pause before the next one is measured on the steady clock.
#include <algorithm>
#include <chrono>

#include "app/macro_editor.h"
#include "core/texts.h"
#include "macro/key_codes.h"

namespace zrv {
namespace {

constexpr int32_t kMaxRecordedEvents = 216;
constexpr int32_t kMaxRecordedPresses = 108;
constexpr int64_t kLongestDelay = 65535;  // milliseconds; a delay field holds no more

}  // namespace

void MacroEditor::ToggleRecording() {
    MacroControls& controls = desktop_.macroControls;
    controls.FocusList(MacroList::Events);
    // A Stop click always stops: the keyboard is never left captured.
    if (recording_.active) {
        StopRecording();
        return;
    }
    // Without the page there is no name list to record into.
    if (!ControlsShown() || controls.ListRowCount(MacroList::Names) == 0) return;

    const int32_t m = std::clamp(controls.SelectedListRow(MacroList::Names), 0, kUserMacroSlots - 1);
    recording_.active = true;
    recording_.macro = m;
    recording_.recordedCount = 0;
    recording_.pressCount = 0;
    recording_.heldKeys = {};
    recording_.heldCount = 0;
    downCount_ = 0;
    upCount_ = 0;

    const std::string name = controls.ListRowText(MacroList::Names, m);
    EditMacro(state_.macros, m, [this, &name](Macro& macro) {
        macro = state_.macros.slot[kBlankSlot];
        SetMacroName(macro, name);
        macro.repeatMode = 0;
        macro.repeatCount = 1;
    });
    state_.macros.currentMacro = m;
    controls.SetEditText(MacroEdit::Repeat, "1");
    controls.EnableRepeatBox(false);
    controls.ClearList(MacroList::Events);
    unsaved_ = true;

    // The slot is ready before the first key can arrive.
    const bool captured = desktop_.keyboard.Start([this](CapturedKey key) { OnCapturedKey(key); });
    if (!captured && !recording_.captureRefusedShown) {
        recording_.captureRefusedShown = true;
        desktop_.dialogs.MessageBox(state_.programName, TextsOf(state_.language).captureRefused);
    }
    desktop_.window.InvalidateWindow();
}

void MacroEditor::OnCapturedKey(CapturedKey key) {
    Recording& r = recording_;
    if (!r.active) return;
    const bool autoRepeat = r.lastKey && r.lastKey->virtualKey == key.virtualKey && r.lastKey->down == key.down;
    if (autoRepeat || r.recordedCount >= kMaxRecordedEvents) {
        r.lastKey = key;
        return;
    }

    // A dropped key leaves the last key as it was: the next message is judged afresh.
    if (key.down) {
        // The held list is full: this press and so its release are dropped.
        if (r.pressCount >= kMaxRecordedPresses || r.heldCount >= static_cast<int32_t>(r.heldKeys.size())) return;
        r.heldKeys[static_cast<size_t>(r.heldCount)] = key.virtualKey;
        ++r.heldCount;
        ++r.pressCount;
    } else {
        const auto heldEnd = r.heldKeys.begin() + r.heldCount;
        const auto held = std::find(r.heldKeys.begin(), heldEnd, key.virtualKey);
        if (held == heldEnd) return;  // its press was not recorded
        std::copy(held + 1, heldEnd, held);
        --r.heldCount;
        r.heldKeys[static_cast<size_t>(r.heldCount)] = 0;
    }

    // Steady time: a clock change or midnight inside a pause never makes it wrong.
    const Clock::TimePoint now = clock_.Now();
    const int64_t elapsed =
        r.lastEventTime ? std::chrono::duration_cast<std::chrono::milliseconds>(now - *r.lastEventTime).count() : 0;
    r.lastEventTime = now;
    const auto delay = static_cast<uint16_t>(std::clamp<int64_t>(elapsed, 0, kLongestDelay));

    const int32_t k = r.recordedCount;
    const auto slot = static_cast<size_t>(k);
    EditMacro(state_.macros, r.macro, [&](Macro& macro) {
        macro.events[slot] = {VirtualKeyToUsage(key.virtualKey), key.down ? kActionDown : kActionUp};
        if (k > 0) {
            macro.delays[slot - 1] = delay;
            macro.delays[slot] = kNewEventDelay;
        }
        // Counted as it grows, so a return to the page lists what is recorded so far.
        macro.eventCount = static_cast<uint8_t>(k + 1);
    });
    AppendEventRows(r.macro, k);
    r.recordedCount = k + 1;
    r.lastKey = key;
}

void MacroEditor::StopRecording() {
    if (!recording_.active) return;
    recording_.active = false;
    const auto count = static_cast<uint8_t>(recording_.recordedCount & 0xFF);
    EditMacro(state_.macros, recording_.macro, [count](Macro& macro) { macro.eventCount = count; });
    desktop_.keyboard.Stop();
    // Element 4 goes back to Record.
    desktop_.window.InvalidateWindow();
}

}  // namespace zrv
