// Skin layout reader on a hostile layout file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/parse_int.h"
#include "skin/skin_layout.h"
#include "tools/fuzz/fuzz_temp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string folder = zrv::fuzz::TempFolder();
    // Static, so the language folder is made once for the process; the result is false when the
    // folder already exists, which is why it is ignored.
    static const bool made = std::filesystem::create_directories(folder + "/INI_CN");
    (void)made;
    // Both actions do nothing, so problems reported while reading do not stop the run.
    const zrv::SkinLoadActions actions{[](std::string_view) {}, [] {}};

    // Every file of the language is the input.
    for (const auto* file : {&zrv::kSkinMainFile, &zrv::kSkinColorFile, &zrv::kSkinAdvancedFile, &zrv::kSkinWarningFile})
        zrv::fuzz::WriteFile(zrv::SkinLayoutPath(folder, *file, zrv::Language::Chinese), input);

    const std::string main = zrv::SkinLayoutPath(folder, zrv::kSkinMainFile, zrv::Language::Chinese);
    // The indices include -1 and the largest int, so negative and overflowing entry numbers are
    // read along with ordinary ones.
    for (const char* section : {"BUTTONPOS", "FUN_STRING", "EDIT", "MACRODISPLAY"})
        for (int index : {-1, 0, 1, 3, 123, 2147483647})
            (void)zrv::ReadSkinEntry(main, section, index, zrv::Language::Chinese, actions);

    static zrv::SkinLayout layout;
    (void)zrv::LoadSkinLayout(folder, zrv::Language::Chinese, layout, actions);
    // An out-parameter of SplitSkinValue; its value is not checked here.
    bool many = false;
    (void)zrv::SplitSkinValue(input, many);
    (void)zrv::ParseIntLikeWtoiClamped(input);
    return 0;
}
