/*
 * Keeps the macro table's slots behind its mutex and edits event lists by shifting entries one
 * place. Each slot copy or edit holds the lock. Names move between UTF-8 outside and the record's
 * zero-terminated UTF-16LE field, cut to 19 code units.
 */
#include "macro/macro_table.h"

#include <algorithm>
#include <string>
#include "core/index.h"

#include "core/utf.h"

namespace zrv {
namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kMacroSlots; }

// The code units of a name field up to its terminator; a field a file filled
// completely ends at its 20th unit.
std::u16string NameUnits(const std::array<uint8_t, 40>& field) {
    std::u16string units;
    // Units are read low byte first and end at the first zero unit, so a field with no terminator
    // yields all 20.
    for (size_t i = 0; i + 1 < field.size(); i += 2) {
        const auto unit = static_cast<char16_t>(field[i] | (field[i + 1] << 8));
        if (unit == 0) break;
        units.push_back(unit);
    }
    return units;
}

std::array<uint8_t, 40> EncodeName(std::string_view utf8) {
    const std::u16string units = Utf8ToUtf16(utf8);
    // Keeping at most 19 of the 20 units leaves the last unit zero as the terminator.
    size_t keep = std::min<size_t>(units.size(), kMacroNameChars);
    // A high surrogate whose partner was cut off would be half a character.
    if (keep > 0 && keep < units.size() && units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) --keep;
    std::array<uint8_t, 40> field{};
    for (size_t i = 0; i < keep; ++i) {
        field[2 * i] = static_cast<uint8_t>(units[i]);
        field[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
    return field;
}

}  // namespace

Macro SnapshotMacro(const MacroTable& table, int slot) {
    if (!ValidSlot(slot)) return {};
    std::lock_guard lock(table.mutex);
    return At(table.slot, slot);
}

void EditMacro(MacroTable& table, int slot, const std::function<void(Macro&)>& change) {
    if (!ValidSlot(slot)) return;
    std::lock_guard lock(table.mutex);
    change(At(table.slot, slot));
}

MacroEvent GetEvent(const Macro& macro, int index) {
    if (index < 0 || index >= kMacroEventSlots) return {};
    return {At(macro.events, index)[0], At(macro.events, index)[1], At(macro.delays, index)};
}

void SetEvent(Macro& macro, int index, const MacroEvent& event) {
    if (index < 0 || index >= kMacroEventSlots) return;
    At(macro.events, index) = {event.code, event.action};
    At(macro.delays, index) = event.delay;
}

bool InsertEvent(Macro& macro, int position, uint8_t code, uint8_t action) {
    const int count = macro.eventCount;
    if (count + 1 > kMaxEditedEvents) return false;
    // Moving from the top down copies each event before it is overwritten: with 3 events and
    // position 1, event 2 goes to 3, event 1 goes to 2, and the new one lands at 1.
    position = std::clamp(position, 0, count);
    macro.eventCount = static_cast<uint8_t>(count + 1);
    for (int k = count; k > position; --k) SetEvent(macro, k, GetEvent(macro, k - 1));
    SetEvent(macro, position, {code, action, kNewEventDelay});
    return true;
}

bool InsertEvent(MacroTable& table, int slot, int position, uint8_t code, uint8_t action, const MacroMessage& message) {
    bool inserted = false;
    // An invalid slot makes EditMacro do nothing, so inserted stays false; the ValidSlot test
    // keeps that case from reporting an overflow.
    EditMacro(table, slot, [&](Macro& m) { inserted = InsertEvent(m, position, code, action); });
    // The message box is modal: never show it while holding the lock the player needs.
    if (!inserted && ValidSlot(slot) && message) message(MacroProblem::Overflow);
    return inserted;
}

void DeleteEvent(Macro& macro, int index) {
    const int count = macro.eventCount > 0 ? macro.eventCount - 1 : 0;
    macro.eventCount = static_cast<uint8_t>(count);
    if (index < 0 || index >= count) return;
    // The old last event stays in its slot past the new eventCount.
    for (int k = index; k < count; ++k) SetEvent(macro, k, GetEvent(macro, k + 1));
}

void DeleteEvent(MacroTable& table, int slot, int index) {
    EditMacro(table, slot, [&](Macro& m) { DeleteEvent(m, index); });
}

std::string MacroName(const Macro& macro) { return Utf16ToUtf8(NameUnits(macro.name)); }

void SetMacroName(Macro& macro, std::string_view utf8) { macro.name = EncodeName(utf8); }

int FindMacroByName(const MacroTable& table, std::string_view text) {
    // Round-tripping the text cuts it the way SetMacroName would, so a 25-unit text is compared as
    // its first 19 units.
    const auto wanted = NameUnits(EncodeName(text));
    // Clamping keeps a bad count from searching past the user slots.
    const int count = std::clamp<int>(table.userCount, 0, kUserMacroSlots);
    for (int i = 0; i < count; ++i)
        if (NameUnits(At(table.slot, i).name) == wanted) return i;
    return table.userCount;
}

}  // namespace zrv
