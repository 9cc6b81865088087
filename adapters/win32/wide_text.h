// UTF-8 inside the program, UTF-16 at every Windows call.
#pragma once

#include <string>
#include <string_view>

namespace zrv {

// Malformed text becomes U+FFFD (invalid UTF-8, a lone surrogate in a name the system
// gives), never a silently different name.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The system's message for a GetLastError() code, in UTF-8, without the trailing line break.
std::string SystemMessage(unsigned long error);

}  // namespace zrv
