// The window in front on its way from a desktop's thread to the window thread: one slot that a
// newer window replaces, so a desktop telling faster than the window thread takes it queues
// nothing and only the latest counts.
#pragma once

#include <mutex>
#include <optional>
#include <utility>

#include "core/active_program.h"

namespace zrv {

class ActiveProgramSlot {
public:
    // True when the slot was empty: the caller posts one Take to the window thread.
    bool Put(ActiveProgram program) {
        std::lock_guard lock(mutex_);
        const bool wasEmpty = !waiting_.has_value();
        waiting_ = std::move(program);
        return wasEmpty;
    }
    // The latest window put since the last Take; nullopt when none.
    std::optional<ActiveProgram> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(waiting_, std::nullopt);
    }

private:
    std::mutex mutex_;
    std::optional<ActiveProgram> waiting_;
};

}  // namespace zrv
