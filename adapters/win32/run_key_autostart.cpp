/*
 * Reads, writes and deletes one string value under a key of HKEY_CURRENT_USER. The value is named
 * after the product's user folder, and its data is the quoted executable path followed by --hide.
 * Only the value's presence is read back, so on and off map to present and absent.
 */
#include "adapters/win32/run_key_autostart.h"

#include <windows.h>

#include <utility>

#include "adapters/win32/wide_text.h"
#include "core/product.h"

namespace zrv {

namespace {

// Converted once, on first use, and kept for the process's life.
const std::wstring& ValueName() {
    static const std::wstring name = WideFromUtf8(kWindowsUserFolderName);
    return name;
}

}  // namespace

// For C:\My Apps\x.exe it gives "C:\My Apps\x.exe" --hide; the quotes keep a path with spaces as
// one word.
std::string RunCommandOf(const std::string& executable) { return "\"" + executable + "\" --hide"; }

RunKeyAutostart::RunKeyAutostart(std::string executable, std::string key)
    : executable_(std::move(executable)), key_(std::move(key)) {}

bool RunKeyAutostart::Enabled() const {
    DWORD type = 0;
    const LSTATUS read =
        RegGetValueW(HKEY_CURRENT_USER, WideFromUtf8(key_).c_str(), ValueName().c_str(), RRF_RT_REG_SZ, &type, nullptr, nullptr);
    // Any string value counts, whatever command it holds; a missing key or value, or one of
    // another type, reads as off.
    return read == ERROR_SUCCESS;
}

Status RunKeyAutostart::Set(bool on) {
    const std::wstring key = WideFromUtf8(key_);
    if (!on) {
        const LSTATUS removed = RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), ValueName().c_str());
        // A value that is already absent counts as removed, so turning off twice succeeds.
        if (removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND) return {};
        return MakeError("cannot remove the start at login: " + SystemMessage(static_cast<DWORD>(removed)));
    }
    const std::wstring command = WideFromUtf8(RunCommandOf(executable_));
    // REG_SZ data is sized in bytes and includes the terminating null: the text "ab" takes (2 + 1)
    // * 2 = 6 bytes.
    const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
    const LSTATUS written = RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), ValueName().c_str(), REG_SZ, command.c_str(), bytes);
    if (written != ERROR_SUCCESS)
        return MakeError("cannot set the start at login: " + SystemMessage(static_cast<DWORD>(written)));
    return {};
}

}  // namespace zrv
