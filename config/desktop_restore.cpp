#include "config/desktop_restore.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "config/file_io.h"
#include "ports/log.h"

namespace zrv {
namespace {

using Parts = std::array<DesktopValues, 2>;
constexpr std::array<std::string_view, 2> kHeaders = {"[Pointer]", "[Wheel]"};

size_t IndexOf(DesktopPart part) { return part == DesktopPart::Pointer ? 0 : 1; }

// A name holds no '=' and a value no line break, so every line reads back as written.
bool Storable(const std::string& name, const std::string& value) {
    return !name.empty() && name.find_first_of("=\r\n") == std::string::npos && value.find_first_of("\r\n") == std::string::npos;
}

std::string TextOf(const Parts& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        if (!text.empty()) text += '\n';
        text.append(kHeaders[i]).append("\n");
        for (const auto& [name, value] : parts[i]) text.append(name).append("=").append(value).append("\n");
    }
    return text;
}

// Only what TextOf writes; anything else is a damaged file.
std::optional<Parts> PartsOf(std::string_view text) {
    Parts parts;
    DesktopValues* part = nullptr;
    bool any = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty()) continue;
        if (const size_t equals = line.find('='); equals != std::string_view::npos) {
            if (!part || equals == 0) return std::nullopt;
            part->emplace(line.substr(0, equals), line.substr(equals + 1));
            any = true;
        } else if (line == kHeaders[0] || line == kHeaders[1]) {
            part = &parts[line == kHeaders[0] ? 0 : 1];
        } else {
            return std::nullopt;
        }
    }
    if (!any) return std::nullopt;
    return parts;
}

}  // namespace

DesktopRestore::DesktopRestore(SystemSettings& desktop, std::string path) : desktop_(desktop), path_(std::move(path)) {}

void DesktopRestore::Recover() {
    if (recovered_ || path_.empty()) return;
    recovered_ = true;
    RemoveStaleTemporaryFiles(path_);
    const Expected<std::optional<std::string>> read = ReadWholeFile(path_);
    if (read && !*read) return;
    const std::optional<Parts> parts = read ? PartsOf(**read) : std::nullopt;
    if (parts) {
        PutBack(*parts);
        LogDebug(LogArea::App, path_ + ": the desktop's values of an earlier run are back");
    } else {
        LogWarning(LogArea::App, path_ + (read ? ": damaged; not put back" : ": " + read.error().what));
    }
    RemoveFile();
}

void DesktopRestore::Keep(DesktopPart part) {
    DesktopValues& kept = kept_[IndexOf(part)];
    bool added = false;
    for (const auto& [name, value] : desktop_.UserValues(part)) {
        if (!Storable(name, value)) {
            LogWarning(LogArea::App, "the desktop's value \"" + name + "\" cannot be kept");
            continue;
        }
        added |= kept.try_emplace(name, value).second;
    }
    if (!added || path_.empty()) return;
    if (const Status written = ReplaceFileAtomically(path_, TextOf(kept_)); !written)
        LogWarning(LogArea::App, path_ + ": " + written.error().what);
}

void DesktopRestore::PutBack(const std::array<DesktopValues, 2>& values) {
    for (const DesktopPart part : {DesktopPart::Pointer, DesktopPart::Wheel})
        if (const DesktopValues& v = values[IndexOf(part)]; !v.empty()) desktop_.PutBackUserValues(part, v);
}

void DesktopRestore::RemoveFile() const {
    std::error_code error;
    std::filesystem::remove(path_, error);
    if (error) LogWarning(LogArea::App, path_ + ": " + error.message());
}

bool DesktopRestore::GetPointerSpeed(int& speed) {
    Recover();
    return desktop_.GetPointerSpeed(speed);
}

void DesktopRestore::SetPointerSpeed(int speed) {
    Recover();
    Keep(DesktopPart::Pointer);
    desktop_.SetPointerSpeed(speed);
}

void DesktopRestore::RestorePointerSpeed() {
    Recover();
    if (kept_[0].empty() && kept_[1].empty()) return;
    PutBack(kept_);
    kept_ = {};
    if (!path_.empty()) RemoveFile();
}

bool DesktopRestore::GetWheelScrollLines(int& lines) {
    Recover();
    return desktop_.GetWheelScrollLines(lines);
}

void DesktopRestore::SetWheelScrollLines(int lines) {
    Recover();
    Keep(DesktopPart::Wheel);
    desktop_.SetWheelScrollLines(lines);
}

}  // namespace zrv
