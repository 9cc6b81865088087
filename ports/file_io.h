// Whole-file reads and crash-safe whole-file replacement for the INI layer. Standard C++
// cannot flush a file to the disk or keep its permission bits across a rename, so each
// system has its own implementation of these functions, chosen by the build.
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

// The name a replacement of `path` takes for the moment before its rename (same folder,
// one per process).
std::string TemporaryPathFor(const std::string& path);

// Writes the bytes to an unnamed file in the folder (a named TemporaryPathFor(path) where
// the filesystem has no unnamed ones), flushes them to the disk, names it
// TemporaryPathFor(path) and renames it over `path`, keeping the old file's permission
// bits. A symbolic link stays: its target is written (created when missing). A file the
// user may not write is left alone and refused. When the folder refuses a new file but the
// file itself is writable, it is rewritten in place. On failure the old file is untouched
// and no temporary file stays.
Status ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Removes the temporary files of replacements of `path` whose process has ended (a kill
// between naming and renaming leaves one).
void RemoveStaleTemporaryFiles(const std::string& path);

}  // namespace zrv
