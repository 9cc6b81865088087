// The file dialogs' filter, from the Qt form the program's texts use to the form of
// GetOpenFileNameW.
#pragma once

#include <string>
#include <string_view>

namespace zrv {

// "All Files(*.ini)" (a label with its blank-separated patterns in brackets; several joined
// by ";;") becomes "All Files(*.ini)\0*.ini\0\0": each label, NUL, its patterns joined by ';',
// NUL, and one more NUL at the end. An entry without brackets is its own pattern list, as Qt
// takes it. Empty for an empty filter: the dialog then shows every file.
std::wstring WindowsFileFilter(std::string_view qtFilter);

}  // namespace zrv
