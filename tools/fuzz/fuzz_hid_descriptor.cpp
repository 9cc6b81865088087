// Report-descriptor parser on arbitrary bytes.
#include <cstdint>
#include <span>

#include "adapters/linux/hid_descriptor.h"

// Only a fault while parsing fails the run; the parse result is dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)zrv::ParseHidReportDescriptor(std::span<const uint8_t>(data, size));
    return 0;
}
