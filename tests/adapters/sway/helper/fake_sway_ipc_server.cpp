// The misbehaving compositor of the sway tests as a program, for bench/focus_flood.sh:
//   zrv_fake_sway_ipc <floods|huge|never-reads|never-accepts>
// Prints "READY <socket path>"; a line "STOP" on standard input ends a flood with a last
// window and prints "EVENTS <count>"; end of input ends it.
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "tests/adapters/sway/fake_sway_ipc.h"

int main(int argc, char** argv) {
    using Mode = zrv::test::FakeSwayIpc::Mode;
    const std::map<std::string, Mode> modes = {{"floods", Mode::Floods},
                                               {"huge", Mode::HugeEvents},
                                               {"never-reads", Mode::NeverReads},
                                               {"never-accepts", Mode::NeverAccepts}};
    const auto mode = argc == 2 ? modes.find(argv[1]) : modes.end();
    if (mode == modes.end()) {
        std::fprintf(stderr, "usage: %s floods|huge|never-reads|never-accepts\n", argv[0]);
        return 2;
    }
    zrv::test::FakeSwayIpc sway(mode->second);
    std::printf("READY %s\n", sway.Path().c_str());
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
        if (line != "STOP") continue;
        sway.StopFlood();
        std::printf("EVENTS %ld\n", sway.Events());
        std::fflush(stdout);
    }
    return 0;
}
