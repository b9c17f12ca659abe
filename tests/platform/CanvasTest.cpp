#include "platform/Bitmap.h"
#include "platform/Ellipses.h"
#include "support/RefPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>

using namespace platform;
using namespace referenzbilder;

namespace {

// The picture as rows of characters: '.' white, 'R' red, 'B' blue, '?' anything else.
std::string picture(Bitmap const& bitmap)
{
    std::string rows;
    for (std::int32_t y = 0; y < bitmap.height(); ++y) {
        for (std::int32_t x = 0; x < bitmap.width(); ++x) {
            Color const c = bitmap.pixel(x, y);
            rows += c == colors::White ? '.' : c == colors::Red ? 'R' : c == colors::Blue ? 'B' : '?';
        }
        rows += '\n';
    }
    return rows;
}

int word(RefPicture const& ref, std::size_t i)
{
    return std::stoi(ref.words.at(i));
}

void draw_line_case(Bitmap& bitmap, RefPicture const& ref, Point shift = {})
{
    bitmap.canvas().set_brush_color(colors::White);
    bitmap.canvas().set_pen_color(colors::White);
    bitmap.canvas().rectangle({ 0, 0, bitmap.width(), bitmap.height() });
    bitmap.canvas().set_pen_color(colors::Black);
    bitmap.canvas().move_to({ word(ref, 1) + shift.x, word(ref, 2) + shift.y });
    bitmap.canvas().line_to({ word(ref, 3) + shift.x, word(ref, 4) + shift.y });
}

void draw_ellipse_case(Bitmap& bitmap, RefPicture const& ref, Point shift = {})
{
    bitmap.canvas().set_brush_color(colors::White);
    bitmap.canvas().set_pen_color(colors::White);
    bitmap.canvas().rectangle({ 0, 0, bitmap.width(), bitmap.height() });
    bitmap.canvas().set_pen_color(colors::Red);
    bitmap.canvas().set_brush_color(colors::Blue);
    bitmap.canvas().ellipse({ word(ref, 1) + shift.x, word(ref, 2) + shift.y, word(ref, 3) + shift.x, word(ref, 4) + shift.y });
}

template <typename Draw>
void expect_all_cases(char const* file, Draw draw)
{
    auto const refs = read_ref_file(test_data_path(file));
    ASSERT_FALSE(refs.empty());
    int failures = 0;
    for (auto const& ref : refs) {
        Bitmap bitmap;
        ASSERT_TRUE(bitmap.set_size(ref.width, ref.height));
        draw(bitmap, ref);
        std::string const difference = compare_with(ref, bitmap);
        if (!difference.empty() && ++failures <= 10)
            ADD_FAILURE() << ref.what << ": " << difference << "\n" << to_ref_rows(bitmap);
    }
    EXPECT_EQ(failures, 0) << "cases that differ in " << file;
}

// Draws the same case on a bitmap 64 pixels larger on every side and crops it back.
template <typename Draw>
void expect_shift_invariance(char const* file, Draw draw)
{
    auto const refs = read_ref_file(test_data_path(file));
    for (auto const& ref : refs) {
        Bitmap large;
        ASSERT_TRUE(large.set_size(ref.width + 128, ref.height + 128));
        draw(large, ref, Point { 64, 64 });
        for (std::int32_t y = 0; y < ref.height; ++y)
            for (std::int32_t x = 0; x < ref.width; ++x)
                if (large.pixel(x + 64, y + 64) != ref.at(x, y)) {
                    ADD_FAILURE() << ref.what << ": shifted drawing differs at (" << x << ", " << y << ")";
                    return;
                }
    }
}

}

TEST(Canvas, LinesMatchReference)
{
    expect_all_cases("lines.ref", [](Bitmap& b, RefPicture const& r) { draw_line_case(b, r); });
}

TEST(Canvas, EllipsesMatchReference)
{
    expect_all_cases("ellipses.ref", [](Bitmap& b, RefPicture const& r) { draw_ellipse_case(b, r); });
}

