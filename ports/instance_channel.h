// What either system's single-instance channel promises its program: how a start turns out,
// how a later start judges what it hears, and how much the first one gives its clients.
// The channels themselves live in the adapters; these values are shared so both behave alike.
#pragma once

#include <chrono>

namespace zrv {

enum class InstanceRole {
    First,        // this one runs, and listens for later starts
    HandedOver,   // a running instance answered (or was handed a request that awaits nothing)
    Unreachable,  // the lock says one runs, but it did not take the request in time: nothing was done
    Unanswered,   // a running instance took the request but its answer did not come: it may act on it
    NoSafePlace,  // no folder of this user's own for the lock: running could make a second instance
};

// What a later start hears from the running one, from what it has read so far.
enum class InstanceHeard {
    Nothing,   // nothing yet that decides
    Taken,     // the request is next: it is carried out once `go` is sent
    Answered,  // the answer came
};

// How much the first instance gives its clients, and how long a later start waits.
struct SingleInstanceLimits {
    int clients = 16;                         // connections served at once
    std::chrono::milliseconds silence{5000};  // a client's time to its next request
    // A later start's wait for the answer once its request was taken.
    std::chrono::milliseconds answerWait{std::chrono::minutes(2)};
    // A later start's time to reach the running one and have its request taken.
    std::chrono::milliseconds reach{3000};
};

}  // namespace zrv
