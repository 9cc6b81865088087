// The built program's resources: what Windows, Explorer and the installer read of it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

// Builds the path of the built program in the test binary folder, widened for the wide-character
// Win32 calls below.
std::wstring ProgramPath() { return WideFromUtf8(test::BinDir() + "/ZRV_Vantix-sim.exe"); }

// Each test gets the program image freshly mapped in SetUp and released in TearDown, and reads its
// resources through Resource while the mapping lives.
class WindowsIdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program is mapped as a data file and image resource, so none of its code runs, while
        // FindResourceW and LoadResource can still reach its resource section.
        module_ = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << SystemMessage(GetLastError());
    }
    void TearDown() override { FreeLibrary(module_); }

    // Returns a view straight into the mapped image, so it is valid only until TearDown frees the
    // module; a missing resource gives an empty view.
    std::string_view Resource(const wchar_t* type, const wchar_t* name) const {
        const HRSRC found = FindResourceW(module_, name, type);
        if (!found) return {};
        const HGLOBAL loaded = LoadResource(module_, found);
        return {static_cast<const char*>(LockResource(loaded)), SizeofResource(module_, found)};
    }

    HMODULE module_ = nullptr;
};

// EnumResourceNamesW callback: pushes each name's pointer value into the vector passed as the
// LONG_PTR, so an integer ID shows up as its number; returning TRUE keeps the enumeration going.
BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
    reinterpret_cast<std::vector<ULONG_PTR>*>(names)->push_back(reinterpret_cast<ULONG_PTR>(name));
    return TRUE;
}

TEST_F(WindowsIdentityTest, TheVersionIsTheProjectsWithTheProductsName) {
    const std::wstring path = ProgramPath();
    DWORD ignored = 0;
    // A size of zero means the file has no version resource at all.
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0U);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    // A missing key or a null value gives an empty string, so a failed EXPECT_EQ prints the
    // mismatch instead of dereferencing null.
    const auto text = [&](const wchar_t* key) {
        wchar_t* value = nullptr;
        UINT length = 0;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + key;
        if (!VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
            return std::string();
        return Utf8FromWide(value);
    };
    EXPECT_EQ(text(L"ProductVersion"), ZRV_PROJECT_VERSION);
    EXPECT_EQ(text(L"FileVersion"), ZRV_PROJECT_VERSION);
    EXPECT_EQ(text(L"ProductName"), "ZRV_Vantix");
    EXPECT_FALSE(text(L"FileDescription").empty());
    EXPECT_EQ(text(L"OriginalFilename"), "ZRV_Vantix-sim.exe");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const std::string dotted = std::to_string(HIWORD(fixed->dwProductVersionMS)) + "." +
                               std::to_string(LOWORD(fixed->dwProductVersionMS)) + "." +
                               std::to_string(HIWORD(fixed->dwProductVersionLS));
    EXPECT_EQ(dotted, ZRV_PROJECT_VERSION);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(WindowsIdentityTest, TheOneManifestAsksPerMonitorDpiTheUsersRightsAndCommonControls6) {
    // The toolchain's own default manifest must not stand beside ours (or in its place).
    std::vector<ULONG_PTR> names;
    EnumResourceNamesW(module_, RT_MANIFEST, CountName, reinterpret_cast<LONG_PTR>(&names));
    // Exactly one manifest, with ID 1: a second one or one under another ID changes the collected
    // list.
    ASSERT_EQ(names, std::vector<ULONG_PTR>{1});
    const std::string_view manifest = Resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
    // Each fragment is matched as a plain substring, so its spacing, quoting and attribute order
    // must appear in the manifest exactly as written.
    for (const char* wanted :
         {"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>",
          ">true/pm</dpiAware>", "level=\"asInvoker\"", "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
          "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"})
        EXPECT_NE(manifest.find(wanted), std::string_view::npos) << wanted;
}

#pragma pack(push, 2)
// One entry of a group icon resource; with 2-byte packing it is 14 bytes and the entries follow a
// 6-byte header, each naming by id the RT_ICON resource that holds its image.
struct GroupIconEntry {
    BYTE width;  // 0 is 256
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_F(WindowsIdentityTest, TheIconHasEverySizeWindowsAsksForAndEachOneLoads) {
    const std::string_view group = Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    // The header is three WORDs, the entry count being the one at byte 4.
    ASSERT_GE(group.size(), 6U);
    WORD count = 0;
    memcpy(&count, group.data() + 4, sizeof count);
    // The group must hold exactly its entries and nothing more: 8 entries give 6 + 8 × 14 = 118
    // bytes.
    ASSERT_EQ(group.size(), 6 + count * sizeof(GroupIconEntry));
    std::set<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        GroupIconEntry entry{};
        memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        const int side = entry.width == 0 ? 256 : entry.width;
        sizes.insert(side);
        EXPECT_EQ(entry.bitCount, 32);
        // The image itself: a bitmap or, at 256, a PNG, each as the system makes an icon of it.
        const std::string_view image = Resource(RT_ICON, MAKEINTRESOURCEW(entry.id));
        ASSERT_EQ(image.size(), entry.bytes) << side;
        // 0x00030000 is the icon format version this call takes; asking for side × side lets the
        // bitmap width check below catch an image whose size differs from its entry.
        const HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<char*>(image.data())),
                                                    static_cast<DWORD>(image.size()), TRUE, 0x00030000, side, side, 0);
        ASSERT_NE(icon, nullptr) << side;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        // A monochrome icon has no colour bitmap, so the mask's width is read then.
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, side);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    // A set, so two entries of one size count once and any size outside this list fails the test.
    EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48, 64, 256}));
}

