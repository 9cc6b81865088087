// Whole-file reads and crash-safe whole-file replacement for the INI layer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace zrv {

// Files beyond this size are refused: no file of the program comes near it.
inline constexpr size_t kMaxIniFileBytes = 64u << 20;

// The file's bytes; nullopt when nothing is at the path (or a folder on the way is
// missing). A directory, an unreadable or too large file is an error.
Expected<std::optional<std::string>> ReadWholeFile(const std::string& path);

// The temporary file a replacement of `path` is written to (same folder, one per process).
std::string TemporaryPathFor(const std::string& path);

// Writes the bytes to TemporaryPathFor(path), flushes them to the disk and renames the
// temporary over `path`, keeping the old file's permission bits. On failure the old file
// is untouched and the temporary removed.
Status ReplaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace zrv
