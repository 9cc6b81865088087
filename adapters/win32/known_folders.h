// What Windows tells about where the program's files may go: the executable, the user's
// roaming folder, a file beside the program, and whether a folder takes new files. UTF-8 paths.
#pragma once

#include <string>

namespace zrv {

// This process's executable, however long its path; empty when it cannot be had.
std::string ExecutablePath();
// FOLDERID_RoamingAppData (%APPDATA%); empty when the system has none for this user.
std::string RoamingAppDataFolder();
bool FileExists(const std::string& path);
// A file can be made in the folder: tried, not judged from attributes, which say nothing of
// the folder's security.
bool FolderWritable(const std::string& folder);

}  // namespace zrv
