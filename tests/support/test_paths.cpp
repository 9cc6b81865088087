/*
 * Each path is built once from a build-defined macro and kept for the program's life.
 */
#include "tests/support/test_paths.h"

namespace zrv::test {

const std::string& SourceDir() {
    static const std::string dir = ZRV_SOURCE_DIR;
    return dir;
}

const std::string& BinDir() {
    static const std::string dir = ZRV_BIN_DIR;
    return dir;
}

}  // namespace zrv::test