// Wine maps a section from the file only when it starts on a page boundary there; any other it
// reads into the process's own memory, the tens of MB of debug information too, for as long
// as the program runs.
TEST(WindowsImageLayout, EverySectionStartsOnAPageBoundaryInTheFile) {
    for (const char* program : {"ZRV_Vantix-sim.exe", "zrv_adapters_win32_tests.exe"}) {
        std::ifstream file(test::BinDir() + "/" + program, std::ios::binary);
        std::vector<char> head(4096);
        // The DOS header, the NT headers and the section table must all lie within the first 4096
        // bytes; a shorter file fails the read.
        ASSERT_TRUE(file.read(head.data(), static_cast<std::streamsize>(head.size()))) << program;
        IMAGE_DOS_HEADER dos{};
        memcpy(&dos, head.data(), sizeof dos);
        ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE) << program;
        IMAGE_NT_HEADERS64 nt{};
        // Keeps e_lfanew from pointing past the bytes read.
        ASSERT_LE(static_cast<size_t>(dos.e_lfanew) + sizeof nt, head.size()) << program;
        memcpy(&nt, head.data() + dos.e_lfanew, sizeof nt);
        ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE) << program;
        // The section table starts where the optional header ends, by the size the file header
        // gives for it rather than by the struct's own size.
        const size_t first =
            static_cast<size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
        ASSERT_GT(nt.FileHeader.NumberOfSections, 1);
        ASSERT_LE(first + nt.FileHeader.NumberOfSections * sizeof(IMAGE_SECTION_HEADER), head.size()) << program;
        for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER section{};
            memcpy(&section, head.data() + first + i * sizeof section, sizeof section);
            // A section name fills all 8 bytes when it is 8 characters long and then has no
            // terminating NUL.
            const std::string name(reinterpret_cast<const char*>(section.Name),
                                   strnlen(reinterpret_cast<const char*>(section.Name), 8));
            // A section with no bytes in the file has no file offset to check.
            if (section.SizeOfRawData > 0) {
                EXPECT_EQ(section.PointerToRawData % 4096, 0U) << program << " " << name;
            }
        }
    }
}

}  // namespace
}  // namespace zrv
