// Paths the program makes from a folder and a name, with the system's own separator, so
// that the paths it shows look as the user's other programs show them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace zrv {

inline constexpr char kPathSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// folder + separator + name; a '/' inside name (a subfolder) becomes the separator too.
inline std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    path += kPathSeparator;
    const size_t at = path.size();
    path.append(name);
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(at), path.end(), '/', kPathSeparator);
    return path;
}

}  // namespace zrv
