#include "kern/Figur.h"
#include "support/RefPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace zarn;
using namespace referenzbilder;

// The names stand for these values everywhere; a wrong constant must not hide behind them.
TEST(Figur, TheWindowsNumbers)
{
    EXPECT_EQ(bild_breite, 305);
    EXPECT_EQ(bild_hoehe, 297);
    EXPECT_EQ(kleinster_radius, 10.0);
    EXPECT_EQ(groesster_radius, 150.0);
    EXPECT_EQ(start_radius, 120.0);
}

TEST(Figur, PicturesMatchReference)
{
    auto const refs = read_ref_file(test_data_path("figures.ref"));
    ASSERT_FALSE(refs.empty());
    for (auto const& ref : refs) {
        igel::tigel turtle;
        turtle.set_size(std::stoi(ref.words[1]), std::stoi(ref.words[2]));
        zeichne_bild(turtle, std::stod(ref.words[3]), std::stoi(ref.words[4]));
        EXPECT_EQ(compare_with(ref, turtle), "") << ref.what;
    }
}

TEST(Figur, CircleBoxUsesRealHalvesAndTiesToEven)
{
    struct Row {
        std::int32_t w, h;
        double r;
        platform::Rect box;
    };
    for (Row row : {
             Row { 305, 297, 120, { 32, 28, 272, 268 } },
             Row { 305, 297, 121, { 32, 28, 274, 270 } },
             Row { 305, 297, 100, { 52, 48, 252, 248 } },
             Row { 305, 297, 150, { 2, -2, 302, 298 } },
             Row { 305, 297, 10.25, { 142, 138, 163, 159 } },
             Row { 100, 100, 10, { 40, 40, 60, 60 } },
         })
        EXPECT_EQ(kreis_box(row.w, row.h, row.r), row.box) << row.w << "x" << row.h << " r=" << row.r;
}

// The picture leaves out the second white fill of the circle's inside after clearing to white:
// the same pixels as clearing and drawing the filled circle, whatever the brush was before and
// whatever the bitmap held, also where the clear paints nothing (1 x 1) or the picture is a line.
TEST(Figur, PictureIsTheClearedPictureWithTheFilledCircle)
{
    // 41 x 30 and 40 x 30 give the same box for r = 22 (halves round to even), clipped on the
    // right at different columns: the outline drawn before is not the one for the other width.
    for (double const r : { 10.0, 10.5, 22.0, 37.25, 99.95, 120.0, 149.95, 150.0 })
        for (auto const& [w, h] : { std::pair { 305, 297 }, std::pair { 41, 30 }, std::pair { 40, 30 }, std::pair { 3, 2 },
                 std::pair { 1, 1 }, std::pair { 1, 2 }, std::pair { 2, 1 }, std::pair { 2, 2 }, std::pair { 1, 7 }, std::pair { 0, 0 } })
            for (platform::Color const before : { platform::colors::White, platform::Color(0x00FF00) }) {
                igel::tigel picture, plain;
                for (igel::tigel* t : { &picture, &plain }) {
                    t->set_size(w, h);
                    // Pixels that are not white before: a new bitmap's black, then a grey.
                    for (std::int32_t y = 0; y < h && r == 10.5; ++y)
                        std::fill_n(t->scanline(y), w, platform::to_pixel(platform::Color(0x808080)));
                    t->farben(platform::colors::Black, before);
                }
                zeichne_bild(picture, r, 2);
                plain.clearscreen();
                Kreis(plain, r);
                ASSERT_TRUE(std::equal(picture.bits(), picture.bits() + std::size_t(w) * std::size_t(h), plain.bits()))
                    << w << "x" << h << " r=" << r << " brush " << before;
                EXPECT_EQ(picture.canvas().brush_style(), platform::BrushStyle::Solid);
            }
}

// The polygon draws each of its lines once; the turtle drawing its own path with the pen down
// (every spoke out and back) must give the same picture, pose and canvas position: whole and
// odd radii, small ones, many corners, bitmaps that clip the picture, and a stop part of the way.
namespace {

struct PolygonRow {
    std::int32_t w, h;
    double r;
    std::int32_t n;
    std::int32_t stop = -1; // the corner where the fortschritt says stop
};

void expect_the_turtles_own_path(PolygonRow const row)
{
    igel::tigel picture, plain;
    for (igel::tigel* t : { &picture, &plain }) {
        t->set_size(row.w, row.h);
        t->clearscreen();
    }
    auto const halt = [&](std::int32_t k, std::int32_t) { return k != row.stop; };
    bool const done = N_Eck(picture, row.r, row.n, halt);
    plain.farben(platform::colors::Blue, platform::colors::White);
    plain.aufxyz(0, 0, 0);
    double const t = double(platform::extended(double(platform::extended(360) / row.n)) / 2 + 90);
    double const s = double(platform::sin_extended(platform::extended(igel::bogen(180)) / row.n) * (2 * platform::extended(row.r)));
    for (std::int32_t k = 0; k < row.n && k != row.stop; ++k) {
        plain.vw(row.r);
        plain.re(t);
        plain.vw(s);
        plain.re(t);
        plain.vw(row.r);
        plain.re(180);
    }
    std::string const what
        = std::to_string(row.w) + "x" + std::to_string(row.h) + " r=" + std::to_string(row.r) + " N=" + std::to_string(row.n);
    EXPECT_EQ(done, row.stop < 0) << what;
    EXPECT_TRUE(std::equal(picture.bits(), picture.bits() + std::size_t(row.w) * std::size_t(row.h), plain.bits())) << what;
    EXPECT_EQ(picture.pos, plain.pos) << what;
    EXPECT_EQ(picture.vor, plain.vor) << what;
    EXPECT_EQ(picture.links, plain.links) << what;
    EXPECT_EQ(picture.canvas().pen_position(), plain.canvas().pen_position()) << what;
    EXPECT_TRUE(picture.stiftab) << what;
}

}

