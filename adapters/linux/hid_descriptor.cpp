/*
 * Walks a HID report descriptor one item at a time, keeping the global state (with a push/pop
 * stack), the first local usage and the collection depth. The first top-level Application
 * collection gives the usage page and usage. Input, Output and Feature items inside it add
 * reportSize × reportCount bits to their kind's total for the current report ID. Each kind's
 * length is then its largest total in bytes, plus one. Any item that would run past the end, a bad
 * usage page or report ID, or too deep a nesting gives nullopt.
 */
#include "adapters/linux/hid_descriptor.h"

#include <array>

namespace zrv {
namespace {

enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2, kReserved = 3 };

// Tags are the high nibble of a short item's prefix byte.
enum MainTag : uint8_t { kInput = 0x8, kOutput = 0x9, kCollection = 0xA, kFeature = 0xB, kEndCollection = 0xC };
enum GlobalTag : uint8_t { kUsagePage = 0x0, kReportSize = 0x7, kReportId = 0x8, kReportCount = 0x9, kPush = 0xA, kPop = 0xB };
enum LocalTag : uint8_t { kUsage = 0x0 };

constexpr uint8_t kLongItemPrefix = 0xFE;
constexpr uint32_t kApplicationCollection = 0x01;
// The kernel's own limits: 4 kB descriptors nest far less than this, and a report ID is one byte.
constexpr size_t kMaxPushDepth = 32;
constexpr size_t kMaxCollectionDepth = 64;
// The cap keeps Length within uint16_t: 0xFFFE bytes plus the ID byte is 0xFFFF.
constexpr uint64_t kMaxReportBits = (uint64_t{0xFFFF} - 1) * 8;

struct Globals {
    uint32_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

// Bits per report ID of one report kind.
struct ReportBits {
    // Indexed by report ID; index 0 holds the items seen before any Report ID item.
    std::array<uint64_t, 256> bits{};
    bool any = false;

    // False once an ID's total passes the cap; the caller then gives up on the descriptor.
    bool Add(uint32_t reportId, uint64_t count) {
        any = true;
        bits[reportId] += count;
        return bits[reportId] <= kMaxReportBits;
    }
    uint16_t Length() const {
        if (!any) return 0;
        uint64_t longest = 0;
        for (uint64_t b : bits) longest = b > longest ? b : longest;
        // Rounds the bits up to bytes and adds the ID byte: 12 bits give 2 + 1 = 3.
        return static_cast<uint16_t>((longest + 7) / 8 + 1);
    }
};

}  // namespace

std::optional<HidDescriptorCaps> ParseHidReportDescriptor(std::span<const uint8_t> bytes) {
    Globals globals;
    std::array<Globals, kMaxPushDepth> stack{};
    size_t stackDepth = 0;

    // Only the first usage before a collection names it, as the HID parsers of both systems take it.
    bool haveUsage = false;
    bool usageHasPage = false;
    uint32_t firstUsage = 0;

    size_t depth = 0;
    enum class Tlc { Before, Inside, After } tlc = Tlc::Before;
    HidDescriptorCaps caps;
    ReportBits input, output, feature;

    size_t pos = 0;
    while (pos < bytes.size()) {
        const uint8_t prefix = bytes[pos];
        if (prefix == kLongItemPrefix) {
            // No long item tags are defined; skip the data.
            if (bytes.size() - pos < 3) return std::nullopt;
            const size_t dataSize = bytes[pos + 1];
            if (bytes.size() - pos - 3 < dataSize) return std::nullopt;
            pos += 3 + dataSize;
            continue;
        }
        // The low two bits give the data size, with 3 meaning 4 bytes. For example, prefix 0x75
        // gives size 1, type 1 (global) and tag 7 (Report Size).
        const size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        const uint8_t type = (prefix >> 2) & 3;
        const uint8_t tag = prefix >> 4;
        // pos < bytes.size() here, so the subtraction cannot wrap; this rejects data that runs
        // past the end.
        if (bytes.size() - pos - 1 < size) return std::nullopt;
        uint32_t data = 0;
        for (size_t i = 0; i < size; ++i) data |= uint32_t{bytes[pos + 1 + i]} << (8 * i);
        pos += 1 + size;

        switch (type) {
        case kMain: {
            switch (tag) {
            case kInput:
            case kOutput:
            case kFeature:
                // Main items before or after the tracked collection count toward nothing.
                if (tlc == Tlc::Inside) {
                    const uint64_t bits = uint64_t{globals.reportSize} * globals.reportCount;
                    ReportBits& kind = tag == kInput ? input : tag == kOutput ? output : feature;
                    if (!kind.Add(globals.reportId, bits)) return std::nullopt;
                }
                break;
            case kCollection:
                if (depth == kMaxCollectionDepth) return std::nullopt;
                // Only an Application collection at depth 0, while none has been taken yet,
                // becomes the tracked one; other collections only nest.
                if (depth == 0 && tlc == Tlc::Before && (data & 0xFF) == kApplicationCollection) {
                    tlc = Tlc::Inside;
                    if (haveUsage) {
                        // A four-byte usage carries its own page in its high 16 bits; a shorter
                        // one takes the current Usage Page.
                        caps.usagePage = static_cast<uint16_t>(usageHasPage ? firstUsage >> 16 : globals.usagePage);
                        caps.usage = static_cast<uint16_t>(firstUsage & 0xFFFF);
                    } else {
                        caps.usagePage = static_cast<uint16_t>(globals.usagePage);
                    }
                }
                ++depth;
                break;
            case kEndCollection:
                if (depth == 0) return std::nullopt;
                --depth;
                // Closing the tracked collection freezes the counts for the rest of the
                // descriptor.
                if (depth == 0 && tlc == Tlc::Inside) tlc = Tlc::After;
                break;
            default: break;  // reserved main tags are ignored, as the kernel does
            }
            haveUsage = false;  // local items last until the next main item
            break;
        }
        case kGlobal:
            switch (tag) {
            case kUsagePage:
                if (data > 0xFFFF) return std::nullopt;
                globals.usagePage = data;
                break;
            case kReportSize: globals.reportSize = data; break;
            case kReportCount: globals.reportCount = data; break;
            case kReportId:
                if (data == 0 || data > 0xFF) return std::nullopt;
                globals.reportId = data;
                break;
            case kPush:
                if (stackDepth == stack.size()) return std::nullopt;
                stack[stackDepth++] = globals;
                break;
            case kPop:
                if (stackDepth == 0) return std::nullopt;
                globals = stack[--stackDepth];
                break;
            default: break;
            }
            break;
        case kLocal:
            if (tag == kUsage && !haveUsage) {
                haveUsage = true;
                usageHasPage = size == 4;
                firstUsage = data;
            }
            break;
        // Item type 3 is reserved and is rejected.
        default: return std::nullopt;
        }
    }

    // Unclosed collections, or no Application collection at all, make the descriptor unusable.
    if (depth != 0 || tlc == Tlc::Before) return std::nullopt;
    caps.inputReportLength = input.Length();
    caps.outputReportLength = output.Length();
    caps.featureReportLength = feature.Length();
    return caps;
}

}  // namespace zrv