TEST(Canvas, ClippingNeverChangesThePixelsInside)
{
    expect_shift_invariance("lines.ref", draw_line_case);
    expect_shift_invariance("ellipses.ref", draw_ellipse_case);
}

// Each step lights the pixel nearest the ideal line through both ends, a half going to the
// smaller coordinate: a rule of the ideal line alone, which is the same in both directions, as
// is the choice of the major axis. So a line from a to b and one from b to a light the same
// pixels but their own end pixel; the picture draws the polygon's spokes once relying on it.
// Every pair of ends on a grid around a small bitmap (every slope up to 15 steps, ties and
// clipping at each border included), then ends far apart.
TEST(Canvas, LineLightsTheSamePixelsInBothDirectionsButTheEnd)
{
    constexpr std::int32_t width = 10, height = 8;
    Bitmap forward, backward;
    forward.set_size(width, height);
    backward.set_size(width, height);
    auto inside = [](Point64 p) { return p.x >= 0 && p.x < width && p.y >= 0 && p.y < height; };
    auto both_ways = [&](Point64 a, Point64 b) {
        for (Bitmap* bitmap : { &forward, &backward }) {
            bitmap->canvas().set_pen_color(colors::White);
            bitmap->canvas().rectangle({ 0, 0, width, height });
            bitmap->canvas().set_pen_color(colors::Black);
        }
        forward.canvas().move_to(a);
        forward.canvas().line_to(b);
        backward.canvas().move_to(b);
        backward.canvas().line_to(a);
        // Add each line's missing end pixel.
        if (!(a == b)) {
            if (inside(b))
                forward.scanline(std::int32_t(b.y))[b.x] = to_pixel(colors::Black);
            if (inside(a))
                backward.scanline(std::int32_t(a.y))[a.x] = to_pixel(colors::Black);
        }
        return std::equal(forward.bits(), forward.bits() + width * height, backward.bits());
    };
    for (std::int64_t ax = -3; ax <= 12; ++ax)
        for (std::int64_t ay = -3; ay <= 12; ++ay)
            for (std::int64_t bx = -3; bx <= 12; ++bx)
                for (std::int64_t by = -3; by <= 12; ++by)
                    ASSERT_TRUE(both_ways({ ax, ay }, { bx, by })) << "(" << ax << "," << ay << ") <-> (" << bx << "," << by << ")";
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> near(-20, 30);
    std::uniform_int_distribution<std::int64_t> far(-(std::int64_t(1) << 40), std::int64_t(1) << 40);
    for (int i = 0; i < 20000; ++i) {
        Point64 const a { near(random), near(random) };
        Point64 const b { far(random), i % 2 ? far(random) : near(random) * 1000 };
        ASSERT_TRUE(both_ways(a, b)) << "(" << a.x << "," << a.y << ") <-> (" << b.x << "," << b.y << ")";
    }
}

TEST(Canvas, LineToMovesThePosition)
{
    Bitmap bitmap;
    bitmap.set_size(10, 10);
    bitmap.canvas().move_to({ 1, 2 });
    EXPECT_EQ(bitmap.canvas().pen_position(), (Point { 1, 2 }));
    bitmap.canvas().line_to({ -500, 7000 });
    EXPECT_EQ(bitmap.canvas().pen_position(), (Point { -500, 7000 }));
}

TEST(Canvas, FarEndsStayExact)
{
    // A line to a far point lights the same pixels inside as the exact computation.
    Bitmap bitmap;
    bitmap.set_size(64, 48);
    bitmap.canvas().set_pen_color(colors::White);
    bitmap.canvas().rectangle({ 0, 0, 64, 48 });
    bitmap.canvas().set_pen_color(colors::Black);
    Point const from { 32, 24 };
    Point const to { 1 << 30, (1 << 30) - 12345 };
    bitmap.canvas().move_to(from);
    bitmap.canvas().line_to(to);
    long double const slope = (long double)(to.y - from.y) / (long double)(to.x - from.x);
    for (std::int32_t x = 0; x < 64; ++x) {
        for (std::int32_t y = 0; y < 48; ++y) {
            bool const lit = x >= 32 && y == from.y + std::int32_t(std::ceil((x - 32) * slope - 0.5L));
            EXPECT_EQ(bitmap.pixel(x, y), lit ? colors::Black : colors::White) << x << "," << y;
        }
    }
}

