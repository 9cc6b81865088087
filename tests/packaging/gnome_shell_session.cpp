/*
 * Runs a private headless GNOME Shell whose home, runtime, data and config folders all sit in one
 * temporary folder. The constructor lays out that folder: it copies the extension in, writes the
 * desktop entries and a GSettings key file that enables the extension, and starts a dbus-daemon
 * acting as the system bus, whose printed address it keeps. Start() then launches the Shell only
 * if the buses came up, and Environment() points the Shell at the same folders and buses.
 * ClientEnvironment() adds the Wayland variables a client needs, and MissingGnomeShell() names
 * what to install before any of this can run.
 */
#include "gnome_shell_session.h"

#include <filesystem>
#include <fstream>

#include "core/product.h"

namespace zrv::e2e {
namespace {

namespace fs = std::filesystem;

// Checked for by MissingGnomeShell and also run by Start, which appends the headless Wayland flags
// to this path.
constexpr const char* kShell = "/usr/bin/gnome-shell";
constexpr const char* kUnshare = "/usr/bin/unshare";

// The presence of this directory decides two things: Start wraps the Shell in unshare, and
// MissingGnomeShell also requires unshare.
bool SystemdSeatsVisible() { return fs::exists("/run/systemd/seats"); }

}  // namespace

// Returns nullopt when every needed tool is present; the Shell is checked first, so its message
// wins when unshare is missing too.
std::optional<std::string> MissingGnomeShell() {
    if (!fs::exists(kShell))
        return std::string(kShell) + " missing: install gnome-shell (apt-get install --no-install-recommends gnome-shell)";
    if (SystemdSeatsVisible() && !fs::exists(kUnshare)) return std::string(kUnshare) + " missing (util-linux)";
    return std::nullopt;
}

PrivateGnomeShell::PrivateGnomeShell(const std::string& extensionFolder,
                                     const std::vector<std::pair<std::string, std::string>>& entries) {
    const fs::path home = folder_.Path();
    fs::create_directories(home / "run");
    // XDG_RUNTIME_DIR must be owner-only; owner_all replaces whatever mode create_directories gave
    // with exactly rwx for the owner.
    fs::permissions(home / "run", fs::perms::owner_all);
    const fs::path extensions = home / "data/gnome-shell/extensions";
    fs::create_directories(extensions);
    // The copy keeps the folder's own last name, so /build/ext becomes
    // data/gnome-shell/extensions/ext.
    fs::copy(extensionFolder, extensions / fs::path(extensionFolder).filename(), fs::copy_options::recursive);
    fs::create_directories(home / "data/applications");
    // Each entry becomes one file in the applications folder; a repeated name is truncated and
    // rewritten, so the last text wins.
    for (const auto& [name, text] : entries) std::ofstream(home / "data/applications" / name) << text;
    // GSettings in a key file of the test's own; no welcome tour over the first window.
    fs::create_directories(home / "config/glib-2.0/settings");
    std::ofstream(home / "config/glib-2.0/settings/keyfile")
        << "[org/gnome/shell]\nenabled-extensions=['" << kGnomeExtensionUuid << "']\n"
        << "welcome-dialog-last-shown-version='999'\n";
    // The system bus the Shell insists on, open to everyone: nothing else is on it.
    std::ofstream(home / "system.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>system</type><listen>unix:path="
        << (home / "system_bus").string()
        << "</listen><auth>EXTERNAL</auth>\n"
           "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/><allow send_destination=\"*\"/>"
           "<allow receive_sender=\"*\"/></policy></busconfig>\n";
    // --print-address=1 makes the daemon write its bus address to stdout, which the next line
    // reads; --nofork keeps the daemon itself as the child process.
    systemDaemon_ = std::make_unique<ChildProcess>(
        "/usr/bin/dbus-daemon",
        std::vector<std::string>{"--config-file=" + (home / "system.conf").string(), "--nofork", "--print-address=1"},
        EnvironmentWith({}), "/");
    // If no line arrives in time, systemBus_ stays empty and BusesStarted() is false, so Start()
    // refuses to launch the Shell.
    if (const auto address = systemDaemon_->WaitForFirstLine(kTimeout)) systemBus_ = *address;
}

// PATH is reduced to the system folders, and every XDG folder is set inside the temporary home, so
// the Shell reads nothing from the real user's settings.
std::vector<std::string> PrivateGnomeShell::Environment() const {
    const fs::path home = folder_.Path();
    return {"PATH=/usr/bin:/bin",
            "HOME=" + home.string(),
            "XDG_RUNTIME_DIR=" + (home / "run").string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "GSETTINGS_BACKEND=keyfile",
            bus_.Variable(),
            "DBUS_SYSTEM_BUS_ADDRESS=" + systemBus_};
}

// A client gets the Shell's environment plus the Wayland socket name, which it looks up under the
// same XDG_RUNTIME_DIR.
std::vector<std::string> PrivateGnomeShell::ClientEnvironment() const {
    std::vector<std::string> env = Environment();
    env.insert(env.end(), {"WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=wayland"});
    return env;
}

bool PrivateGnomeShell::Start() {
    if (!BusesStarted()) return false;
    // One string for sh -c; the exec in both branches replaces the shell process, so shell_ ends
    // up as the Shell itself.
    const std::string shell = std::string(kShell) + " --wayland --headless --virtual-monitor 1280x800 --no-x11";
    // The tmpfs lives in the Shell's own mount namespace only.
    if (SystemdSeatsVisible())
        shell_ = std::make_unique<ChildProcess>(kUnshare,
                                                std::vector<std::string>{"--mount", "--propagation", "private", "/bin/sh", "-c",
                                                                         "mount -t tmpfs none /run/systemd && exec " + shell},
                                                Environment(), folder_.Path().string());
    else
        shell_ = std::make_unique<ChildProcess>("/bin/sh", std::vector<std::string>{"-c", "exec " + shell}, Environment(),
                                                folder_.Path().string());
    // Reports only whether the process was launched, not whether the Shell has finished starting.
    return shell_->Started();
}

}  // namespace zrv::e2e
