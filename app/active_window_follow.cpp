/*
 * Connects an active-window source to the controller. The source's callback puts each window into
 * a shared slot, and only a Put that finds the slot empty posts a Take through the gate to the
 * window thread. A burst of windows therefore costs one post, and the controller sees only the
 * latest.
 */
#include "app/active_window_follow.h"

#include "app/active_program_slot.h"
#include "app/program_controller.h"

namespace zrv {

void FollowActiveWindow(ActiveWindowSource& source, const std::shared_ptr<NotificationGate>& gate, UiThread& ui,
                        ProgramController& controller) {
    auto slot = std::make_shared<ActiveProgramSlot>();
    const bool started = source.Start([gate, slot, &ui, &controller](const ActiveProgram& program) {
        if (slot->Put(program))
            gate->Post(ui, [slot, &controller] {
                if (auto latest = slot->Take()) controller.OnActiveProgram(*latest);
            });
    });
    // If Start fails, the source says whether a shell extension would let it report windows.
    controller.SetActiveWindowFollow(started                           ? ActiveWindowFollow::Followed
                                     : source.WaitsForShellExtension() ? ActiveWindowFollow::NeedsShellExtension
                                                                       : ActiveWindowFollow::NotTold);
}

}  // namespace zrv
