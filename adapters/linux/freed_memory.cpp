/*
 * Calls glibc's malloc_trim to give free heap pages back to the system.
 */
#include "adapters/linux/freed_memory.h"

#include <malloc.h>

namespace zrv {

void ReturnFreedMemory() { malloc_trim(0); }

}  // namespace zrv
