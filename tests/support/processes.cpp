/*
 * Gives tests process ids: this process's own, and that of a child started and waited for, so it
 * has surely ended. On Windows the child is cmd.exe running "exit 0" with no window; elsewhere it
 * is a fork whose child exits at once. Either way a failed start gives 0.
 */
#include "tests/support/processes.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zrv::test {

unsigned long CurrentProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

unsigned long EndedProcessId() {
#ifdef _WIN32
    // CreateProcessW may write into its command line, so the command is a writable array rather
    // than a literal.
    wchar_t command[] = L"cmd.exe /c exit 0";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        return 0;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The id stays readable from the struct after both handles are closed.
    return process.dwProcessId;
#else
    const pid_t child = fork();
    // _exit ends the child without running the parent's atexit handlers or flushing its copied
    // stdio buffers.
    if (child == 0) _exit(0);
    if (child < 0) return 0;
    // Waiting reaps the child, so its id names a process that has ended.
    waitpid(child, nullptr, 0);
    return static_cast<unsigned long>(child);
#endif
}

}  // namespace zrv::test
