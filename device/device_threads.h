// The input-report reader and the button-action thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "config/live_profile.h"
#include "device/apply.h"
#include "device/device_link.h"
#include "ports/clock.h"
#include "ports/launcher.h"
#include "ports/ui_thread.h"

namespace zrv {

struct Macro;
struct MacroTable;

// Hand-over between the reader and the button-action thread.
struct HandOver {
    std::atomic<bool> actionPending{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<uint8_t> pendingButton{0};
    std::atomic<uint8_t> pendingLevel{0};

    // The reader calls this after it set actionPending or stopRequested.
    void Signal() {
        // Taking the lock orders the store before a waiter's check of it: no lost wake-up.
        { std::lock_guard lock(mutex_); }
        signalled_.notify_one();
    }
    // Blocks until actionPending or stopRequested is set; false when stop is requested.
    bool WaitForSignal(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        return signalled_.wait(lock, stop,
                               [this] { return actionPending.load(std::memory_order_acquire) || stopRequested.load(); });
    }

private:
    std::mutex mutex_;
    std::condition_variable_any signalled_;
};

struct DeviceThreadContext {
    DeviceLink& link;
    AppliedState& applied;
    LiveProfile& profile;
    HandOver& handOver;
    Clock& clock;
    UiThread& ui;        // repaint requests, work for the window thread
    Launcher& launcher;  // started programs
    std::string configPath;
    const std::atomic<int32_t>& curConfig;
    MacroTable* macros = nullptr;  // played by macro button functions
    // True while a macro plays; at its end macroEnded runs on the window thread.
    std::atomic<bool>* macroPlaying = nullptr;
    std::function<void()> macroEnded = {};
    // The mouse reported a DPI level (from 0) for a DPI button; runs on the window thread.
    std::function<void(int level)> dpiLevelReported = {};
};

// Starts both threads. While idle they sleep: the reader in its read, or until a read
// handle is stored when none is open or its read failed; the action thread until the
// reader hands it a press or a stop request. The destructor stops and joins them: it
// cancels the blocked read, and a playing macro ends after its current event (long
// pauses are cut short) with its keys released.
class DeviceThreads {
public:
    explicit DeviceThreads(DeviceThreadContext context);
    ~DeviceThreads();
    DeviceThreads(const DeviceThreads&) = delete;
    DeviceThreads& operator=(const DeviceThreads&) = delete;

private:
    void ReaderLoop(const std::stop_token& stop);
    void HandleInputReport(uint8_t code, uint8_t value);
    void ActionLoop(const std::stop_token& stop);
    // True when the mouse switched its DPI level, to be told once the action is over.
    bool FollowMouse(int uiButton, uint8_t level);
    void PerformFunction(int uiButton, const std::stop_token& stop);
    void PlayMacro(const Macro& macro, int passes, const std::stop_token& stop);

    DeviceThreadContext c_;
    std::jthread reader_;
    std::jthread action_;
};

}  // namespace zrv
