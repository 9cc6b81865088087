// Where this tree and its executables are, for tests that read the shipped data or start a program.
#pragma once

#include <string>

namespace zrv::test {

// The source tree's root, with data/ and skins in it.
const std::string& SourceDir();
// The build's bin folder: the executables, the helpers and their data.
const std::string& BinDir();
// The shipped skins (data/skins in the source tree).
inline std::string SkinsDir() { return SourceDir() + "/data/skins"; }

}  // namespace zrv::test
