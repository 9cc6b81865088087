/*
 * A worker thread animates the color page's lamp preview. It writes the colour index and the dark
 * flag to atomics that the paint reads, and asks the UI thread for a repaint after each step. It
 * loops until the page changes or Wait reports stopping, then clears running_ itself. Stop sets
 * stopping_ under the mutex, wakes the condition and joins the thread.
 */
#include "app/led_preview.h"

namespace zrv {
namespace {

// Lighting-mode values as the applied state holds them; a mode not named here blinks at the slow
// rate.
constexpr uint8_t kLedModeSteady = 2;
constexpr uint8_t kLedModeDark = 3;
constexpr uint8_t kLedModeFast = 1;
constexpr int kLevelColors = 4;

}  // namespace

LedPreview::LedPreview(const std::atomic<Page>& currentPage, const LiveProfile& profile, const AppliedState& applied,
                       UiThread& ui, PreviewWait wait)
    : currentPage_(currentPage), profile_(profile), applied_(applied), ui_(ui), wait_(std::move(wait)) {}

LedPreview::~LedPreview() { Stop(); }

void LedPreview::StartUnlessRunning() {
    if (running_) return;
    running_ = true;
    // A thread that cleared the flag has finished its last step; joining it is immediate.
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            running_ = false;
            return;
        }
    }
    thread_ = std::thread([this] { Run(); });
}

void LedPreview::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool LedPreview::Wait(std::chrono::milliseconds duration) {
    // The injected wait replaces the condition, but stopping_ is still read after it, so Stop ends
    // the loop either way.
    if (wait_) {
        if (!wait_(duration)) return false;
        std::lock_guard lock(mutex_);
        return !stopping_;
    }
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, duration, [this] { return stopping_; });
}

void LedPreview::Run() {
    auto level = [this] { return static_cast<uint8_t>(profile_.Get().DPI_LEVEL); };
    uint8_t lastLevel = level();
    color_ = lastLevel;
    while (currentPage_ == Page::Color) {
        const uint8_t mode = applied_.ledMode;
        const uint8_t current = level();
        if (mode == kLedModeDark) {
            dark_ = 1;
            color_ = current;
        } else if (mode == kLedModeSteady) {
            dark_ = 0;
            color_ = current;
        } else if (current != lastLevel) {
            // After a level change the lamp first shows the new level's colour for a while.
            color_ = current;
            dark_ = 0;
            ui_.RequestRepaint();
            lastLevel = current;
            if (!Wait(kPreviewLevelHold)) break;
        } else if (dark_) {
            dark_ = 0;
        } else {
            dark_ = 1;
            // Each dark step also moves to the next colour, so the lamp shows lit at one colour,
            // dark, then lit at the next, wrapping from 3 to 0.
            color_ = static_cast<uint8_t>((color_ + 1) % kLevelColors);
        }
        ui_.RequestRepaint();
        if (!Wait(mode == kLedModeFast ? kPreviewBlinkFast : kPreviewBlink)) break;
    }
    running_ = false;
}

}  // namespace zrv
