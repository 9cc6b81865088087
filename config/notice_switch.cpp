/*
 * Reads and writes the notices switch file. The reader scans the raw text for a line that starts
 * with Show, followed by optional blanks and '='. The writer replaces the whole file with one of
 * two fixed texts.
 */
#include "config/notice_switch.h"

#include <optional>

#include "ports/file_io.h"

namespace zrv {

namespace {
constexpr std::string_view kShownText = "[Notices]\nShow=1\n";
constexpr std::string_view kHiddenText = "[Notices]\nShow=0\n";
}  // namespace

bool NoticesShown(const std::string& path) {
    const Expected<std::optional<std::string>> read = ReadWholeFile(path);
    // A read error and an absent file both leave notices on.
    if (!read || !*read) return true;
    // A hand edit may add blanks or a carriage return; only a clear 0 turns them off.
    const std::string& text = **read;
    for (size_t at = text.find("Show"); at != std::string::npos; at = text.find("Show", at + 1)) {
        // Only a "Show" at the start of the text or of a line counts, so "XShow=0" is passed over;
        // "Shows=0" fails the '=' test below.
        if (at != 0 && text[at - 1] != '\n') continue;
        const size_t equals = text.find_first_not_of(" \t", at + 4);
        if (equals == std::string::npos || text[equals] != '=') continue;
        const size_t value = text.find_first_not_of(" \t", equals + 1);
        // The first matching line decides. An empty value, or any first character other than '0',
        // means on, so "Show=01" reads as off.
        return value == std::string::npos || text[value] != '0';
    }
    return true;
}

Status SetNoticesShown(const std::string& path, bool shown) {
    return ReplaceFileAtomically(path, shown ? kShownText : kHiddenText);
}

}  // namespace zrv
