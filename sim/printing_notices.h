// The notices as the simulation prints them, and the desktop's notice too.
#pragma once

#include <string>

#include "ports/notices.h"
#include "sim/sim_output.h"

namespace zrv {

class PrintingNotices : public Notices {
public:
    PrintingNotices(Notices& notices, SimOutput& out) : notices_(notices), out_(out) {}

    // NOTICE summary | body.
    void ShowNotice(const Notice& notice) override {
        out_.Line("NOTICE " + notice.summary + " | " + notice.body);
        notices_.ShowNotice(notice);
    }
    // PROFILE n app <program>, or PROFILE n user.
    void ProfileInEffect(int profile, const std::string& program) override {
        out_.Line("PROFILE " + std::to_string(profile) + (program.empty() ? " user" : " app " + program));
        notices_.ProfileInEffect(profile, program);
    }

private:
    Notices& notices_;
    SimOutput& out_;
};

}  // namespace zrv
