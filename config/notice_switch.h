// Whether the program shows desktop notices: a file of its own beside the settings file,
// so the settings file keeps its format. On until the user turns them off.
#pragma once

#include <string>

#include "core/result.h"

namespace zrv {

// No file, or one that does not say Show=0, is on.
bool NoticesShown(const std::string& path);
// Written whole; the file stays as it was when the write fails.
Status SetNoticesShown(const std::string& path, bool shown);

}  // namespace zrv
