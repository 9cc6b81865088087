// Handing memory the program has freed back to the system.
#pragma once

namespace zrv {

// Returns the free pages of every malloc arena to the system. Freed memory otherwise stays
// with the process, counted as its own, until the allocator reuses it.
void ReturnFreedMemory();

}  // namespace zrv
