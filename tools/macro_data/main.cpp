// Writes the shipped macro files into a data folder with the program's own writer:
//   zrv_macro_data <data folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "macro/macro_files.h"
#include "tools/macro_data/shipped_macros.h"

namespace {

bool Write(const std::filesystem::path& path, const std::vector<zrv::Macro>& macros) {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::remove(path);  // only what is written here may be in the file
    zrv::MacroTable table;
    // Slots are filled from 0 and userCount set to the list's length, so SaveUserMacros writes
    // exactly these macros in their order.
    for (size_t i = 0; i < macros.size(); ++i) table.slot[i] = macros[i];
    table.userCount = static_cast<int16_t>(macros.size());
    // On failure the status's error text goes to standard error and false is returned; main still
    // tries the remaining files.
    if (const zrv::Status written = zrv::SaveUserMacros(table, path.string()); !written) {
        std::fprintf(stderr, "%s\n", written.error().what.c_str());
        return false;
    }
    std::printf("%s: %zu macros\n", path.string().c_str(), macros.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path data = argv[1];
    using zrv::shipped::FactoryUserMacros;
    // Each Write runs before its && ok, so one failure does not skip later files, and the exit
    // code is 1 when any of the five failed. FactoryUserMacros(0) goes to the CN files and
    // FactoryUserMacros(1) to the EN files.
    bool ok = Write(data / "constMacro.dat", zrv::shipped::PresetMacros());
    ok = Write(data / "skins" / "INI_CN" / "defMacro.dat", FactoryUserMacros(0)) && ok;
    ok = Write(data / "skins" / "INI_EN" / "defMacro.dat", FactoryUserMacros(1)) && ok;
    ok = Write(data / "Macro_CN.dat", FactoryUserMacros(0)) && ok;
    ok = Write(data / "Macro_EN.dat", FactoryUserMacros(1)) && ok;
    return ok ? 0 : 1;
}
