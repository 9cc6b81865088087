#include "adapters/win32/file_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace zrv {
namespace {

struct FilterCase {
    const char* qt;
    std::wstring windows;
};

TEST(WindowsFileFilter, QtFiltersBecomeLabelAndPatternPairs) {
    using namespace std::string_literals;
    const FilterCase cases[] = {
        {"All Files(*.ini)", L"All Files(*.ini)\0*.ini\0\0"s},
        {"Images (*.png *.jpg)", L"Images (*.png *.jpg)\0*.png;*.jpg\0\0"s},
        {"Profiles (*.ini);;Macros (*.dat)", L"Profiles (*.ini)\0*.ini\0Macros (*.dat)\0*.dat\0\0"s},
        {"*.dat", L"*.dat\0*.dat\0\0"s},                                     // no brackets: the entry is its patterns
        {"  Spaced ( *.a   *.b ) ", L"Spaced ( *.a   *.b )\0*.a;*.b\0\0"s},  // blanks around and between
        {"配置文件(*.ini)", L"配置文件(*.ini)\0*.ini\0\0"s},
        {"Empty ()", L""s},  // an entry without patterns is left out
        {"", L""s},
    };
    for (const FilterCase& c : cases) EXPECT_EQ(WindowsFileFilter(c.qt), c.windows) << c.qt;
}

}  // namespace
}  // namespace zrv
