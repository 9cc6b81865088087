// INI reader and writer with the observable behaviour of the Windows profile-string calls.
// The file is handled in its own code units (bytes for UTF-8, 16-bit units for UTF-16LE)
// so that a write can splice new text in and leave every other byte as it was.
#include "config/ini.h"

#include <cstdint>
#include <mutex>
#include <type_traits>

#include "core/utf.h"
#include "ports/file_io.h"

namespace zrv {

namespace {

enum class Encoding { Utf8, Utf8Bom, Utf16Le };

// A file split into a byte prefix (BOM), its text in code units, and a byte suffix
// (the stray last byte of a UTF-16 file with an odd length).
struct IniText {
    Encoding encoding = Encoding::Utf8;
    std::string utf8;      // text when the encoding is UTF-8
    std::u16string utf16;  // text when the encoding is UTF-16LE
    std::string oddTail;
};

IniText Decode(std::string&& bytes) {
    IniText t;
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) {
        t.encoding = Encoding::Utf16Le;
        const size_t units = (bytes.size() - 2) / 2;
        t.utf16.resize(units);
        for (size_t i = 0; i < units; ++i)
            t.utf16[i] =
                static_cast<char16_t>(static_cast<uint8_t>(bytes[2 + 2 * i]) | (static_cast<uint8_t>(bytes[3 + 2 * i]) << 8));
        if ((bytes.size() - 2) % 2) t.oddTail = bytes.substr(bytes.size() - 1);
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        t.encoding = Encoding::Utf8Bom;
        t.utf8 = std::move(bytes);
        t.utf8.erase(0, 3);
    } else {
        t.utf8 = std::move(bytes);
    }
    return t;
}

std::string Encode(const IniText& t) {
    switch (t.encoding) {
    case Encoding::Utf8: return t.utf8;
    case Encoding::Utf8Bom: return "\xEF\xBB\xBF" + t.utf8;
    case Encoding::Utf16Le: {
        std::string bytes = "\xFF\xFE";
        bytes.reserve(2 + t.utf16.size() * 2 + t.oddTail.size());
        for (char16_t u : t.utf16) {
            bytes.push_back(static_cast<char>(u & 0xFF));
            bytes.push_back(static_cast<char>(u >> 8));
        }
        return bytes + t.oddTail;
    }
    }
    return {};
}

// Caller text (UTF-8) in the file's code units; invalid input becomes U+FFFD.
template <class C>
std::basic_string<C> ToUnits(std::string_view utf8) {
    if constexpr (std::is_same_v<C, char>) return RepairUtf8(utf8);
    else return Utf8ToUtf16(utf8);
}

// File text as UTF-8, after at most maxCodePoints code points. A value ends at a NUL,
// as it would in the C string the Windows call fills.
template <class C>
std::string ToUtf8(std::basic_string_view<C> s, size_t maxCodePoints) {
    std::string out;
    size_t count = 0;
    for (size_t i = 0; i < s.size() && count < maxCodePoints; ++count) {
        const char32_t cp = NextCodePoint(s, i);
        if (cp == 0) break;
        AppendCodePoint(out, cp);
    }
    return out;
}

template <class C>
constexpr C AsciiLower(C c) {
    return c >= C('A') && c <= C('Z') ? static_cast<C>(c - C('A') + C('a')) : c;
}

template <class C>
bool NamesEqual(std::basic_string_view<C> a, std::basic_string_view<C> b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::string AsciiLowered(std::string s) {
    for (char& c : s) c = AsciiLower(c);
    return s;
}

template <class C>
constexpr bool IsBlank(C c) {
    return c == C(' ') || c == C('\t') || c == C('\v') || c == C('\f');
}

enum class LineKind { Blank, Comment, Section, Key, Other };

// One line: [begin, contentEnd) is its text, [contentEnd, end) its line ending.
// name and value are trimmed ranges inside the text (section name or key name and value).
struct Line {
    size_t begin = 0, contentEnd = 0, end = 0;
    LineKind kind = LineKind::Blank;
    size_t nameBegin = 0, nameEnd = 0, valueBegin = 0, valueEnd = 0;
};

template <class C>
void Trim(std::basic_string_view<C> s, size_t& b, size_t& e) {
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
}

template <class C>
Line ClassifyLine(std::basic_string_view<C> s, size_t begin, size_t contentEnd, size_t end) {
    Line line{begin, contentEnd, end};
    size_t i = begin;
    while (i < contentEnd && IsBlank(s[i])) ++i;
    if (i == contentEnd) return line;
    if (s[i] == C(';') || s[i] == C('#')) {
        line.kind = LineKind::Comment;
        return line;
    }
    if (s[i] == C('[')) {
        size_t close = i + 1;
        while (close < contentEnd && s[close] != C(']')) ++close;
        if (close == contentEnd) {
            line.kind = LineKind::Other;
            return line;
        }
        line.kind = LineKind::Section;
        line.nameBegin = i + 1;
        line.nameEnd = close;
        Trim(s, line.nameBegin, line.nameEnd);
        return line;
    }
    size_t eq = i;
    while (eq < contentEnd && s[eq] != C('=')) ++eq;
    if (eq == contentEnd) {
        line.kind = LineKind::Other;
        return line;
    }
    line.kind = LineKind::Key;
    line.nameBegin = i;
    line.nameEnd = eq;
    Trim(s, line.nameBegin, line.nameEnd);
    line.valueBegin = eq + 1;
    line.valueEnd = contentEnd;
    Trim(s, line.valueBegin, line.valueEnd);
    return line;
}

// Calls visit(line) for every line; stops early when visit returns false.
// A line ends at "\r\n", "\n" or a lone "\r".
template <class C, class Visit>
void ForEachLine(std::basic_string_view<C> s, Visit&& visit) {
    size_t pos = 0;
    while (pos < s.size()) {
        size_t e = pos;
        while (e < s.size() && s[e] != C('\n') && s[e] != C('\r')) ++e;
        size_t next = e;
        if (next < s.size()) next += (s[next] == C('\r') && next + 1 < s.size() && s[next + 1] == C('\n')) ? 2u : 1u;
        if (!visit(ClassifyLine(s, pos, e, next))) return;
        pos = next;
    }
}

template <class C>
std::basic_string_view<C> Range(std::basic_string_view<C> s, size_t b, size_t e) {
    return s.substr(b, e - b);
}

template <class C>
std::basic_string_view<C> DetectLineEnding(std::basic_string_view<C> s) {
    static constexpr C crlf[] = {C('\r'), C('\n')};
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == C('\n')) return {crlf + 1, 1};
        if (s[i] == C('\r'))
            return (i + 1 < s.size() && s[i + 1] == C('\n')) ? std::basic_string_view<C>(crlf, 2)
                                                             : std::basic_string_view<C>(crlf, 1);
    }
    // A new file gets Windows line endings so exported profiles read well everywhere.
    return {crlf, 2};
}

