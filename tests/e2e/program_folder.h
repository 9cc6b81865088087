// A test's own folder with a lone copy of an executable, for end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/product.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"
#include "wine_desktop_prefix.h"

namespace zrv::e2e {

namespace fs = std::filesystem;
using test::ReadFile;

// The Windows build's folder of executables when the tests run its programs under Wine
// (ZRV_WINDOWS_BIN); empty for the Linux programs.
inline std::string WindowsBin() {
    const char* bin = std::getenv("ZRV_WINDOWS_BIN");
    return bin ? bin : "";
}

// The X11 class of the program's windows: the desktop entry's id, or under Wine the
// executable's name in lower case; Wine's tray icons are windows of its explorer.exe.
inline std::string ProgramWindowClass(bool trayIcon = false) {
    if (WindowsBin().empty()) return kAppId;
    return trayIcon ? "explorer.exe" : "zrv_vantix-sim.exe";
}

// A path as the program under test shows it: under Wine, on drive Z: with backslashes.
inline std::string ShownPath(const std::filesystem::path& path) {
    if (WindowsBin().empty()) return path.string();
    std::string shown = "Z:" + path.string();
    std::replace(shown.begin(), shown.end(), '/', '\\');
    return shown;
}

// A folder holding a copy of the executable, the skin folder, the test's config.ini and maybe
// the macro files; the runtime and temp folders point into it so that parallel tests never meet.
// With ZRV_WINDOWS_BIN the copy is the Windows executable, portable (its files beside it), run by Wine.
class ProgramFolder {
public:
    // withMacroFiles adds the shipped macro files, without which start-up reports them missing;
    // without the skins start-up ends at the missing layout file.
    explicit ProgramFolder(const std::string& executableName, bool withMacroFiles = false, bool withSkins = true) {
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "run");
        fs::permissions(root_ / "run", fs::perms::owner_all);
        if (const std::string windows = WindowsBin(); !windows.empty()) {
            executable_ = root_ / "bin" / (executableName + ".exe");
            fs::copy_file(fs::path(windows) / (executableName + ".exe"), executable_);
            std::ofstream(root_ / "bin" / "portable").flush();
            runner_ = "wine";
        } else {
            executable_ = root_ / "bin" / executableName;
            fs::copy_file(fs::path(zrv::test::BinDir()) / executableName, executable_);
        }
        if (withMacroFiles)
            for (const char* file : {"Macro_CN.dat", "Macro_EN.dat", "constMacro.dat"})
                fs::copy_file(fs::path(zrv::test::SourceDir()) / "data" / file, root_ / "bin" / file);
        if (withSkins)
            fs::copy(fs::path(zrv::test::SourceDir()) / "data" / "skins", root_ / "bin" / "skins", fs::copy_options::recursive);
    }
    void WriteConfig(const std::string& text) const { std::ofstream(Config()) << text; }
    fs::path Root() const { return root_; }
    fs::path Config() const { return root_ / "bin" / "config.ini"; }
    fs::path Bin() const { return root_ / "bin"; }

    // The same, with the program's standard error among its output lines.
    std::unique_ptr<ChildProcess> StartWithErrors(const std::vector<std::string>& args,
                                                  const std::vector<std::string>& extraEnv = {}) const {
        std::vector<std::string> shellArgs = {"-c", "exec " + runner_ + " \"$0\" \"$@\" 2>&1", executable_.string()};
        shellArgs.insert(shellArgs.end(), args.begin(), args.end());
        return std::make_unique<ChildProcess>("/bin/sh", shellArgs, EnvironmentWith(Environment(extraEnv)), root_.string());
    }

    // The same, with the program's standard error written to errors.
    std::unique_ptr<ChildProcess> StartWithErrorsTo(const fs::path& errors, const std::vector<std::string>& args,
                                                    const std::vector<std::string>& extraEnv = {}) const {
        std::vector<std::string> shellArgs = {"-c", "exec " + runner_ + " \"$0\" \"$@\" 2>'" + errors.string() + "'",
                                              executable_.string()};
        shellArgs.insert(shellArgs.end(), args.begin(), args.end());
        return std::make_unique<ChildProcess>("/bin/sh", shellArgs, EnvironmentWith(Environment(extraEnv)), root_.string());
    }

    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args = {},
                                        const std::vector<std::string>& extraEnv = {}) const {
        // Started from another folder: the program finds its files beside itself.
        if (!runner_.empty()) return StartWithErrorsTo("/dev/null", args, extraEnv);
        return std::make_unique<ChildProcess>(executable_.string(), args, EnvironmentWith(Environment(extraEnv)), root_.string());
    }

private:
    std::vector<std::string> Environment(const std::vector<std::string>& extraEnv) const {
        std::vector<std::string> env = DisplayPrefix(extraEnv);
        // No session bus unless the test brings one: the runner's own would lend a tray and notices.
        env.insert(env.end(), {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + (root_ / "run").string(),
                               "TMPDIR=" + (root_ / "run").string(), "XDG_CONFIG_HOME=" + (root_ / "config").string(),
                               "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"});
        for (const auto& extra : extraEnv) {
            const std::string name = extra.substr(0, extra.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
            env.push_back(extra);
        }
        return env;
    }

    // Under Wine a program that is given an X display shows its windows there, through a
    // prefix of this folder's own (the tests' prefix has no display); empty otherwise.
    std::vector<std::string> DisplayPrefix(const std::vector<std::string>& extraEnv) const {
        if (runner_.empty()) return {};
        for (const auto& extra : extraEnv)
            if (extra.rfind("DISPLAY=", 0) == 0) {
                if (!desktopPrefix_) {
                    const char* base = std::getenv("WINEPREFIX");
                    if (!base) return {};
                    desktopPrefix_ = std::make_unique<WineDesktopPrefix>(base, root_ / "wineprefix", root_ / "run", wineDpi_);
                }
                wineDisplay_ = extra;
                return {desktopPrefix_->Variables().front()};  // TMPDIR comes below, the same
            }
        return {};
    }

public:
    // What a Windows program needs to join the program's Wine session on its display, after a
    // Start with a display: the prefix, the temporary folder its server sits in, the display.
    std::vector<std::string> WineEnvironment() const {
        if (!desktopPrefix_) return {};
        std::vector<std::string> env = desktopPrefix_->Variables();
        env.push_back(wineDisplay_);
        return env;
    }
    // The screen's pixels per inch for the Windows program on a display (96: 100 %); before the
    // first Start.
    void SetWineDpi(int dpi) { wineDpi_ = dpi; }
    // Another Windows program (`wine name args`) in that session, its standard error dropped.
    std::unique_ptr<ChildProcess> StartWineProgram(const std::string& name, const std::vector<std::string>& args = {}) const {
        std::vector<std::string> shellArgs = {"-c", "exec wine \"$0\" \"$@\" 2>/dev/null", name};
        shellArgs.insert(shellArgs.end(), args.begin(), args.end());
        return std::make_unique<ChildProcess>("/bin/sh", shellArgs, EnvironmentWith(WineEnvironment()), root_.string());
    }

private:
    test::TempFolder folder_{"zrv_e2e"};
    fs::path root_ = folder_.Path();
    fs::path executable_;
    std::string runner_;  // what starts the executable: nothing, or wine
    int wineDpi_ = 96;
    // Declared last: its server ends before the folder goes.
    mutable std::unique_ptr<WineDesktopPrefix> desktopPrefix_;
    mutable std::string wineDisplay_;  // DISPLAY=... of that start
};

}  // namespace zrv::e2e