TEST(Canvas, LinesFarPastThePictureLightNothing)
{
    // Nearly flat lines across the whole coordinate range that pass the picture far above or
    // below it: the first and last visible steps come out far beyond 64 bits, and nothing may
    // be drawn (the first two and the last give a step inside the walk's range when cut to
    // 64 bits).
    constexpr std::int64_t m = Canvas::max_coordinate;
    struct Row {
        Point64 from, to;
    };
    for (Row const& row : {
             Row { { -m, -m + 5 }, { m, -m + 6 } }, Row { { -m, -3 * (std::int64_t(1) << 58) }, { m, -3 * (std::int64_t(1) << 58) + 7 } },
             Row { { -m, m }, { m, m - 3 } }, Row { { m, -1000 }, { -m, -999 } },
             Row { { -m, std::int64_t(1) << 60 }, { m, (std::int64_t(1) << 60) + 1 } },
             Row { { -m, 1152921504606847031 }, { m, 1152921504606847033 } }, // the last step, when cut
         }) {
        Bitmap bitmap;
        bitmap.set_size(64, 48);
        bitmap.canvas().set_pen_color(colors::White);
        bitmap.canvas().rectangle({ 0, 0, 64, 48 });
        bitmap.canvas().set_pen_color(colors::Black);
        bitmap.canvas().move_to(row.from);
        bitmap.canvas().line_to(row.to);
        int lit = 0;
        for (std::int32_t y = 0; y < 48; ++y)
            for (std::int32_t x = 0; x < 64; ++x)
                lit += bitmap.pixel(x, y) != colors::White;
        EXPECT_EQ(lit, 0) << "(" << row.from.x << "," << row.from.y << ") to (" << row.to.x << "," << row.to.y << ")";
    }
}

TEST(Canvas, RectangleCoversColumnsLeftToRightMinusOne)
{
    struct Row {
        Rect box;
        char const* picture; // 8 x 6
    };
    for (Row row : {
             Row { { 2, 1, 6, 4 }, // 4 x 3: a ring, the inside 2 x 1
                 "........\n"
                 "..RRRR..\n"
                 "..RBBR..\n"
                 "..RRRR..\n"
                 "........\n"
                 "........\n" },
             Row { { 6, 4, 2, 1 }, // corners in any order
                 "........\n"
                 "..RRRR..\n"
                 "..RBBR..\n"
                 "..RRRR..\n"
                 "........\n"
                 "........\n" },
             Row { { 3, 3, 4, 4 }, // 1 x 1 draws nothing
                 "........\n"
                 "........\n"
                 "........\n"
                 "........\n"
                 "........\n"
                 "........\n" },
             Row { { 3, 3, 3, 8 }, // empty
                 "........\n"
                 "........\n"
                 "........\n"
                 "........\n"
                 "........\n"
                 "........\n" },
             Row { { 3, 2, 4, 4 }, // 1 x 2
                 "........\n"
                 "........\n"
                 "...R....\n"
                 "...R....\n"
                 "........\n"
                 "........\n" },
             Row { { 5, -3, 12, 3 }, // clipped: the outline's part inside, the left side whole
                 ".....RBB\n"
                 ".....RBB\n"
                 ".....RRR\n"
                 "........\n"
                 "........\n"
                 "........\n" },
             Row { { -5, -5, 50, 50 }, // the bitmap lies inside the ring
                 "BBBBBBBB\n"
                 "BBBBBBBB\n"
                 "BBBBBBBB\n"
                 "BBBBBBBB\n"
                 "BBBBBBBB\n"
                 "BBBBBBBB\n" },
         }) {
        Bitmap bitmap;
        bitmap.set_size(8, 6);
        bitmap.canvas().set_pen_color(colors::White);
        bitmap.canvas().rectangle({ 0, 0, 8, 6 });
        bitmap.canvas().set_pen_color(colors::Red);
        bitmap.canvas().set_brush_color(colors::Blue);
        bitmap.canvas().rectangle(row.box);
        EXPECT_EQ(picture(bitmap), row.picture) << row.box.left << "," << row.box.top << "," << row.box.right << "," << row.box.bottom;
        // What the figure relies on to know whether a clear painted anything.
        EXPECT_EQ(Canvas::rectangle_draws(row.box), std::string(row.picture).find_first_not_of(".\n") != std::string::npos)
            << row.box.left << "," << row.box.top << "," << row.box.right << "," << row.box.bottom;
    }
}

