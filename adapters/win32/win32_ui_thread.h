// The window thread on Windows: a message-only window whose messages carry the posted work,
// and the thread's message loop, which sleeps in GetMessageW while nothing comes.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

#include "ports/ui_thread.h"

namespace zrv {

class Win32UiThread final : public UiThread {
public:
    // Made on the thread that will run the loop; that thread is the window thread.
    Win32UiThread();
    ~Win32UiThread() override;
    Win32UiThread(const Win32UiThread&) = delete;
    Win32UiThread& operator=(const Win32UiThread&) = delete;

    bool Valid() const { return window_ != nullptr; }
    // Marks the main window for repainting (nothing before SetRepaintWindow); safe from any thread.
    void RequestRepaint() override;
    // The window RequestRepaint repaints (an HWND; null: none); the window thread only.
    void SetRepaintWindow(void* window) { repaintWindow_.store(window); }
    void PostToWindowThread(std::function<void()> fn) override;
    void PostToWindowThreadAfter(std::chrono::milliseconds delay, std::function<void()> fn) override;

    // Runs the messages until Quit; the window thread only.
    void Run();
    // Runs the messages until done() holds after one of them (a menu's own loop) or Quit,
    // which it leaves for the outer loop; the window thread only.
    void RunUntil(const std::function<bool()>& done);
    // Ends Run once the work posted before it has run; from any thread.
    void Quit();

    // The window procedure's way in.
    intptr_t Handle(unsigned message, uintptr_t wParam, intptr_t lParam);

private:
    void* window_ = nullptr;  // HWND
    std::atomic<void*> repaintWindow_{nullptr};
    uintptr_t nextTimer_ = 1;
    std::map<uintptr_t, std::function<void()>> timers_;
};

}  // namespace zrv
