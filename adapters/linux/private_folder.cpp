#include "adapters/linux/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zrv {

// lstat keeps a link to a folder from passing. The folder must belong to the effective user with
// no group or other write bit.
bool OnlyThisUserWrites(const std::string& folder) {
    struct stat st {};
    if (folder.empty() || lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace zrv
