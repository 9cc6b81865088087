// Folders where the program puts what others must not replace: the single-instance lock and
// socket, the KWin script.
#pragma once

#include <string>

namespace zrv {

// Owned by this user, a folder (not a link to one), and writable by no one else: nobody
// else can put a file or a link there first.
bool OnlyThisUserWrites(const std::string& folder);

}  // namespace zrv
