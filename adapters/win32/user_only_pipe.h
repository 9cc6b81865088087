// A named pipe that belongs to this user in this session: its name carries both (another
// user's or another session's program never meets this one's), its security lets only this
// user in, and a client checks that the server runs as this user before it trusts an answer.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace zrv {

// This process's user as a string SID ("S-1-5-21-…"); empty when the token cannot be read.
std::string ThisUserSid();
// The Terminal Services session this process runs in.
DWORD ThisSessionId();
// \\.\pipe\<name>-<session>-<user SID>
std::wstring UserPipePath(std::string_view name);
// The process at the other end of a connected client handle runs as this user.
bool PipeServerIsThisUser(HANDLE pipe);

// A security descriptor whose one entry gives this user, and no one else, the pipe.
class UserOnlySecurity {
public:
    UserOnlySecurity();
    // The descriptor points into this object.
    UserOnlySecurity(const UserOnlySecurity&) = delete;
    UserOnlySecurity& operator=(const UserOnlySecurity&) = delete;
    // Null when this user's SID could not be had: no pipe should then be made.
    SECURITY_ATTRIBUTES* Attributes() { return valid_ ? &attributes_ : nullptr; }

private:
    std::vector<unsigned char> user_;  // the TOKEN_USER that holds the SID
    std::vector<unsigned char> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool valid_ = false;
};

}  // namespace zrv
