// This process's id, and the id of a process that has ended (for the temporary files a
// killed writer leaves, named after its process).
#pragma once

namespace zrv::test {

unsigned long CurrentProcessId();
// 0 when no process could be started.
unsigned long EndedProcessId();

}  // namespace zrv::test
