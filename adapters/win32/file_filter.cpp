/*
 * Turns Qt's ";;"-separated filter text into the NUL-separated list of GetOpenFileNameW. Each
 * entry is trimmed of blanks, and its patterns are taken from its last brackets and joined by ';'.
 * Entries left with no pattern are dropped.
 */
#include "adapters/win32/file_filter.h"

#include <algorithm>

#include "adapters/win32/wide_text.h"

namespace zrv {
namespace {

std::string_view TrimmedFilter(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // find_last_not_of cannot fail here, since a non-blank was found.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The patterns of one entry: what the last brackets hold, or the whole entry without them.
std::string Patterns(std::string_view entry) {
    std::string_view inside = entry;
    if (!entry.empty() && entry.back() == ')') {
        const size_t open = entry.rfind('(');
        // "Texts (*.txt *.ini)" gives "*.txt *.ini"; the brackets count only when the entry ends
        // with ')'.
        if (open != std::string_view::npos) inside = entry.substr(open + 1, entry.size() - open - 2);
    }
    std::string joined;
    size_t at = 0;
    while (at < inside.size()) {
        // Runs of blanks give empty spans that are skipped, so "*.a  *.b" becomes "*.a;*.b".
        const size_t end = std::min(inside.find(' ', at), inside.size());
        if (end > at) {
            if (!joined.empty()) joined += ';';
            joined.append(inside.substr(at, end - at));
        }
        at = end + 1;
    }
    return joined;
}

}  // namespace

std::wstring WindowsFileFilter(std::string_view qtFilter) {
    std::wstring filter;
    size_t at = 0;
    // The <= lets the part after the last ";;" be seen too, even when it is empty; "A(*.a);;B"
    // gives "A(*.a)" and "B".
    while (at <= qtFilter.size()) {
        const size_t end = std::min(qtFilter.find(";;", at), qtFilter.size());
        const std::string_view entry = TrimmedFilter(qtFilter.substr(at, end - at));
        const std::string patterns = Patterns(entry);
        if (!patterns.empty()) {
            filter += WideFromUtf8(entry);
            filter += L'\0';
            filter += WideFromUtf8(patterns);
            filter += L'\0';
        }
        at = end + 2;
    }
    // This extra NUL is the one that ends the whole list.
    if (!filter.empty()) filter += L'\0';
    return filter;
}

}  // namespace zrv
