// The color page's lighting preview: a thread that blinks the lamp through the four level
// colours (or shows it steady or dark, as the applied lighting mode says) while the page is shown.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "config/live_profile.h"
#include "device/apply.h"
#include "ports/ui_thread.h"
#include "skin/paint_inputs.h"

namespace zrv {

inline constexpr std::chrono::milliseconds kPreviewBlinkFast{800};   // lighting mode 1
inline constexpr std::chrono::milliseconds kPreviewBlink{1200};      // every other mode
inline constexpr std::chrono::milliseconds kPreviewLevelHold{2000};  // after a level change

// Sleeps for the given time; false when the program is ending and the thread should stop.
using PreviewWait = std::function<bool(std::chrono::milliseconds)>;

class LedPreview {
public:
    // The thread runs while currentPage is the color page. Without `wait` it sleeps on a
    // condition that Stop() cuts short.
    LedPreview(const std::atomic<Page>& currentPage, const LiveProfile& profile, const AppliedState& applied, UiThread& ui,
               PreviewWait wait = {});
    ~LedPreview();
    LedPreview(const LedPreview&) = delete;
    LedPreview& operator=(const LedPreview&) = delete;

    // Window thread, on entering the color page: starts the thread unless one still runs.
    // The running flag is set here, before the start, and cleared only by the thread.
    void StartUnlessRunning();
    // At shutdown: ends a running thread within its current wait and joins it.
    void Stop();

    // The lamp as the paint shows it, written by the thread.
    uint8_t Dark() const { return dark_; }
    uint8_t Color() const { return color_; }
    bool Running() const { return running_; }

private:
    void Run();
    bool Wait(std::chrono::milliseconds duration);

    const std::atomic<Page>& currentPage_;
    const LiveProfile& profile_;
    const AppliedState& applied_;
    UiThread& ui_;
    PreviewWait wait_;
    std::atomic<uint8_t> dark_{0};
    std::atomic<uint8_t> color_{0};
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace zrv
