// A Wine prefix of a test's own that shows its windows on the test's X server: the Windows
// tests' prefix linked in (its files are only read), its registry copied and its null display
// driver taken out, with a server of its own that ends with the object.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"

namespace zrv::e2e {

class WineDesktopPrefix {
public:
    // base: the tests' prefix (WINEPREFIX); at: a new folder; temporary: the TMPDIR of the
    // programs run in it (Wine's server sits there); dpi: the screen's pixels per inch (96 is
    // 100 %, 192 is 200 %).
    WineDesktopPrefix(const std::filesystem::path& base, const std::filesystem::path& at, std::filesystem::path temporary,
                      int dpi = 96)
        : path_(at), temporary_(std::move(temporary)) {
        namespace fs = std::filesystem;
        // Links stay links: the prefix's drive Z: leads to the whole file system.
        fs::copy(base, at, fs::copy_options::recursive | fs::copy_options::create_hard_links | fs::copy_options::copy_symlinks);
        for (const char* hive : {"system.reg", "userdef.reg"}) {
            fs::remove(at / hive);
            fs::copy_file(base / hive, at / hive);
        }
        std::ifstream in(base / "user.reg");
        std::ostringstream user;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("\"Graphics\"=", 0) == 0) continue;  // the null driver
            user << line << '\n';
            if (line.rfind("[Control Panel\\\\Desktop]", 0) == 0) pendingDpi_ = true;
            if (pendingDpi_ && line.rfind("#time=", 0) == 0) {
                user << "\"LogPixels\"=dword:" << Hex(dpi) << '\n';
                pendingDpi_ = false;
            }
        }
        fs::remove(at / "user.reg");
        std::ofstream(at / "user.reg") << user.str();
    }
    ~WineDesktopPrefix() {
        ChildProcess server("/usr/bin/wineserver", {"-k"}, EnvironmentWith(Variables()), "/");
        server.WaitForExit(kTimeout);
    }
    WineDesktopPrefix(const WineDesktopPrefix&) = delete;
    WineDesktopPrefix& operator=(const WineDesktopPrefix&) = delete;

    // What joins a program to the prefix's server.
    std::vector<std::string> Variables() const { return {"WINEPREFIX=" + path_.string(), "TMPDIR=" + temporary_.string()}; }

private:
    static std::string Hex(int value) {
        std::ostringstream text;
        text.width(8);
        text.fill('0');
        text << std::hex << value;
        return text.str();
    }
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    bool pendingDpi_ = false;
};

}  // namespace zrv::e2e