TEST(Canvas, TallNarrowEllipsesAreClosed)
{
    for (int width : { 3, 4, 5, 6 }) {
        for (int height : { 40, 100, 300 }) {
            Bitmap bitmap;
            bitmap.set_size(10, 310);
            bitmap.canvas().set_pen_color(colors::White);
            bitmap.canvas().rectangle({ 0, 0, 10, 310 });
            bitmap.canvas().set_pen_color(colors::Red);
            bitmap.canvas().ellipse({ 1, 2, 1 + width, 2 + height });
            for (std::int32_t y = 2; y < 2 + height; ++y) {
                int left = -1, right = -1;
                for (std::int32_t x = 0; x < 10; ++x)
                    if (bitmap.pixel(x, y) == colors::Red) {
                        if (left < 0)
                            left = x;
                        right = x;
                    }
                ASSERT_GE(left, 0) << width << "x" << height << ": row " << y << " has no outline";
                EXPECT_EQ(left - 1, 1 + width - 1 - right) << width << "x" << height << ": row " << y << " is not symmetric";
            }
        }
    }
}

// The outline walk jumps over long runs straight down and straight left; the jumps must land
// on the rows the step-by-step walk gives. Boxes that are not circles have runs of both kinds,
// long enough for the jumps from a few hundred pixels on; the largest ones walk in 128 bits.
TEST(EllipseWalk, ShortcutsGiveThePlainWalksRows)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> boxes;
    for (std::int64_t w = 3; w <= 40; ++w)
        for (std::int64_t h = 3; h <= 40; ++h)
            if (w != h)
                boxes.push_back({ w, h });
    for (auto [w, h] : std::vector<std::pair<std::int64_t, std::int64_t>> { { 1000, 7 }, { 3, 5000 }, { 2001, 300 }, { 301, 2000 },
             { 4000, 3999 }, { 100000, 999 }, { 998, 100001 }, { 700001, 1200 }, { 1201, 700000 } }) {
        boxes.push_back({ w, h });
        boxes.push_back({ h, w });
    }
    for (auto [w, h] : boxes) {
        auto const plain = ellipse_walk::quarter_rows(w, h, false);
        auto const shortcut = ellipse_walk::quarter_rows(w, h, true);
        ASSERT_EQ(plain.size(), std::size_t(h - 1 - h / 2 + 1)) << w << "x" << h;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            ASSERT_EQ(shortcut.at(i).q, plain[i].q) << w << "x" << h << " row " << i;
            ASSERT_EQ(shortcut[i].first, plain[i].first) << w << "x" << h << " row " << i;
            ASSERT_EQ(shortcut[i].last, plain[i].last) << w << "x" << h << " row " << i;
        }
        ASSERT_EQ(shortcut.size(), plain.size()) << w << "x" << h;
    }
}

