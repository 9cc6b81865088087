#include "config/desktop_restore.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/utf8_path.h"
#include "ports/file_io.h"
#include "ports/log.h"

namespace zrv {
namespace {

using Parts = std::array<DesktopValues, 2>;
// The user's values of each part, then what the program last set there. A file without the
// second kind (written by an older build, or cut short by a kill during a change) is put back
// whatever the desktop has now.
constexpr std::array<std::string_view, 4> kHeaders = {"[Pointer]", "[Wheel]", "[Pointer set]", "[Wheel set]"};

size_t IndexOf(DesktopPart part) { return part == DesktopPart::Pointer ? 0 : 1; }

// A name holds no '=' and a value no line break, so every line reads back as written.
bool Storable(const std::string& name, const std::string& value) {
    return !name.empty() && name.find_first_of("=\r\n") == std::string::npos && value.find_first_of("\r\n") == std::string::npos;
}

std::string TextOf(const Parts& users, const Parts& set) {
    std::string text;
    for (size_t i = 0; i < kHeaders.size(); ++i) {
        const DesktopValues& values = i < 2 ? users[i] : set[i - 2];
        if (values.empty()) continue;
        if (!text.empty()) text += '\n';
        text.append(kHeaders[i]).append("\n");
        for (const auto& [name, value] : values) text.append(name).append("=").append(value).append("\n");
    }
    return text;
}

struct Saved {
    Parts users;
    Parts set;
};

// Only what TextOf writes; anything else is a damaged file.
std::optional<Saved> SavedOf(std::string_view text) {
    Saved saved;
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
            any |= part == &saved.users[0] || part == &saved.users[1];
        } else if (const auto* header = std::find(kHeaders.begin(), kHeaders.end(), line); header != kHeaders.end()) {
            const auto i = static_cast<size_t>(header - kHeaders.begin());
            part = i < 2 ? &saved.users[i] : &saved.set[i - 2];
        } else {
            return std::nullopt;
        }
    }
    if (!any) return std::nullopt;
    return saved;
}

// The desktop's values that can be kept, exactly as it has them.
DesktopValues StorableValues(SystemSettings& desktop, DesktopPart part) {
    DesktopValues values = desktop.UserValues(part);
    std::erase_if(values, [](const auto& entry) { return !Storable(entry.first, entry.second); });
    return values;
}

}  // namespace

DesktopRestore::DesktopRestore(SystemSettings& desktop, std::string path) : desktop_(desktop), path_(std::move(path)) {}

void DesktopRestore::Recover() {
    if (recovered_ || path_.empty()) return;
    recovered_ = true;
    RemoveStaleTemporaryFiles(path_);
    const Expected<std::optional<std::string>> read = ReadWholeFile(path_);
    if (read && !*read) return;
    const std::optional<Saved> saved = read ? SavedOf(**read) : std::nullopt;
    if (saved) {
        PutBackUnchanged(saved->users, saved->set);
        LogDebug(LogArea::App, path_ + ": the desktop's values of an earlier run are back");
    } else {
        LogWarning(LogArea::App, path_ + (read ? ": damaged; not put back" : ": " + read.error().what));
    }
    RemoveFile();
}

bool DesktopRestore::Keep(DesktopPart part, int value) {
    const size_t i = IndexOf(part);
    const DesktopValues now = desktop_.UserValues(part);
    Parts users = kept_;
    bool added = false;
    bool asSet = setFrom_[i] == value;
    for (const auto& [name, current] : now) {
        if (!Storable(name, current)) {
            LogWarning(LogArea::App, "the desktop's value \"" + name + "\" cannot be kept");
            continue;
        }
        const auto set = set_[i].find(name);
        if (set == set_[i].end()) {
            asSet = false;
            added |= users[i].try_emplace(name, current).second;
        } else if (set->second != current) {
            // The user changed it since the program did: that is the user's own now.
            asSet = false;
            users[i][name] = current;
            added = true;
        }
    }
    // The desktop already has what this change gives, or the file already says all it must.
    if (asSet || (!added && set_[i].empty())) return true;
    if (path_.empty()) return Refuse("no folder to keep the desktop's values in");
    // What the program set before goes from the file first: a kill during the change must
    // not leave the new value looking like the user's.
    Parts set = set_;
    set[i].clear();
    if (const Status written = ReplaceFileAtomically(path_, TextOf(users, set)); !written)
        return Refuse(path_ + ": " + written.error().what);
    kept_ = users;
    set_ = set;
    setFrom_[i].reset();
    return true;
}

