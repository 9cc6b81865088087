// Starts following the window in front for the application profiles, the same on every system:
// the source's thread hands each window to the window thread through one slot (only the latest
// counts) and a gate that closes at the end; the controller is told whether the desktop tells.
#pragma once

#include <memory>

#include "app/notification_gate.h"
#include "ports/active_window.h"
#include "ports/ui_thread.h"

namespace zrv {

class ProgramController;

// The gate, the window thread and the controller outlive the source's Stop.
void FollowActiveWindow(ActiveWindowSource& source, const std::shared_ptr<NotificationGate>& gate, UiThread& ui,
                        ProgramController& controller);

}  // namespace zrv