template <class C>
bool EndsWithLineBreak(std::basic_string_view<C> s) {
    return !s.empty() && (s.back() == C('\n') || s.back() == C('\r'));
}

// Writes the keys into the first matching section of the text, appending the section
// at the end of the file when it is missing. Keys are handled one after the other.
template <class C>
void EditSection(std::basic_string<C>& text, std::string_view section, const IniKeyValues& keyValues) {
    using View = std::basic_string_view<C>;
    using Str = std::basic_string<C>;
    const View all(text);
    const Str eol(DetectLineEnding(all));
    const Str wantedSection = ToUnits<C>(section);

    size_t regionBegin = text.size(), regionEnd = text.size();
    bool found = false;
    ForEachLine(all, [&](const Line& line) {
        if (line.kind != LineKind::Section) return true;
        if (found) {
            regionEnd = line.begin;
            return false;
        }
        if (NamesEqual<C>(Range(all, line.nameBegin, line.nameEnd), wantedSection)) {
            found = true;
            regionBegin = line.begin;
        }
        return true;
    });

    // The section's lines, each with its own line ending (the last one may have none).
    std::vector<Str> lines;
    if (found) {
        const View region = all.substr(regionBegin, regionEnd - regionBegin);
        ForEachLine(region, [&](const Line& line) {
            lines.emplace_back(Range(region, line.begin, line.end));
            return true;
        });
    } else {
        lines.push_back(Str(1, C('[')) + wantedSection + Str(1, C(']')) + eol);
    }

    for (const auto& [key, value] : keyValues) {
        const Str wantedKey = ToUnits<C>(key);
        const Str newValue = ToUnits<C>(value);
        size_t lastNonBlank = 0;
        bool replaced = false;
        for (size_t i = 1; i < lines.size(); ++i) {
            const View l(lines[i]);
            size_t contentEnd = l.size();
            while (contentEnd > 0 && (l[contentEnd - 1] == C('\n') || l[contentEnd - 1] == C('\r'))) --contentEnd;
            const Line line = ClassifyLine(l, 0, contentEnd, l.size());
            if (line.kind != LineKind::Blank) lastNonBlank = i;
            if (line.kind == LineKind::Key && NamesEqual<C>(Range(l, line.nameBegin, line.nameEnd), View(wantedKey))) {
                // Keep the key's own spelling and spacing; only the value changes.
                lines[i] = Str(l.substr(0, line.valueBegin)) + newValue + Str(l.substr(contentEnd));
                replaced = true;
                break;
            }
        }
        if (replaced) continue;
        Str& before = lines[lastNonBlank];
        if (!EndsWithLineBreak(View(before))) before += eol;
        Str line = wantedKey;
        line += C('=');
        line += newValue;
        line += eol;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastNonBlank) + 1, std::move(line));
    }

    Str edited;
    size_t size = regionBegin + (text.size() - regionEnd) + eol.size();
    for (const Str& l : lines) size += l.size();
    edited.reserve(size);
    edited.append(all.substr(0, regionBegin));
    // A new section must not be glued to a last line that has no line ending.
    if (!found && !edited.empty() && !EndsWithLineBreak(View(edited))) edited += eol;
    for (const Str& l : lines) edited += l;
    edited.append(all.substr(regionEnd));
    text = std::move(edited);
}