bool DesktopRestore::Refuse(const std::string& reason) {
    if (leftAlone_.empty()) {
        leftAlone_ = path_.empty() ? kDesktopRestoreFileName : path_;
        LogWarning(LogArea::App, reason + "; the desktop's pointer speed and scroll lines are left alone");
    }
    return false;
}

void DesktopRestore::Record(DesktopPart part, int value) {
    const size_t i = IndexOf(part);
    if (kept_[i].empty()) return;  // nothing of the user's to tell apart from it
    // Only what would be put back needs telling apart.
    DesktopValues now = StorableValues(desktop_, part);
    std::erase_if(now, [&](const auto& entry) { return !kept_[i].contains(entry.first); });
    setFrom_[i] = value;
    if (now == set_[i]) return;
    set_[i] = std::move(now);
    // Without it on disk a kill makes the next start put the user's values back whatever the
    // desktop has then, which is this change.
    if (const Status written = ReplaceFileAtomically(path_, TextOf(kept_, set_)); !written)
        LogWarning(LogArea::App, path_ + ": " + written.error().what);
}

void DesktopRestore::PutBackUnchanged(const Parts& users, const Parts& set) {
    for (const DesktopPart part : {DesktopPart::Pointer, DesktopPart::Wheel}) {
        const size_t i = IndexOf(part);
        const DesktopValues now = set[i].empty() ? DesktopValues{} : desktop_.UserValues(part);
        DesktopValues back;
        for (const auto& [name, value] : users[i]) {
            const auto mine = set[i].find(name);
            const auto current = now.find(name);
            if (mine != set[i].end() && current != now.end() && current->second != mine->second) {
                LogDebug(LogArea::App, "the desktop's value \"" + name + "\" was changed since the program set it; it stays");
                continue;
            }
            back.emplace(name, value);
        }
        if (!back.empty()) desktop_.PutBackUserValues(part, back);
    }
}

void DesktopRestore::RemoveFile() const {
    std::error_code error;
    std::filesystem::remove(PathFromUtf8(path_), error);
    if (error) LogWarning(LogArea::App, path_ + ": " + error.message());
}

bool DesktopRestore::GetPointerSpeed(int& speed) {
    Recover();
    return desktop_.GetPointerSpeed(speed);
}

void DesktopRestore::SetPointerSpeed(int speed) {
    Recover();
    if (!Keep(DesktopPart::Pointer, speed)) return;
    desktop_.SetPointerSpeed(speed);
    Record(DesktopPart::Pointer, speed);
}

void DesktopRestore::RestorePointerSpeed() {
    Recover();
    if (kept_[0].empty() && kept_[1].empty()) return;
    PutBackUnchanged(kept_, set_);
    kept_ = {};
    set_ = {};
    setFrom_ = {};
    if (!path_.empty()) RemoveFile();
}

bool DesktopRestore::GetWheelScrollLines(int& lines) {
    Recover();
    return desktop_.GetWheelScrollLines(lines);
}

void DesktopRestore::SetWheelScrollLines(int lines) {
    Recover();
    if (!Keep(DesktopPart::Wheel, lines)) return;
    desktop_.SetWheelScrollLines(lines);
    Record(DesktopPart::Wheel, lines);
}

}  // namespace zrv