TEST(Bitmap, SizeCanBeSetAndRefused)
{
    Bitmap bitmap;
    EXPECT_EQ(bitmap.width(), 0);
    EXPECT_EQ(bitmap.height(), 0);
    EXPECT_TRUE(bitmap.set_size(3, 2));
    bitmap.scanline(1)[2] = to_pixel(colors::Red);
    EXPECT_TRUE(bitmap.set_size(5, 4));
    EXPECT_EQ(bitmap.pixel(2, 1), colors::Red);
    EXPECT_FALSE(bitmap.set_size(-1, 4));
    EXPECT_FALSE(bitmap.set_size(100000, 100000));
    EXPECT_EQ(bitmap.width(), 5);
    EXPECT_EQ(bitmap.height(), 4);
    EXPECT_TRUE(bitmap.set_size(0, 0));
    bitmap.canvas().move_to({ -3, -3 });
    bitmap.canvas().line_to({ 3, 3 });
    bitmap.canvas().rectangle({ 0, 0, 5, 5 });
    bitmap.canvas().ellipse({ 0, 0, 5, 5 });
    // Drawing on nothing changes nothing but the position, and the bitmap can grow again.
    EXPECT_EQ(bitmap.width(), 0);
    EXPECT_EQ(bitmap.height(), 0);
    EXPECT_EQ(bitmap.canvas().pen_position(), (Point { 3, 3 }));
    EXPECT_TRUE(bitmap.set_size(2, 1));
    EXPECT_EQ(bitmap.pixel(0, 0), colors::Black);
    EXPECT_EQ(bitmap.pixel(1, 0), colors::Black);
}

// A bitmap knows it is still one colour only until a row is handed out for writing: a clear in
// that colour may be left out then, and never after anything was drawn.
TEST(Bitmap, NewPixelsTakeTheFillAndStayUntouchedUntilARowIsWritten)
{
    Bitmap bitmap;
    EXPECT_FALSE(bitmap.untouched_in(colors::Black));
    ASSERT_TRUE(bitmap.set_size(4, 3, colors::White));
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(bitmap.pixel(x, y), colors::White);
    EXPECT_TRUE(bitmap.untouched_in(colors::White));
    EXPECT_FALSE(bitmap.untouched_in(colors::Black));
    // The same size changes nothing, reading neither.
    ASSERT_TRUE(bitmap.set_size(4, 3, colors::Red));
    EXPECT_EQ(std::as_const(bitmap).scanline(2)[3], to_pixel(colors::White));
    EXPECT_TRUE(bitmap.untouched_in(colors::White));
    for (auto const write : { +[](Bitmap& b) { b.scanline(0); }, +[](Bitmap& b) { b.bits(); },
             +[](Bitmap& b) {
                 b.canvas().move_to({ 0, 0 });
                 b.canvas().line_to({ 2, 0 });
             } }) {
        Bitmap drawn;
        ASSERT_TRUE(drawn.set_size(4, 3, colors::White));
        write(drawn);
        EXPECT_FALSE(drawn.untouched_in(colors::White));
    }
    // Pixels kept from the smaller size make it not one colour.
    ASSERT_TRUE(bitmap.set_size(5, 3, colors::White));
    EXPECT_FALSE(bitmap.untouched_in(colors::White));
    ASSERT_TRUE(bitmap.set_size(0, 3));
    ASSERT_TRUE(bitmap.set_size(2, 2, colors::Blue));
    EXPECT_TRUE(bitmap.untouched_in(colors::Blue));
    EXPECT_EQ(bitmap.pixel(1, 1), colors::Blue);
}

// The bitmap's preconditions hold in every build, NDEBUG or not: a row or column outside
// aborts and says where and what.
TEST(BitmapDeathTest, RowsAndColumnsOutsideAbortInEveryBuild)
{
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.set_size(3, 2));
    Bitmap const& same = bitmap;
    EXPECT_EQ(same.pixel(2, 1), colors::Black);
    char const* const row = "platform/Bitmap.h:[0-9]+: scanline: check failed: y >= 0 && y < m_height";
    EXPECT_DEATH_IF_SUPPORTED((void)bitmap.scanline(2), row);
    EXPECT_DEATH_IF_SUPPORTED((void)bitmap.scanline(-1), row);
    EXPECT_DEATH_IF_SUPPORTED((void)same.scanline(2), row);
    EXPECT_DEATH_IF_SUPPORTED((void)same.pixel(0, 2), row);
    EXPECT_DEATH_IF_SUPPORTED((void)same.pixel(3, 0), "platform/Bitmap.h:[0-9]+: pixel: check failed: x >= 0 && x < m_width");
    EXPECT_DEATH_IF_SUPPORTED((void)same.pixel(-1, 0), "pixel: check failed");
}