bool HasLineBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

bool HasSurroundingBlanks(std::string_view s) { return !s.empty() && (IsBlank(s.front()) || IsBlank(s.back())); }

// Names and values that could not be read back as written are refused.
bool ValidSection(std::string_view s) {
    return !HasLineBreakOrNul(s) && s.find(']') == std::string_view::npos && !HasSurroundingBlanks(s);
}
bool ValidKey(std::string_view k) {
    return !k.empty() && !HasLineBreakOrNul(k) && k.find('=') == std::string_view::npos && !HasSurroundingBlanks(k) &&
           k.front() != '[' && k.front() != ';' && k.front() != '#';
}
bool ValidValue(std::string_view v) { return !HasLineBreakOrNul(v); }

std::mutex& WriteMutex() {
    static std::mutex mutex;
    return mutex;
}

size_t MaxCodePoints(size_t bufferSize) { return bufferSize == 0 ? 0 : bufferSize - 1; }

// The file's text; nullopt when there is no file.
Expected<std::optional<IniText>> ReadIniText(const std::string& path) {
    auto bytes = ReadWholeFile(path);
    if (!bytes) return bytes.error();
    if (!*bytes) return std::optional<IniText>();
    return std::optional<IniText>(Decode(std::move(**bytes)));
}

using Sections = std::vector<std::pair<std::string, IniKeyValues>>;

// A name in a form that is equal for two names exactly when a single read would match
// them: the file's own bytes for UTF-8, and for UTF-16 UTF-8 that keeps a lone surrogate
// as its own three bytes (no caller text converts to those), never as U+FFFD.
std::string NameKey(std::string_view name) { return AsciiLowered(std::string(name)); }
std::string NameKey(std::u16string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        const char16_t u = name[i];
        const bool lone =
            u >= 0xD800 && u <= 0xDFFF && !(u <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF);
        if (lone) AppendCodePoint(out, u), ++i;
        else AppendCodePoint(out, NextCodePoint(name, i));
    }
    return AsciiLowered(std::move(out));
}

// Names are stored as NameKey for matching. With onlySection, only the first section of that
// name is kept and parsing stops after it.
template <class C>
Sections ParseSections(std::basic_string_view<C> s, std::optional<std::string_view> onlySection) {
    Sections sections;
    const std::basic_string<C> wanted = onlySection ? ToUnits<C>(*onlySection) : std::basic_string<C>();
    bool keeping = false;
    ForEachLine(s, [&](const Line& line) {
        if (line.kind == LineKind::Section) {
            const auto name = Range(s, line.nameBegin, line.nameEnd);
            if (onlySection) {
                if (keeping) return false;
                keeping = NamesEqual<C>(name, wanted);
                if (!keeping) return true;
            }
            keeping = true;
            sections.emplace_back(NameKey(name), IniKeyValues{});
        } else if (line.kind == LineKind::Key && keeping) {
            sections.back().second.emplace_back(NameKey(Range(s, line.nameBegin, line.nameEnd)),
                                                ToUtf8(Range(s, line.valueBegin, line.valueEnd), SIZE_MAX));
        }
        return true;
    });
    return sections;
}

