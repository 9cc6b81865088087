// A session bus of the test's own, stopped with the object.
#pragma once

#include <string>

#include "child_process.h"

namespace zrv::e2e {

class PrivateSessionBus {
public:
    PrivateSessionBus()
        : daemon_("/usr/bin/dbus-daemon", {"--session", "--nofork", "--print-address=1"}, EnvironmentWith({}), "/") {
        if (const auto address = daemon_.WaitForFirstLine(kTimeout)) address_ = *address;
    }
    bool Started() const { return !address_.empty(); }
    const std::string& Address() const { return address_; }
    std::string Variable() const { return "DBUS_SESSION_BUS_ADDRESS=" + address_; }

private:
    ChildProcess daemon_;
    std::string address_;
};

}  // namespace zrv::e2e
