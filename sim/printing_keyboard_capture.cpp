#include "sim/printing_keyboard_capture.h"

#include <utility>

namespace zrv {

bool PrintingKeyboardCapture::Start(std::function<void(CapturedKey)> sink) {
    sink_ = sink;
    return capture_.Start(std::move(sink));
}

void PrintingKeyboardCapture::Stop() {
    sink_ = nullptr;
    capture_.Stop();
}

void PrintingKeyboardCapture::InjectKey(CapturedKey key) {
    // A copy: the sink may stop the capture.
    if (const auto sink = sink_) sink(key);
}

}  // namespace zrv
