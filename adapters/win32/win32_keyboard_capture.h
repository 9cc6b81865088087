// Keys typed while a macro is recorded, on Windows: a low-level keyboard hook, installed only
// while recording, takes every key of the desktop before any window sees it and swallows it,
// also while the program's window is hidden or another program's has the focus.
#pragma once

#include <functional>

#include "ports/keyboard_capture.h"

namespace zrv {

class Win32KeyboardCapture final : public KeyboardCapture {
public:
    Win32KeyboardCapture() = default;
    // Releases the hook. A crash needs no such care: the system drops a hook with its thread.
    ~Win32KeyboardCapture() override;
    Win32KeyboardCapture(const Win32KeyboardCapture&) = delete;
    Win32KeyboardCapture& operator=(const Win32KeyboardCapture&) = delete;

    // Run on the window thread, whose message loop the hook is called from; a second Start
    // replaces the sink. One capture at a time runs on a thread.
    bool Start(std::function<void(CapturedKey)> sink) override;
    void Stop() override;

    bool Capturing() const { return static_cast<bool>(sink_); }
    bool Hooked() const { return hook_ != nullptr; }

    // The window procedure's way in.
    void Deliver(CapturedKey key) const;

private:
    std::function<void(CapturedKey)> sink_;
    void* window_ = nullptr;  // HWND: the keys' mailbox on the window thread
    void* hook_ = nullptr;    // HHOOK
};

}  // namespace zrv