TEST(Canvas, HugeBoxesDrawOnlyWhatShows)
{
    // The walk stops after the last row that shows, and no memory is taken per row of the box.
    // What shows must be what the same box shows 64 pixels further in on a larger bitmap.
    constexpr std::int32_t big = INT32_MAX - 64, small = INT32_MIN + 64;
    struct Row {
        char const* what;
        Rect box;
        bool ellipse;
        bool covers; // the bitmap lies wholly inside: all brush
    };
    for (Row row : {
             Row { "ellipse over everything", { small, small, big, big }, true, true },
             Row { "rectangle over everything", { small, small, big, big }, false, true },
             Row { "rectangle, corners swapped", { big, big, small, small }, false, true },
             Row { "tall and narrow: one jump down the side", { -5, small, 70, 2 }, true, false },
             Row { "wide and flat", { small, -5, big, 70 }, true, false },
             Row { "rectangle's lower right corner", { small, small, 40, 30 }, false, false },
         }) {
        Bitmap bitmap, shifted;
        bitmap.set_size(64, 64);
        shifted.set_size(192, 192);
        for (Bitmap* b : { &bitmap, &shifted }) {
            b->canvas().set_pen_color(colors::White);
            b->canvas().rectangle({ 0, 0, b->width(), b->height() });
            b->canvas().set_pen_color(colors::Red);
            b->canvas().set_brush_color(colors::Blue);
        }
        Rect const r = row.box;
        Rect const moved { r.left + 64, r.top + 64, r.right + 64, r.bottom + 64 };
        if (row.ellipse) {
            bitmap.canvas().ellipse(r);
            shifted.canvas().ellipse(moved);
        } else {
            bitmap.canvas().rectangle(r);
            shifted.canvas().rectangle(moved);
        }
        int differ = 0;
        for (std::int32_t y = 0; y < 64; ++y)
            for (std::int32_t x = 0; x < 64; ++x)
                differ += bitmap.pixel(x, y) != shifted.pixel(x + 64, y + 64);
        EXPECT_EQ(differ, 0) << row.what << "\n" << picture(bitmap);
        if (row.covers) {
            EXPECT_EQ(picture(bitmap).find_first_not_of("B\n"), std::string::npos) << row.what;
        }
    }
}

TEST(Canvas, RectangleWithPenAndBrushAlikeLightsWhatOutlineAndInsideLight)
{
    // Pen and brush of one colour fill the box in one go; that must light exactly the pixels
    // that outline and inside light in two colours, clipped boxes and thin ones included.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(-6, 26);
    for (int i = 0; i < 4000; ++i) {
        Rect const box { coordinate(random), coordinate(random), coordinate(random), coordinate(random) };
        Bitmap apart, alike;
        apart.set_size(20, 16);
        alike.set_size(20, 16);
        apart.canvas().set_pen_color(colors::Red);
        apart.canvas().set_brush_color(colors::Blue);
        apart.canvas().rectangle(box);
        alike.canvas().set_pen_color(colors::Blue);
        alike.canvas().set_brush_color(colors::Blue);
        alike.canvas().rectangle(box);
        for (std::int32_t y = 0; y < 16; ++y)
            for (std::int32_t x = 0; x < 20; ++x) {
                Color const expected = apart.pixel(x, y) == colors::Red ? colors::Blue : apart.pixel(x, y);
                ASSERT_EQ(alike.pixel(x, y), expected)
                    << box.left << "," << box.top << "," << box.right << "," << box.bottom << " at " << x << "," << y;
            }
    }
}