TEST(Figur, PolygonIsTheTurtlesOwnPath)
{
    using Row = PolygonRow;
    for (Row const row : {
             Row { 305, 297, 120, 3 },
             Row { 305, 297, 150, 4 },
             Row { 305, 297, 10, 7 },
             // Where a spoke back ends a pixel away from the next spoke's start.
             Row { 305, 297, 3, 3 },
             Row { 305, 297, 11, 6 },
             Row { 60, 50, 19, 24 },
             Row { 305, 297, 149.95, 100 },
             Row { 305, 297, 37.25, 1000 },
             Row { 305, 297, 150, 10'000 },
             Row { 305, 297, 99.5, 250'000 },
             Row { 305, 297, 150, 20'000, 8191 },
             // Stopped where the last spoke back, almost level, lights pixels no other line does.
             Row { 3000, 41, 2000, 4096, 4095 },
             // Radii below half a pixel: spokes back of no length, which draw nothing.
             Row { 305, 297, 0.3, 7 },
             Row { 305, 297, 0.45, 5 },
             Row { 4, 4, 0.2, 3 },
             Row { 40, 30, 120, 360 },
             Row { 1, 1, 10, 50 },
             Row { 0, 0, 10, 5 },
             Row { 701, 20, 350, 2000 },
             Row { 305, 297, 1e13, 50 },
             // Radii whose corners lie beyond what the canvas holds: the turtle clips the lines.
             Row { 305, 297, 1e19, 50 },
             Row { 305, 297, 3e18, 7 },
         }) {
        expect_the_turtles_own_path(row);
    }
}

// The walk computes in the turtle's floating-point environment whatever the caller set, as the
// turtle's own moves do, and tells the fortschritt in the caller's.
TEST(Figur, PolygonWalksInTheTurtlesRoundingAndReportsInTheCallers)
{
    for (int const rounding : { FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO }) {
        std::fesetround(rounding);
        if (std::fegetround() != rounding)
            continue; // no directed rounding (WebAssembly): nothing to check
        expect_the_turtles_own_path({ 305, 297, 99.95, 10'000 });
        igel::tigel t;
        t.set_size(305, 297);
        int seen = FE_TONEAREST;
        N_Eck(t, 99.95, 5000, [&](std::int64_t, std::int64_t) {
            seen = std::fegetround();
            return true;
        });
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(seen, rounding);
    }
}

// The polygon's walk in one loop against the turtle's own at many radii and corners: whole,
// half and odd radii, the window's range and beyond, every N up to 60 and a spread above.
TEST(Figur, PolygonIsTheTurtlesOwnPathAtManyRadiiAndCorners)
{
    for (double const r : { 10.0, 10.5, 12.35, 37.7, 64.0, 99.95, 120.0, 133.3, 149.5, 150.0, 0.7, 1000.25, 123456.789 }) {
        for (std::int32_t n = 3; n <= 60; ++n)
            expect_the_turtles_own_path({ 305, 297, r, n });
        for (std::int32_t const n : { 97, 128, 360, 999, 4096, 4099 })
            expect_the_turtles_own_path({ 305, 297, r, n });
    }
}

TEST(Figur, CircleAndPolygonLeaveThePoseAsTheyFindOrSetIt)
{
    igel::tigel turtle;
    turtle.set_size(305, 297);
    turtle.clearscreen();
    turtle.sh();
    turtle.vw(13);
    Kreis(turtle, 120);
    EXPECT_EQ(turtle.pos, (igel::tvektor { 13, 0, 0 }));
    EXPECT_FALSE(turtle.stiftab);
    EXPECT_EQ(turtle.canvas().pen_position(), (platform::Point { 165, 148 }));
    N_Eck(turtle, 120, 3);
    EXPECT_TRUE(turtle.stiftab);
    EXPECT_EQ(turtle.canvas().pen_color(), platform::colors::Blue);
    // Three passes end at the centre.
    EXPECT_EQ(turtle.canvas().pen_position(), (platform::Point { 152, 148 }));
    // The corners of the triangle.
    for (platform::Point corner : { platform::Point { 271, 148 }, platform::Point { 93, 251 }, platform::Point { 93, 45 } })
        EXPECT_EQ(turtle.pixel(corner.x, corner.y), platform::colors::Blue) << corner.x << "," << corner.y;
}

TEST(Figur, PanelTexts)
{
    struct Row {
        double r;
        std::int32_t n;
        char separator;
        Anzeige texts;
    };
    for (Row row : {
             Row { 120, 3, '.', { "3", "623.5", "2.598076" } },
             Row { 120, 4, '.', { "4", "678.8", "2.828427" } },
             Row { 120, 6, '.', { "6", "720", "3" } },
             Row { 10, 3, '.', { "3", "52", "2.598076" } },
             Row { 120, 1000, '.', { "1000", "754", "3.141587" } },
             Row { 120, 12, '.', { "12", "745.4", "3.105829" } },
             Row { 100, 3, '.', { "3", "519.6", "2.598076" } },
             Row { 120, 100, '.', { "100", "753.9", "3.141076" } },
             Row { 12.5, 3, ',', { "3", "65", "2,598076" } },
             Row { 120, 12, ',', { "12", "745,4", "3,105829" } },
             // The product 2r N in extended precision: rounded to a double first, 693.05 would
             // become 693.1.
             Row { 110.32805180174647, 84, '.', { "84", "693", "3.14086" } },
         })
        EXPECT_EQ(auswertung(row.r, row.n, row.separator), row.texts) << row.r << " " << row.n;
}

TEST(Figur, PanelTextsAgreeWithAnIndependentComputation)
{
    // printf's rounding of the exact value; cases within a hair of a tie are left out.
    int compared = 0;
    for (double r = 10; r <= 150; r += 0.7) {
        for (std::int32_t n = 3; n < 400; n += 7) {
            long double const s = sinl(3.141592653589793L / n);
            double const umfang = double(s * (2 * (long double)r * n));
            double const naeherung = double(s * n);
            auto near_tie = [](double v, int digits) {
                double const scaled = v * std::pow(10.0, digits);
                return std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-6;
            };
            if (near_tie(umfang, 1) || near_tie(naeherung, 6))
                continue;
            char u[64], a[64];
            std::snprintf(u, sizeof u, "%.1f", umfang);
            std::snprintf(a, sizeof a, "%.6f", naeherung);
            auto strip = [](std::string t) {
                while (t.back() == '0')
                    t.pop_back();
                if (t.back() == '.')
                    t.pop_back();
                return t;
            };
            Anzeige const texts = auswertung(r, n, '.');
            ASSERT_EQ(texts.umfang, strip(u)) << r << " " << n;
            ASSERT_EQ(texts.naeherung, strip(a)) << r << " " << n;
            ++compared;
        }
    }
    EXPECT_GT(compared, 5000);
}

TEST(Figur, ApproximationGrowsTowardPi)
{
    double previous = 0;
    for (std::int32_t n : { 3, 4, 6, 12, 100, 1000, 100000, 1000000000 }) {
        double const v = berechne(100, n).naeherung;
        EXPECT_GT(v, previous);
        EXPECT_LT(v, M_PI + 1e-15);
        previous = v;
    }
}

TEST(Figur, ThePolygonReportsEvery4096CornersAndStopsWhenTold)
{
    igel::tigel turtle;
    turtle.set_size(50, 50);
    std::vector<std::pair<std::int64_t, std::int64_t>> told;
    EXPECT_TRUE(N_Eck(turtle, 20, 10000, [&](std::int64_t done, std::int64_t total) {
        told.emplace_back(done, total);
        return true;
    }));
    EXPECT_EQ(told, (std::vector<std::pair<std::int64_t, std::int64_t>> { { 4095, 10000 }, { 8191, 10000 } }));

    // Stopped at the first report: the corners before it are drawn, no more.
    igel::tigel stopped;
    stopped.set_size(50, 50);
    int calls = 0;
    EXPECT_FALSE(N_Eck(stopped, 20, 10000, [&](std::int64_t, std::int64_t) { return ++calls > 1; }));
    EXPECT_EQ(calls, 1);
}

// The polygon needs three corners; fewer is a caller's mistake, caught in every build.
TEST(FigurDeathTest, FewerThanThreeCornersAbortInEveryBuild)
{
    igel::tigel turtle;
    ASSERT_TRUE(turtle.set_size(305, 297));
    for (std::int32_t const ecken : { 2, 0, -5 })
        EXPECT_DEATH_IF_SUPPORTED((void)zarn::N_Eck(turtle, 120, ecken), "kern/Figur.cpp:[0-9]+: N_Eck: check failed: ecken >= 3") << ecken;
}
