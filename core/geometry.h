// Pixels, colours and rectangles: the measures every layer shares.
#pragma once

#include <cstdint>
#include <string>

namespace zrv {

// A point in client or screen pixels.
struct Point {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const Point&) const = default;
};

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    bool operator==(const Rgb&) const = default;
};

// Client pixels; covers columns x..x+width-1 and rows y..y+height-1.
struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const Rect&) const = default;
};

struct Size {
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const Size&) const = default;
};

// One element, in client pixels; it covers columns x..x+width-1 and rows y..y+height-1.
struct SkinButton {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string label;

    bool operator==(const SkinButton&) const = default;
};

// right = x + width, bottom = y + height.
struct SkinRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const SkinRect&) const = default;
};

}  // namespace zrv
