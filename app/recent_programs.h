// The programs lately in front, for picking one when a rule is added: a short list, newest
// first, each name once whatever its letter case.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/active_program.h"

namespace zrv {

class RecentPrograms {
public:
    static constexpr size_t kKept = 10;

    // Our own window and a window without any name are left out.
    void Saw(const ActiveProgram& program);
    const std::vector<std::string>& Names() const { return names_; }

private:
    std::vector<std::string> names_;
};

}  // namespace zrv
