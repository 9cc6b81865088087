#include "device/device_threads.h"

#include <algorithm>
#include <chrono>

#include "config/profile.h"
#include "config/settings.h"
#include "core/function_codes.h"
#include "device/protocol.h"
#include "device/report_layouts.h"
#include "device/wire_tables.h"
#include "macro/macro_table.h"

namespace zrv {

using std::chrono::milliseconds;

namespace {

constexpr milliseconds kMinimumPause{15};
// A wake-up later than this (a busy system, not the timer's usual microseconds) moves
// the following deadlines rather than shorten the next pause.
constexpr milliseconds kLateWakeUp{1};
constexpr int kHeldPasses = 10000;

int UiButtonOfEvent(uint8_t eventCode) {
    for (int i = 0; i < kButtonCount; ++i)
        if (ButtonEventCode(i) == eventCode) return i;
    return -1;
}

}  // namespace

DeviceThreads::DeviceThreads(DeviceThreadContext context) : c_(std::move(context)) {
    c_.handOver.actionPending = false;
    c_.handOver.stopRequested = false;
    reader_ = std::jthread([this](const std::stop_token& stop) { ReaderLoop(stop); });
    action_ = std::jthread([this](const std::stop_token& stop) { ActionLoop(stop); });
}

DeviceThreads::~DeviceThreads() {
    reader_.request_stop();
    action_.request_stop();
    // A read blocked in the device does not see the stop request. Cancelling lasts, so a
    // reader that took the handle just before still fails its read at once.
    if (auto handle = c_.link.readHandle.load()) handle->Cancel();
    reader_.join();
    action_.join();
}

void DeviceThreads::ReaderLoop(const std::stop_token& stop) {
    auto& buffer = c_.link.inputBuffer;
    while (!stop.stop_requested()) {
        const auto seen = c_.link.readHandle.Watch();
        const size_t length = std::clamp<size_t>(c_.link.readCaps.inputReportLength, kMinInputReportBytes, buffer.size());
        buffer.fill(0);
        if (!seen.handle || !seen.handle->Read(buffer.data(), length)) {
            // Not open yet, unplugged or cancelled: this handle gives nothing more, so
            // sleep until the next one is stored.
            c_.link.readHandle.WaitForChange(seen.version, stop);
            continue;
        }
        if (buffer[kReportIdByte] == kInputReportId) HandleInputReport(buffer[kInputEventByte], buffer[kInputValueByte]);
    }
}

void DeviceThreads::HandleInputReport(uint8_t code, uint8_t value) {
    auto& h = c_.handOver;
    const bool heldMode = c_.profile.Update([](ProfileSettings& p) { return p.MACRO_MODE2 != 0; });
    if (code > kButtonEventBase) {
        if (value != kReleasedValue) {
            if (!h.actionPending.load(std::memory_order_acquire)) {
                h.pendingButton.store(code, std::memory_order_relaxed);
                h.pendingLevel.store(value, std::memory_order_relaxed);
                h.actionPending.store(true, std::memory_order_release);
                h.Signal();
            } else if (!heldMode) {
                h.stopRequested = true;
                h.Signal();
            }
        } else if (heldMode) {
            h.stopRequested = true;
            h.Signal();
        }
    } else if (h.actionPending.load(std::memory_order_acquire)) {
        h.stopRequested = true;
        h.Signal();
    }
}

void DeviceThreads::ActionLoop(const std::stop_token& stop) {
    auto& h = c_.handOver;
    while (h.WaitForSignal(stop)) {
        if (!h.actionPending.load(std::memory_order_acquire)) {
            // A stop request while nothing runs has nothing to stop.
            h.stopRequested = false;
            continue;
        }
        const uint8_t button = h.pendingButton.load(std::memory_order_relaxed);
        const uint8_t level = h.pendingLevel.load(std::memory_order_relaxed);
        const int i = UiButtonOfEvent(button);
        bool levelChanged = false;
        if (i >= 0) {
            levelChanged = FollowMouse(i, level);
            PerformFunction(i, stop);
        }
        h.stopRequested = false;
        h.actionPending.store(false, std::memory_order_release);
        // Told after the action ends: once the window hears of the level, the mouse's next press is taken.
        if (levelChanged && c_.dpiLevelReported)
            c_.ui.PostToWindowThread([reported = c_.dpiLevelReported, level] { reported(level); });
    }
}

bool DeviceThreads::FollowMouse(int uiButton, uint8_t level) {
    const auto b = static_cast<size_t>(uiButton);
    const bool levelChanged = c_.applied.reportsDpiLevel[b];
    if (levelChanged) {
        const auto profile = c_.profile.Update([&](ProfileSettings& p) {
            p.DPI_LEVEL = level;
            return p;
        });
        c_.ui.RequestRepaint();
        SaveDpiLevel(c_.configPath, c_.curConfig, profile);
    }
    if (c_.applied.cyclesReportRate[b]) {
        const auto profile = c_.profile.Update([](ProfileSettings& p) {
            p.USB_SPEED = p.USB_SPEED >= 3 ? 0 : static_cast<uint8_t>(p.USB_SPEED + 1);
            return p;
        });
        c_.ui.RequestRepaint();
        SaveReportRate(c_.configPath, c_.curConfig, profile);
    }
    return levelChanged;
}

void DeviceThreads::PerformFunction(int uiButton, const std::stop_token& stop) {
    const auto profile = c_.profile.Get();
    const int32_t code = profile.K[static_cast<size_t>(uiButton)];
    Launcher& launcher = c_.launcher;
    switch (FunctionKindOf(code)) {
    case FunctionKind::UserMacro: {
        if (!c_.macros) return;
        const Macro macro = SnapshotMacro(*c_.macros, UserMacroSlotOf(code));
        int passes = 1;
        if (profile.MACRO_MODE2 != 0) passes = kHeldPasses;
        else if (PlaysRepeated(macro)) passes = macro.repeatCount;
        PlayMacro(macro, passes, stop);
        break;
    }
    case FunctionKind::PresetMacro:
        if (!c_.macros) return;
        PlayMacro(SnapshotMacro(*c_.macros, kPresetFirstSlot + PresetMacroOf(code)), 1, stop);
        break;
    case FunctionKind::ConsumerKey: SendConsumerKey(c_.link, ConsumerKeyTable[static_cast<size_t>(ConsumerKeyOf(code))]); break;
    case FunctionKind::Calculator: c_.ui.PostToWindowThread([&launcher] { launcher.StartCalculator(); }); break;
    case FunctionKind::Terminal: c_.ui.PostToWindowThread([&launcher] { launcher.StartTerminal(); }); break;
    // Nothing on the computer's side: the mouse's own functions and codes without one.
    case FunctionKind::None:
    case FunctionKind::MouseButton:
    case FunctionKind::DpiSwitch:
    case FunctionKind::BuiltIn:
    case FunctionKind::Unassigned: break;
    }
}

void DeviceThreads::PlayMacro(const Macro& macro, int passes, const std::stop_token& stop) {
    // Others wait for the end of a macro before they change what the mouse does.
    struct Playing {
        const DeviceThreadContext& c;
        explicit Playing(const DeviceThreadContext& context) : c(context) {
            if (c.macroPlaying) *c.macroPlaying = true;
        }
        ~Playing() {
            if (c.macroPlaying) *c.macroPlaying = false;
            if (c.macroEnded) c.ui.PostToWindowThread(c.macroEnded);
        }
        Playing(const Playing&) = delete;
        Playing& operator=(const Playing&) = delete;
    } playing(c_);
    for (int pass = 0; pass < passes; ++pass) {
        // Each pause ends at the previous deadline plus the pause, so the time spent
        // sending does not add up over the events, and the clock wakes on the deadline.
        // Only a wake-up that came clearly late leaves the event it sends its full 15 ms
        // (counted from the send's start: a USB transfer's own time is no pause).
        auto deadline = c_.clock.Now();
        for (int e = 0; e < macro.eventCount; ++e) {
            const MacroEvent event = GetEvent(macro, e);
            const auto sent = c_.clock.Now();
            SendMacroEvent(c_.link, event.code, event.action);
            auto next = deadline + std::max(milliseconds(event.delay), kMinimumPause);
            if (sent - deadline > kLateWakeUp) next = std::max(next, sent + kMinimumPause);
            deadline = next;
            if (!c_.clock.SleepUntilOrStop(deadline, stop)) break;
        }
        // Also on quitting: no key or button stays held down on the mouse.
        ReleaseAll(c_.link, c_.clock);
        if (stop.stop_requested() || c_.handOver.stopRequested) return;
    }
}

}  // namespace zrv
