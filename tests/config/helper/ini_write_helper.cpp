// Writes one key of an INI file, for tests that need another user than the test's own.
// Prints the error and exits 1 when the write fails.
#include <cstdio>

#include "config/ini.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s file section key value\n", argv[0]);
        return 2;
    }
    const zrv::Status written = zrv::WriteIniString(argv[1], argv[2], argv[3], argv[4]);
    if (written) return 0;
    std::fprintf(stderr, "%s\n", written.error().what.c_str());
    return 1;
}
