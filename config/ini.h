// INI access: every file of the program is read and written through here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/parse_int.h"  // ParseIntLikeWtoi: how every caller reads an INI number
#include "core/result.h"

namespace zrv {

using IniKeyValues = std::vector<std::pair<std::string, std::string>>;

// A parsed file for callers that read many keys at once (one parse instead of one per key).
// Text is UTF-8; files may be UTF-8 (with or without BOM) or UTF-16LE with BOM.
class IniSnapshot {
public:
    // A file that is missing or cannot be read gives an empty snapshot.
    explicit IniSnapshot(const std::string& path);
    // Keeps only the first section of that name: cheaper when a caller reads one section.
    IniSnapshot(const std::string& path, std::string_view onlySection);
    // Like the constructors, but a file that exists and cannot be read (a directory, no
    // permission, too large) is an error. A missing file gives an empty snapshot.
    static Expected<IniSnapshot> Open(const std::string& path, std::optional<std::string_view> onlySection = {});
    // The same parse of a file's bytes already in memory.
    static IniSnapshot FromBytes(std::string bytes, std::optional<std::string_view> onlySection = {});

    // The value of [section] key with its surrounding blanks removed, cut to bufferSize - 1
    // characters (code points). Names match without regard to ASCII case; a missing
    // section or key gives "".
    std::string Read(std::string_view section, std::string_view key, size_t bufferSize) const;
    // True when [section] holds the key, whatever its value.
    bool Holds(std::string_view section, std::string_view key) const;
    // False when there was no file at the path.
    bool FileFound() const { return fileFound_; }

private:
    IniSnapshot() = default;
    const std::string* Find(std::string_view section, std::string_view key) const;
    std::vector<std::pair<std::string, IniKeyValues>> sections_;
    bool fileFound_ = false;
};

// One value, read as IniSnapshot::Read reads it; anything missing or unreadable gives "".
std::string ReadIniString(const std::string& path, std::string_view section, std::string_view key, size_t bufferSize);

// Writes of one file gathered and made with a single replacement of the file: the result
// is the file that writing each Add in turn with WriteIniStrings would leave.
class IniEditBatch {
public:
    explicit IniEditBatch(std::string path) : path_(std::move(path)) {}
    // Keys of one section, written after those of the earlier Adds.
    void Add(std::string_view section, IniKeyValues keyValues);
    // Writes the file, unless nothing changes. Names and values that could not be read
    // back as written are refused before anything is written. Writes of all threads are
    // serialized; a failed write leaves the old file whole.
    Status Commit() const;

private:
    std::string path_;
    std::vector<std::pair<std::string, IniKeyValues>> edits_;
};

// Writes one key, creating the file, section or key as needed and replacing an existing
// key where it stands; every other byte of the file stays as it was, and the file keeps
// its encoding.
Status WriteIniString(const std::string& path, std::string_view section, std::string_view key, std::string_view value);

// Several keys of one section in one file write; the result is the same as writing
// them one by one in this order.
Status WriteIniStrings(const std::string& path, std::string_view section, const IniKeyValues& keyValues);

}  // namespace zrv
