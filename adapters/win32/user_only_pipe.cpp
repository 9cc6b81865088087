/*
 * Builds pipe names that carry this user's SID and session, a security descriptor granting only
 * this user, and a check of the user a pipe's server runs as. All three read the user from a
 * process token through TokenUserOf. That buffer holds the TOKEN_USER together with the SID it
 * points into, and SidOf reads the SID from it, so the buffer must outlive every use of the SID.
 */
#include "adapters/win32/user_only_pipe.h"

#include <sddl.h>

#include <memory>

#include "adapters/win32/wide_text.h"

namespace zrv {
namespace {

// Lets unique_ptr close a handle when it leaves scope.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The TOKEN_USER of a process's token; empty when it cannot be read.
std::vector<unsigned char> TokenUserOf(HANDLE process) {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return {};
    const OwnedHandle token(raw);
    DWORD size = 0;
    (void)GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    // A size of 0 means even the size query failed.
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, user.data(), size, &size)) return {};
    return user;
}

// The SID points into `user`, so it stays valid only while that vector lives unchanged.
PSID SidOf(std::vector<unsigned char>& user) { return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid; }

}  // namespace

std::string ThisUserSid() {
    std::vector<unsigned char> user = TokenUserOf(GetCurrentProcess());
    if (user.empty()) return {};
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(SidOf(user), &text)) return {};
    std::string sid = Utf8FromWide(text);
    LocalFree(text);
    return sid;
}

DWORD ThisSessionId() {
    DWORD session = 0;
    // A failed lookup gives session 0, the same as a process that really runs in session 0.
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session)) return 0;
    return session;
}

std::wstring UserPipePath(std::string_view name) {
    // For name "zrv" in session 1 this gives \\.\pipe\zrv-1-S-1-5-21-…; an unreadable token leaves
    // the SID part empty.
    return L"\\\\.\\pipe\\" + WideFromUtf8(name) + L"-" + std::to_wstring(ThisSessionId()) + L"-" + WideFromUtf8(ThisUserSid());
}

bool PipeServerIsThisUser(HANDLE pipe) {
    ULONG serverId = 0;
    if (!GetNamedPipeServerProcessId(pipe, &serverId)) return false;
    // A server in this very process needs no token comparison.
    if (serverId == GetCurrentProcessId()) return true;
    const OwnedHandle server(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, serverId));
    if (!server) return false;
    std::vector<unsigned char> theirs = TokenUserOf(server.get());
    std::vector<unsigned char> ours = TokenUserOf(GetCurrentProcess());
    // Either token being unreadable counts as a different user.
    return !theirs.empty() && !ours.empty() && EqualSid(SidOf(theirs), SidOf(ours));
}

UserOnlySecurity::UserOnlySecurity() : user_(TokenUserOf(GetCurrentProcess())) {
    if (user_.empty()) return;
    const PSID sid = SidOf(user_);
    // The ACL's size is its header plus one allowed entry with this SID.
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid);
    acl_.resize(aclSize);
    auto* acl = reinterpret_cast<ACL*>(acl_.data());
    // The chain stops at the first failing call, leaving valid_ false. The owner and DACL point
    // into user_ and acl_, which is why the object cannot be copied.
    valid_ = InitializeAcl(acl, aclSize, ACL_REVISION) && AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid) &&
             InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
             SetSecurityDescriptorOwner(&descriptor_, sid, FALSE) && SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE);
    // Filled even when valid_ is false; Attributes() then returns null instead.
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
}

}  // namespace zrv
