#include "Faelle.h"

#include "kern/Figur.h"
#include "platform/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace bench {

using platform::Point;

namespace {

// The octants clockwise from the positive x axis: which axis is the major one and the signs
// of the x and y deltas.
struct Oktant {
    bool x_major;
    int sx;
    int sy;
};

constexpr Oktant oktanten[8] = {
    { true, 1, 1 },
    { false, 1, 1 },
    { false, -1, 1 },
    { true, -1, 1 },
    { true, -1, -1 },
    { false, -1, -1 },
    { false, 1, -1 },
    { true, 1, -1 },
};

Point gerundet(double x, double y)
{
    return { std::int32_t(std::lround(x)), std::int32_t(std::lround(y)) };
}

// Draws once on a black bitmap of the given size and counts the pixels that are no longer black.
std::int64_t gezeichnete_pixel(void (*draw)(platform::Bitmap&), std::int32_t width, std::int32_t height)
{
    platform::Bitmap bitmap;
    bitmap.set_size(width, height);
    draw(bitmap);
    std::uint32_t const black = platform::to_pixel(platform::colors::Black);
    return std::count_if(
        bitmap.bits(), bitmap.bits() + std::size_t(width) * std::size_t(height), [black](std::uint32_t p) { return p != black; });
}

}

std::vector<Linie> oktant_linien(int octant, std::int32_t length, int count, std::int32_t field)
{
    Oktant const o = oktanten[octant];
    std::vector<Linie> lines;
    lines.reserve(std::size_t(count));
    // Starts are scattered (steps by two primes, modulo the room the line leaves) so that
    // consecutive lines touch different rows and columns; every line stays inside.
    std::int32_t const room = field - length - 1;
    for (int i = 0; i < count; ++i) {
        std::int32_t const minor = std::int32_t(std::int64_t(i) * length / count);
        std::int32_t const major_start = std::int32_t(std::int64_t(i) * 7919 % (room + 1));
        std::int32_t const minor_start = std::int32_t(std::int64_t(i) * 104729 % (room + 1));
        std::int32_t const major0
            = o.x_major ? (o.sx > 0 ? major_start : field - 1 - major_start) : (o.sy > 0 ? major_start : field - 1 - major_start);
        std::int32_t const minor0
            = o.x_major ? (o.sy > 0 ? minor_start : field - 1 - minor_start) : (o.sx > 0 ? minor_start : field - 1 - minor_start);
        Point const from = o.x_major ? Point { major0, minor0 } : Point { minor0, major0 };
        std::int32_t const dx = o.x_major ? o.sx * length : o.sx * minor;
        std::int32_t const dy = o.x_major ? o.sy * minor : o.sy * length;
        lines.push_back({ from, { from.x + dx, from.y + dy } });
    }
    return lines;
}

std::vector<Linie> ferne_linien(int count, std::int32_t distance, std::int32_t width, std::int32_t height)
{
    Point const m = mitte(width, height);
    std::vector<Linie> lines;
    for (int i = 0; i < count; ++i) {
        double const angle = (i + 0.5) * std::numbers::pi / count;
        double const dx = std::cos(angle) * distance;
        double const dy = std::sin(angle) * distance;
        lines.push_back({ gerundet(m.x - dx, m.y - dy), gerundet(m.x + dx, m.y + dy) });
    }
    return lines;
}

std::vector<Linie> quer_linien(int count, std::int32_t width, std::int32_t height)
{
    Point const m = mitte(width, height);
    std::vector<Linie> lines;
    for (int i = 0; i < count; ++i) {
        double const angle = (i + 0.5) * std::numbers::pi / count;
        double const c = std::cos(angle);
        double const s = std::sin(angle);
        // As far as the nearer border along the direction.
        double const t = std::min((width / 2) / std::max(std::abs(c), 1e-9), (height / 2) / std::max(std::abs(s), 1e-9));
        lines.push_back({ gerundet(m.x - t * c, m.y - t * s), gerundet(m.x + t * c, m.y + t * s) });
    }
    return lines;
}

Point n_eck_ecke(std::int32_t k, std::int32_t ecken, double radius, Point centre)
{
    double const angle = 2 * std::numbers::pi * (k % ecken) / ecken;
    return gerundet(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
}

std::vector<Point> n_eck_ecken(std::int32_t ecken, double radius, std::int32_t width, std::int32_t height)
{
    std::vector<Point> corners;
    corners.reserve(std::size_t(ecken) + 1);
    for (std::int32_t k = 0; k <= ecken; ++k)
        corners.push_back(n_eck_ecke(k, ecken, radius, mitte(width, height)));
    return corners;
}

std::int64_t sichtbare_pixel(Linie const& line, std::int32_t width, std::int32_t height)
{
    std::int64_t const dx = std::int64_t(line.to.x) - line.from.x;
    std::int64_t const dy = std::int64_t(line.to.y) - line.from.y;
    std::int64_t const n = std::max(std::abs(dx), std::abs(dy));
    if (n > (1 << 16)) {
        // Far ends: let the canvas clip and count what it drew.
        platform::Bitmap bitmap;
        bitmap.set_size(width, height);
        bitmap.canvas().set_pen_color(platform::colors::White);
        bitmap.canvas().move_to(line.from);
        bitmap.canvas().line_to(line.to);
        std::uint32_t const black = platform::to_pixel(platform::colors::Black);
        return std::count_if(
            bitmap.bits(), bitmap.bits() + std::size_t(width) * std::size_t(height), [black](std::uint32_t p) { return p != black; });
    }
    // Step i lies i/n of the way; which of two neighbours it lights matters only at the border.
    std::int64_t visible = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        std::int64_t const x = line.from.x + (dx * i * 2 + (dx >= 0 ? n : -n)) / (2 * n);
        std::int64_t const y = line.from.y + (dy * i * 2 + (dy >= 0 ? n : -n)) / (2 * n);
        visible += x >= 0 && x < width && y >= 0 && y < height;
    }
    return visible;
}

std::int64_t kreis_pixel()
{
    return gezeichnete_pixel(
        [](platform::Bitmap& bitmap) {
            bitmap.canvas().set_pen_color(platform::colors::Red);
            bitmap.canvas().set_brush_color(platform::colors::White);
            bitmap.canvas().ellipse(zarn::kreis_box(bitmap.width(), bitmap.height(), bild_radius));
        },
        bild_breite, bild_hoehe);
}

std::int64_t bild_pixel(std::int32_t ecken)
{
    std::int64_t pixels = std::int64_t(bild_breite) * bild_hoehe + kreis_pixel();
    if (ecken < 3)
        return pixels;
    Point const m = mitte(bild_breite, bild_hoehe);
    std::vector<Point> const corners = n_eck_ecken(ecken, bild_radius, bild_breite, bild_hoehe);
    for (std::int32_t k = 0; k < ecken; ++k) {
        for (Linie const& line : { Linie { m, corners[k] }, Linie { corners[k], corners[k + 1] }, Linie { corners[k + 1], m } })
            pixels += sichtbare_pixel(line, bild_breite, bild_hoehe);
    }
    return pixels;
}

}
