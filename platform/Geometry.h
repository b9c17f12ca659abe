#pragma once

#include <cstdint>
#include <utility>

namespace platform {

// A pixel position: column x from the left, row y from the top.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend constexpr bool operator==(Point, Point) = default;
};

// A pixel position far outside any bitmap, as lines to far points need.
struct Point64 {
    std::int64_t x = 0;
    std::int64_t y = 0;
    constexpr Point64() = default;
    constexpr Point64(std::int64_t x_, std::int64_t y_)
        : x(x_)
        , y(y_)
    {
    }
    constexpr Point64(Point p)
        : x(p.x)
        , y(p.y)
    {
    }
    friend constexpr bool operator==(Point64, Point64) = default;
};

// A box given by two corners; drawing puts them in order itself.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend constexpr bool operator==(Rect const&, Rect const&) = default;
};

// The box with its corners in order: left <= right, top <= bottom.
constexpr Rect ordered(Rect r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

}
