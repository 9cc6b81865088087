#include "app/macro_recorder.h"

#include <algorithm>
#include <chrono>

#include "core/texts.h"
#include "macro/key_codes.h"

namespace zrv {
namespace {

constexpr int32_t kMaxRecordedEvents = 216;
constexpr int32_t kMaxRecordedPresses = 108;
constexpr int64_t kLongestDelay = 65535;  // milliseconds; a delay field holds no more

}  // namespace

MacroRecorder::MacroRecorder(std::string caption, const InterfaceState& ui, WorkingMacros& macros, MacroEditor& editor,
                             Desktop desktop, Clock& clock)
    : caption_(std::move(caption)), ui_(ui), macros_(macros), editor_(editor), desktop_(desktop), clock_(clock) {}

void MacroRecorder::ToggleRecording() {
    MacroControls& controls = desktop_.macroControls;
    controls.FocusList(MacroList::Events);
    // A Stop click always stops: the keyboard is never left captured.
    if (active_) {
        StopRecording();
        return;
    }
    // Without the page there is no name list to record into.
    if (ui_.currentPage != Page::Advanced || controls.ListRowCount(MacroList::Names) == 0) return;

    const int32_t m = std::clamp(controls.SelectedListRow(MacroList::Names), 0, kUserMacroSlots - 1);
    active_ = true;
    macro_ = m;
    recordedCount_ = 0;
    pressCount_ = 0;
    heldKeys_ = {};
    heldCount_ = 0;
    editor_.ResetCounters();

    const std::string name = controls.ListRowText(MacroList::Names, m);
    EditMacro(macros_.table, m, [this, &name](Macro& macro) {
        macro = macros_.table.slot[kBlankSlot];
        SetMacroName(macro, name);
        macro.repeatMode = 0;
        macro.repeatCount = 1;
    });
    macros_.table.currentMacro = m;
    controls.SetEditText(MacroEdit::Repeat, "1");
    controls.EnableRepeatBox(false);
    controls.ClearList(MacroList::Events);
    editor_.MarkUnsaved();

    // The slot is ready before the first key can arrive.
    const bool captured = desktop_.keyboard.Start([this](CapturedKey key) { OnCapturedKey(key); });
    if (!captured && !captureRefusedShown_) {
        captureRefusedShown_ = true;
        desktop_.dialogs.MessageBox(caption_, TextsOf(ui_.language).captureRefused);
    }
    desktop_.window.InvalidateWindow();
}

void MacroRecorder::OnCapturedKey(CapturedKey key) {
    if (!active_) return;
    const bool autoRepeat = lastKey_ && lastKey_->virtualKey == key.virtualKey && lastKey_->down == key.down;
    if (autoRepeat || recordedCount_ >= kMaxRecordedEvents) {
        lastKey_ = key;
        return;
    }

    // A dropped key leaves the last key as it was: the next message is judged afresh.
    if (key.down) {
        // The held list is full: this press and so its release are dropped.
        if (pressCount_ >= kMaxRecordedPresses || heldCount_ >= static_cast<int32_t>(heldKeys_.size())) return;
        heldKeys_[static_cast<size_t>(heldCount_)] = key.virtualKey;
        ++heldCount_;
        ++pressCount_;
    } else {
        const auto heldEnd = heldKeys_.begin() + heldCount_;
        const auto held = std::find(heldKeys_.begin(), heldEnd, key.virtualKey);
        if (held == heldEnd) return;  // its press was not recorded
        std::copy(held + 1, heldEnd, held);
        --heldCount_;
        heldKeys_[static_cast<size_t>(heldCount_)] = 0;
    }

    // Steady time: a clock change or midnight inside a pause never makes it wrong.
    const Clock::TimePoint now = clock_.Now();
    const int64_t elapsed =
        lastEventTime_ ? std::chrono::duration_cast<std::chrono::milliseconds>(now - *lastEventTime_).count() : 0;
    lastEventTime_ = now;
    const auto delay = static_cast<uint16_t>(std::clamp<int64_t>(elapsed, 0, kLongestDelay));

    const int32_t k = recordedCount_;
    const auto slot = static_cast<size_t>(k);
    EditMacro(macros_.table, macro_, [&](Macro& macro) {
        macro.events[slot] = {VirtualKeyToUsage(key.virtualKey), key.down ? kActionDown : kActionUp};
        if (k > 0) {
            macro.delays[slot - 1] = delay;
            macro.delays[slot] = kNewEventDelay;
        }
        // Counted as it grows, so a return to the page lists what is recorded so far.
        macro.eventCount = static_cast<uint8_t>(k + 1);
    });
    editor_.AppendEventRows(macro_, k);
    recordedCount_ = k + 1;
    lastKey_ = key;
}

void MacroRecorder::StopRecording() {
    if (!active_) return;
    active_ = false;
    const auto count = static_cast<uint8_t>(recordedCount_ & 0xFF);
    EditMacro(macros_.table, macro_, [count](Macro& macro) { macro.eventCount = count; });
    desktop_.keyboard.Stop();
    // Element 4 goes back to Record.
    desktop_.window.InvalidateWindow();
    if (ended_) ended_();
}

}  // namespace zrv
