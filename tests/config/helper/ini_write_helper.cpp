// Writes one key of an INI file, for tests that need another user than the test's own and
// for scripts/kill_during_saves.sh. Like the program it first removes the temporary files
// of killed writes. With a count it writes that many times, the value and a counter
// alternating. Prints the error and exits 1 when a write fails.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/ini.h"
#include "ports/file_io.h"

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s file section key value [count]\n", argv[0]);
        return 2;
    }
    zrv::RemoveStaleTemporaryFiles(argv[1]);
    const long count = argc == 6 ? std::strtol(argv[5], nullptr, 10) : 1;
    for (long i = 0; i < count; ++i) {
        const std::string value = i % 2 == 0 ? std::string(argv[4]) : std::to_string(i);
        const zrv::Status written = zrv::WriteIniString(argv[1], argv[2], argv[3], value);
        if (!written) {
            std::fprintf(stderr, "%s\n", written.error().what.c_str());
            return 1;
        }
    }
    return 0;
}
