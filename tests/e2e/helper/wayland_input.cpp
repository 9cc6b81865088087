// The virtual pointer and keyboard from a shell: wayland_input SOCKET WIDTH HEIGHT, then one
// command a line on standard input: "move X Y", "click X Y", "down", "up", "key CODE" (Linux
// key codes). Prints "OK" after each, once the compositor has it.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "virtual_input.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOCKET WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    zrv::e2e::VirtualInput input(argv[1], std::stoi(argv[2]), std::stoi(argv[3]));
    if (!input.Ready()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], input.Error().c_str());
        return 1;
    }
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string command;
        int a = 0, b = 0;
        words >> command >> a >> b;
        if (command == "move") input.MoveTo(a, b);
        else if (command == "click") input.Click(a, b);
        else if (command == "down") input.Button(zrv::e2e::VirtualInput::kLeft, true);
        else if (command == "up") input.Button(zrv::e2e::VirtualInput::kLeft, false);
        else if (command == "key") input.Tap(static_cast<unsigned>(a));
        std::printf("OK\n");
        std::fflush(stdout);
    }
    return 0;
}
