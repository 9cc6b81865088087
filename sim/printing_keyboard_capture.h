// The keyboard capture of the simulation: the real one captures too and answers, and a
// script's keys reach a running capture either way.
#pragma once

#include <functional>

#include "ports/keyboard_capture.h"

namespace zrv {

class PrintingKeyboardCapture : public KeyboardCapture {
public:
    explicit PrintingKeyboardCapture(KeyboardCapture& capture) : capture_(capture) {}

    bool Start(std::function<void(CapturedKey)> sink) override;
    void Stop() override;

    // A script's key, on the window thread, as the capture would deliver it; nothing while no
    // capture runs.
    void InjectKey(CapturedKey key);

private:
    KeyboardCapture& capture_;
    std::function<void(CapturedKey)> sink_;
};

}  // namespace zrv
