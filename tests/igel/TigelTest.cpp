#include "igel/igel_u.h"
#include "platform/Extended.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace igel;
using platform::Point;
using platform::Point64;
using platform::colors::Black;
using platform::colors::White;

namespace {

struct Window : testing::Test {
    tigel igel;
    void SetUp() override
    {
        igel.set_size(305, 297);
        igel.clearscreen();
    }
    int count(platform::Color c) const
    {
        int n = 0;
        for (std::int32_t y = 0; y < igel.height(); ++y)
            for (std::int32_t x = 0; x < igel.width(); ++x)
                n += igel.pixel(x, y) == c;
        return n;
    }
    Point64 projection(double x, double y, double z)
    {
        tvektor const kept = igel.pos;
        igel.aufpos(x, y, z);
        Point64 const p = igel.canvas().pen_position();
        igel.aufpos(kept.x, kept.y, kept.z);
        return p;
    }
};

}

TEST(Tigel, NewTurtleIsEmptyAtHome)
{
    tigel igel;
    EXPECT_EQ(igel.width(), 0);
    EXPECT_EQ(igel.height(), 0);
    EXPECT_EQ(igel.pos, (tvektor { 0, 0, 0 }));
    EXPECT_EQ(igel.vor, (tvektor { 1, 0, 0 }));
    EXPECT_EQ(igel.links, (tvektor { 0, 1, 0 }));
    EXPECT_EQ(igel.oben, (tvektor { 0, 0, 1 }));
    EXPECT_TRUE(igel.stiftab);
    EXPECT_EQ(igel.canvas().pen_color(), Black);
    EXPECT_EQ(igel.canvas().brush_color(), White);
    EXPECT_EQ(igel.canvas().pen_position(), (Point { 0, 0 }));
}

TEST_F(Window, ClearscreenFillsWhiteAndCentres)
{
    EXPECT_EQ(count(White), 305 * 297);
    EXPECT_EQ(igel.canvas().pen_position(), (Point { 152, 148 }));
    EXPECT_EQ(igel.canvas().brush_style(), platform::BrushStyle::Solid);
    EXPECT_EQ(igel.canvas().pen_color(), Black);
}

TEST_F(Window, ProjectionRoundsTiesToEvenWithoutRoundingTheSum)
{
    if (!platform::has_extended_precision)
        GTEST_SKIP() << "long double has no 64-bit mantissa here";
    struct Row {
        double x, y, z;
        Point pixel;
    };
    for (Row row : {
             Row { 0, 0, 0, { 152, 148 } },
             Row { 0, 0, 100, { 117, 183 } },
             Row { 0.5, 0, 0, { 152, 148 } },
             Row { 1.5, 0, 0, { 154, 148 } },
             Row { 0, 0.5, 0, { 152, 148 } },
             Row { 0, 1.5, 0, { 152, 146 } },
             Row { 0.5 + 0x1p-53, 0, 0, { 153, 148 } },
             Row { 0, 0.5 + 0x1p-53, 0, { 152, 147 } },
             Row { -0.5, -0.5, 0, { 152, 148 } },
             Row { 100, 0, 0, { 252, 148 } },
         })
        EXPECT_EQ(projection(row.x, row.y, row.z), row.pixel) << row.x << " " << row.y << " " << row.z;
}

TEST_F(Window, ProjectionReadsTheSizeAtEveryCall)
{
    igel.set_size(101, 51);
    EXPECT_EQ(projection(0, 0, 0), (Point { 50, 25 }));
    igel.set_size(0, 0);
    igel.clearscreen();
    EXPECT_EQ(igel.canvas().pen_position(), (Point { 0, 0 }));
}

TEST_F(Window, ForwardDrawsWithoutItsEndPixel)
{
    igel.vw(100);
    EXPECT_EQ(igel.pos, (tvektor { 100, 0, 0 }));
    EXPECT_EQ(igel.canvas().pen_position(), (Point { 252, 148 }));
    EXPECT_EQ(count(Black), 100);
    EXPECT_EQ(igel.pixel(152, 148), Black);
    EXPECT_EQ(igel.pixel(251, 148), Black);
    EXPECT_EQ(igel.pixel(252, 148), White);
}

TEST_F(Window, LeftNinetyThenForwardGoesUp)
{
    igel.li(90);
    EXPECT_GT(igel.vor.x, 0);
    EXPECT_LT(igel.vor.x, 1e-16);
    EXPECT_EQ(igel.vor.y, 1);
    igel.vw(50);
    EXPECT_EQ(igel.canvas().pen_position(), (Point { 152, 98 }));
    EXPECT_EQ(count(Black), 50);
    EXPECT_EQ(igel.pixel(152, 99), Black);
}

TEST_F(Window, PenUpMovesWithoutDrawing)
{
    igel.sh();
    igel.vw(10);
    igel.sa();
    igel.vw(10);
    EXPECT_EQ(count(Black), 10);
    EXPECT_EQ(igel.pixel(162, 148), Black);
    EXPECT_EQ(igel.pixel(161, 148), White);
}

