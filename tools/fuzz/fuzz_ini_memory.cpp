// The INI parser from memory, thousands of inputs a second: reads must not fault, and a
// parse of one section must read as the whole parse does.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/ini.h"
#include "core/parse_int.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Names taken from the input's first lines, so that reads hit real entries.
    std::string section = "Config1", key = "K0";
    if (const size_t open = input.find('['); open != std::string::npos) {
        const size_t close = input.find(']', open);
        if (close != std::string::npos && close - open < 64) section = input.substr(open + 1, close - open - 1);
    }
    if (const size_t eq = input.find('='); eq != std::string::npos) {
        const size_t start = input.find_last_of("\r\n", eq);
        key = input.substr(start == std::string::npos ? 0 : start + 1, eq - (start == std::string::npos ? 0 : start + 1));
    }
    const zrv::IniSnapshot whole = zrv::IniSnapshot::FromBytes(input);
    for (const auto& [s, k] : {std::pair<std::string, std::string>{section, key}, {"Macros", "macroNum"}, {"", ""}}) {
        const zrv::IniSnapshot one = zrv::IniSnapshot::FromBytes(input, s);
        for (size_t buffer : {size_t{0}, size_t{1}, size_t{4}, size_t{260}}) {
            const std::string value = whole.Read(s, k, buffer);
            if (one.Read(s, k, buffer) != value) std::abort();
            (void)zrv::ParseIntLikeWtoi(value);
        }
    }
    return 0;
}
