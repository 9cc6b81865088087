// The fields of a profile section: key name, how the value is read and written, and where
// it lives in ProfileSettings. Load, save, export and Reset all go through this table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "config/profile.h"

namespace zrv {

enum class FieldRule {
    Int32,  // signed decimal, read whole
    Low8,   // unsigned decimal of an 8-bit field, read keeping the low 8 bits
    Flag,   // written "1" or "0", read as 1 when the number is nonzero
};

struct ProfileField {
    std::string_view key;
    FieldRule rule;
    size_t readBuffer;  // characters, terminator included
    bool fromFactory;   // false: Reset keeps the live value
    int32_t (*get)(const ProfileSettings&);
    void (*set)(ProfileSettings&, int32_t);
};

namespace profile_field_detail {

template <auto Member>
constexpr ProfileField Scalar(std::string_view key, FieldRule rule, size_t buffer, bool fromFactory = true) {
    return {key,
            rule,
            buffer,
            fromFactory,
            [](const ProfileSettings& p) { return static_cast<int32_t>(p.*Member); },
            [](ProfileSettings& p, int32_t v) { p.*Member = static_cast<std::remove_cvref_t<decltype(p.*Member)>>(v); }};
}

template <auto Member, size_t I>
constexpr ProfileField Entry(std::string_view key, FieldRule rule, size_t buffer) {
    return {key,
            rule,
            buffer,
            true,
            [](const ProfileSettings& p) { return static_cast<int32_t>((p.*Member)[I]); },
            [](ProfileSettings& p, int32_t v) {
                (p.*Member)[I] = static_cast<typename std::remove_cvref_t<decltype(p.*Member)>::value_type>(v);
            }};
}

}  // namespace profile_field_detail

// A function code per button, a DPI step and its switch per level, and eight single values.
inline constexpr size_t kProfileFieldCount = kButtonCount + 2 * kDpiLevelCount + 8;

// In the order a profile is written; this order is part of the file format.
inline constexpr std::array<ProfileField, kProfileFieldCount> kProfileFields = [] {
    using namespace profile_field_detail;
    using P = ProfileSettings;
    using enum FieldRule;
    return std::to_array<ProfileField>({
        Entry<&P::K, 0>("K0", Int32, 5),
        Entry<&P::K, 1>("K1", Int32, 5),
        Entry<&P::K, 2>("K2", Int32, 5),
        Entry<&P::K, 3>("K3", Int32, 5),
        Entry<&P::K, 4>("K4", Int32, 5),
        Entry<&P::K, 5>("K5", Int32, 5),
        Scalar<&P::DPI_LEVEL>("DPI_LEVEL", Int32, 5),
        Scalar<&P::WHEEL_STATUS>("WHEEL_STATUS", Int32, 5),
        Scalar<&P::MACRO_MODE2>("MACRO_MODE2", Int32, 5, false),
        Entry<&P::DPI_SET, 0>("DPI_SET0", Low8, 10),
        Entry<&P::DPI_SET_EN, 0>("DPI_SET_EN0", Flag, 10),
        Entry<&P::DPI_SET, 1>("DPI_SET1", Low8, 10),
        Entry<&P::DPI_SET_EN, 1>("DPI_SET_EN1", Flag, 10),
        Entry<&P::DPI_SET, 2>("DPI_SET2", Low8, 10),
        Entry<&P::DPI_SET_EN, 2>("DPI_SET_EN2", Flag, 10),
        Entry<&P::DPI_SET, 3>("DPI_SET3", Low8, 10),
        Entry<&P::DPI_SET_EN, 3>("DPI_SET_EN3", Flag, 10),
        Scalar<&P::LED_STATUS>("LED_STATUS", Low8, 5),
        Scalar<&P::DPI_SPEED>("DPI_SPEED", Low8, 5),
        Scalar<&P::WHEEL_SPEED>("WHEEL_SPEED", Low8, 5),
        Scalar<&P::USB_SPEED>("USB_SPEED", Low8, 5),
        Scalar<&P::FIRE_TIME>("FIRE_TIME", Int32, 5),
    });
}();

// Indices into kProfileFields in the order a profile is read: DPI_LEVEL comes after
// MACRO_MODE2 here.
inline constexpr std::array<uint8_t, kProfileFieldCount> kProfileReadOrder =
    std::to_array<uint8_t>({0, 1, 2, 3, 4, 5, 7, 8, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21});

// The field of that key name (exact spelling), or nullptr.
constexpr const ProfileField* FindProfileField(std::string_view key) {
    for (const ProfileField& f : kProfileFields)
        if (f.key == key) return &f;
    return nullptr;
}

}  // namespace zrv