TEST_F(Window, PenFlagIsSetOnlyBySaAndAufxyz)
{
    igel.sh();
    igel.aufpos(10, 20, 0);
    EXPECT_FALSE(igel.stiftab);
    igel.clear();
    igel.xrotieren(30);
    tigel other;
    igel.aufkurs(other);
    EXPECT_FALSE(igel.stiftab);
    igel.aufxyz(10, 20, 0);
    EXPECT_TRUE(igel.stiftab);
    igel.sh();
    igel.clearscreen();
    EXPECT_TRUE(igel.stiftab);
}

TEST_F(Window, TurnsAndTheirPartners)
{
    struct Row {
        void (tigel::*turn)(double);
        void (tigel::*partner)(double);
    };
    for (Row row : { Row { &tigel::re, &tigel::li }, Row { &tigel::khi, &tigel::kvo }, Row { &tigel::nli, &tigel::nre } }) {
        tigel a, b;
        a.li(17);
        a.kvo(33);
        b.li(17);
        b.kvo(33);
        (a.*row.turn)(41.5);
        (b.*row.partner)(-41.5);
        EXPECT_EQ(a.vor, b.vor);
        EXPECT_EQ(a.links, b.links);
        EXPECT_EQ(a.oben, b.oben);
    }
    tigel a, b;
    a.rw(12.5);
    b.vw(-12.5);
    EXPECT_EQ(a.pos, b.pos);
}

TEST_F(Window, EachTurnMovesItsTwoFrameVectors)
{
    tigel t;
    t.kvo(90); // nose down: heading dips away from up
    EXPECT_NEAR(t.vor.z, -1, 1e-15);
    EXPECT_NEAR(t.oben.x, 1, 1e-15);
    EXPECT_EQ(t.links, (tvektor { 0, 1, 0 }));
    tigel u;
    u.nre(90); // roll right: up leans to the right
    EXPECT_NEAR(u.oben.y, -1, 1e-15);
    EXPECT_NEAR(u.links.z, 1, 1e-15);
    EXPECT_EQ(u.vor, (tvektor { 1, 0, 0 }));
}

TEST_F(Window, WorldRotationTurnsPoseButNotTheCanvasPosition)
{
    igel.sh();
    igel.vw(50);
    igel.sa();
    igel.zrotieren(90);
    EXPECT_NEAR(igel.pos.y, 50, 1e-13);
    EXPECT_NEAR(igel.vor.y, 1, 1e-15);
    EXPECT_EQ(igel.canvas().pen_position(), (Point { 202, 148 }));
    // The next move draws from the old pixel to the new position.
    igel.vw(10);
    EXPECT_EQ(igel.canvas().pen_position(), (Point { 152, 88 }));
    EXPECT_EQ(igel.pixel(202, 148), Black);
}

TEST_F(Window, LinieLeavesThePoseButMovesTheCanvasPosition)
{
    igel.vw(10);
    igel.sh();
    igel.linie(0, 0, 0, 0, -40, 0);
    EXPECT_EQ(igel.pos, (tvektor { 10, 0, 0 }));
    EXPECT_EQ(igel.canvas().pen_position(), (Point { 152, 188 }));
    EXPECT_EQ(igel.pixel(152, 187), Black);
    igel.sa();
    igel.vw(10); // from the line's end to (172, 148)
    EXPECT_EQ(igel.canvas().pen_position(), (Point { 172, 148 }));
    EXPECT_EQ(igel.pixel(152, 188), Black);
}

TEST_F(Window, PoseCopiesAreExact)
{
    tigel other;
    igel.li(33.3);
    igel.kvo(12);
    igel.vw(7.7);
    igel.sh();
    igel.gibkurs(other);
    EXPECT_TRUE(other.stiftab);
    igel.nre(80);
    igel.vw(40);
    igel.aufkurs(other);
    EXPECT_EQ(igel.vor, other.vor);
    EXPECT_EQ(igel.links, other.links);
    EXPECT_EQ(igel.oben, other.oben);
    EXPECT_EQ(igel.pos, other.pos);
    EXPECT_FALSE(igel.stiftab);
}

TEST_F(Window, ClearKeepsThePoseAndClearscreenResetsIt)
{
    igel.farben(Black, platform::colors::Red);
    igel.li(45);
    igel.vw(30);
    tvektor const pos = igel.pos;
    igel.clear();
    EXPECT_EQ(igel.pos, pos);
    EXPECT_EQ(count(platform::colors::Red), 305 * 297);
    EXPECT_EQ(igel.canvas().pen_color(), Black);
    EXPECT_EQ(igel.canvas().pen_position(), projection(pos.x, pos.y, pos.z));
    igel.clearscreen();
    EXPECT_EQ(igel.pos, (tvektor { 0, 0, 0 }));
    EXPECT_EQ(igel.vor, (tvektor { 1, 0, 0 }));
}

TEST(Tigel, HugeAndNonFiniteArgumentsDoNotCrash)
{
    tigel igel;
    igel.set_size(64, 48);
    igel.clearscreen();
    for (double v : { 1e308, -1e308, 1e30, 4e9, double(INFINITY), -double(INFINITY), double(NAN) }) {
        igel.vw(v);
        igel.li(v);
        igel.vw(v);
        igel.linie(v, -v, v, 0, 0, 0);
        igel.zrotieren(v);
        igel.vw(1);
        igel.aufxyz(v, v, v);
        igel.vw(-v);
        igel.clearscreen();
    }
    SUCCEED();
}
