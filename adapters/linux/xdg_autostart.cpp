/*
 * Writes or removes the user's XDG autostart desktop entry. The entry's Exec line carries the
 * executable, escaped for the desktop file format, followed by --hide.
 */
#include "adapters/linux/xdg_autostart.h"

#include <filesystem>
#include <utility>

#include "core/product.h"
#include "ports/file_io.h"

namespace zrv {

namespace fs = std::filesystem;

std::string AutostartPathOf(const std::string& configHome) {
    if (configHome.empty()) return {};
    return configHome + "/autostart/" + kAppId + ".desktop";
}

// For example, "a$b" needs quotes, so it becomes "a\$b" and then "a\\$b" once backslashes are
// doubled; a '%' is written as "%%".
std::string DesktopExecArgument(std::string_view argument) {
    // The Exec key's quoting rules, then the desktop file's own escaping of backslashes.
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string quoted;
    // An empty argument is quoted so that it still counts as an argument.
    bool needsQuotes = argument.empty();
    for (char c : argument) {
        if (kReserved.find(c) != std::string_view::npos) needsQuotes = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    if (needsQuotes) quoted = '"' + quoted + '"';
    // The second pass doubles every backslash, including the ones the first pass added, because
    // the desktop file's string value unescapes once more.
    std::string escaped;
    for (char c : quoted) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string AutostartEntry(const std::string& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=ZRV Vantix\n"
           "Exec=" +
           DesktopExecArgument(executable) +
           " --hide\n"
           "Icon=" +
           std::string(kAppId) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEnabled(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

Status SetAutostart(const std::string& path, const std::string& executable, bool on) {
    if (path.empty()) return Error{"no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)"};
    std::error_code error;
    if (!on) {
        // remove returns false without an error when the file was absent, so turning off an absent
        // entry succeeds.
        if (fs::remove(path, error) || !error) return {};
        return Error{path + ": " + error.message()};
    }
    // The autostart folder may not exist yet for a new user.
    fs::create_directories(fs::path(path).parent_path(), error);
    if (error) return Error{fs::path(path).parent_path().string() + ": " + error.message()};
    return ReplaceFileAtomically(path, AutostartEntry(executable));
}

XdgAutostart::XdgAutostart(const std::string& configHome, std::string executable)
    : path_(AutostartPathOf(configHome)), executable_(std::move(executable)) {}

bool XdgAutostart::Enabled() const { return AutostartEnabled(path_); }

Status XdgAutostart::Set(bool on) { return SetAutostart(path_, executable_, on); }

}  // namespace zrv