Sections ParseText(const IniText& text, std::optional<std::string_view> onlySection) {
    if (text.encoding == Encoding::Utf16Le) return ParseSections(std::u16string_view(text.utf16), onlySection);
    return ParseSections(std::string_view(text.utf8), onlySection);
}

}  // namespace

Expected<IniSnapshot> IniSnapshot::Open(const std::string& path, std::optional<std::string_view> onlySection) {
    auto text = ReadIniText(path);
    if (!text) return text.error();
    IniSnapshot snapshot;
    if (*text) {
        snapshot.fileFound_ = true;
        snapshot.sections_ = ParseText(**text, onlySection);
    }
    return snapshot;
}

IniSnapshot IniSnapshot::FromBytes(std::string bytes, std::optional<std::string_view> onlySection) {
    IniSnapshot snapshot;
    snapshot.fileFound_ = true;
    snapshot.sections_ = ParseText(Decode(std::move(bytes)), onlySection);
    return snapshot;
}

IniSnapshot::IniSnapshot(const std::string& path) : IniSnapshot(Open(path).value_or(IniSnapshot())) {}

IniSnapshot::IniSnapshot(const std::string& path, std::string_view onlySection)
    : IniSnapshot(Open(path, onlySection).value_or(IniSnapshot())) {}

const std::string* IniSnapshot::Find(std::string_view section, std::string_view key) const {
    // Caller text as a single read sees it: invalid UTF-8 becomes U+FFFD.
    const std::string wantedSection = AsciiLowered(RepairUtf8(section));
    const std::string wantedKey = AsciiLowered(RepairUtf8(key));
    for (const auto& [name, keys] : sections_) {
        if (name != wantedSection) continue;
        for (const auto& [k, v] : keys) {
            if (k == wantedKey) return &v;
        }
        break;  // only the first section of that name counts
    }
    return nullptr;
}

std::string IniSnapshot::Read(std::string_view section, std::string_view key, size_t bufferSize) const {
    const std::string* value = Find(section, key);
    return value ? ToUtf8(std::string_view(*value), MaxCodePoints(bufferSize)) : std::string();
}

bool IniSnapshot::Holds(std::string_view section, std::string_view key) const { return Find(section, key) != nullptr; }

std::string ReadIniString(const std::string& path, std::string_view section, std::string_view key, size_t bufferSize) {
    return IniSnapshot(path, section).Read(section, key, bufferSize);
}

void IniEditBatch::Add(std::string_view section, IniKeyValues keyValues) {
    edits_.emplace_back(std::string(section), std::move(keyValues));
}

Status IniEditBatch::Commit() const {
    bool anyKey = false;
    for (const auto& [section, keyValues] : edits_) {
        if (!ValidSection(section)) return MakeError("refused section name [" + section + "] for " + path_);
        for (const auto& [key, value] : keyValues)
            if (!ValidKey(key) || !ValidValue(value))
                return MakeError(
                    std::string("refused key ").append(key).append(" of [").append(section).append("] for ").append(path_));
        anyKey = anyKey || !keyValues.empty();
    }
    if (!anyKey) return {};

    std::lock_guard lock(WriteMutex());
    auto read = ReadIniText(path_);
    if (!read) return read.error();
    const bool existed = read->has_value();
    IniText text = existed ? std::move(**read) : IniText{};
    const IniText original = text;
    for (const auto& [section, keyValues] : edits_) {
        if (keyValues.empty()) continue;
        if (text.encoding == Encoding::Utf16Le) EditSection(text.utf16, section, keyValues);
        else EditSection(text.utf8, section, keyValues);
    }
    if (existed && text.utf8 == original.utf8 && text.utf16 == original.utf16) return {};
    return ReplaceFileAtomically(path_, Encode(text));
}

Status WriteIniStrings(const std::string& path, std::string_view section, const IniKeyValues& keyValues) {
    IniEditBatch batch(path);
    batch.Add(section, keyValues);
    return batch.Commit();
}

Status WriteIniString(const std::string& path, std::string_view section, std::string_view key, std::string_view value) {
    return WriteIniStrings(path, section, {{std::string(key), std::string(value)}});
}

}  // namespace zrv
