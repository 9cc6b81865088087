// Entries of fixed tables by a plain int index, as the design numbers them.
#pragma once

#include <cstddef>

namespace zrv {

// Entry i of a table; the caller has checked that i is inside it.
template <class Table>
constexpr auto& At(Table& table, int i) {
    return table[static_cast<std::size_t>(i)];
}

}  // namespace zrv
