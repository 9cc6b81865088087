/*
 * Compares two element snapshots by identity, meaning table and index and not position. Every
 * element of before that is missing from now becomes Destroyed. Each element of now is then either
 * Created or compared with its earlier self field by field. The identity sequences of the two
 * snapshots are compared last.
 */
#include "skin/accessible_change.h"

#include <algorithm>

namespace zrv {
namespace {

// A linear search, so the whole diff is quadratic in the element count; with duplicate identities
// the first match wins.
const AccessibleElement* Matching(const std::vector<AccessibleElement>& elements, const AccessibleElement& element) {
    const auto it = std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.SameElement(element); });
    return it == elements.end() ? nullptr : &*it;
}

}  // namespace

std::vector<AccessibleChange> AccessibleChanges(const std::vector<AccessibleElement>& before,
                                                const std::vector<AccessibleElement>& now) {
    std::vector<AccessibleChange> changes;
    for (const AccessibleElement& e : before)
        if (!Matching(now, e)) changes.push_back({AccessibleChange::Destroyed, e.table, e.index});
    for (const AccessibleElement& e : now) {
        const AccessibleElement* was = Matching(before, e);
        if (!was) {
            changes.push_back({AccessibleChange::Created, e.table, e.index});
            continue;
        }
        if (was->name != e.name) changes.push_back({AccessibleChange::Renamed, e.table, e.index});
        // Several state flips on one element still give a single StateChanged; differences in role
        // or rect give nothing.
        if (was->checked != e.checked || was->pressed != e.pressed || was->disabled != e.disabled || was->focused != e.focused)
            changes.push_back({AccessibleChange::StateChanged, e.table, e.index});
    }
    // The four-iterator std::equal also fails on unequal lengths, so any creation or destruction
    // adds Reordered too: before [A,B], now [A,B,C] gives Created C, then Reordered.
    const bool sameOrder = std::equal(before.begin(), before.end(), now.begin(), now.end(),
                                      [](const auto& a, const auto& b) { return a.SameElement(b); });
    if (!sameOrder) changes.push_back({AccessibleChange::Reordered, Page::Main, 0});
    return changes;
}

}  // namespace zrv
