/*
 * Times the same drawing work on our canvas and turtle, on QPainter, on AGG and, for the whole
 * picture, on the textbook C program. A case function prepares its surface, repeats the work in
 * the state loop and hands its counts to zaehle after the loop, which keeps setup and counting out
 * of the measured time. QtBild and AggBild each bundle a white surface with the tool that draws on
 * it. registriere_benchmarks must run before the library starts the benchmarks, and
 * Zusammenfassung.cpp finds the rows again by the names and counters given here.
 */
#include "ZeichnenBench.h"

#include "Faelle.h"
#include "Lehrbuch.h"

#include "bild_qt/BildQt.h"
#include "igel/igel_u.h"
#include "kern/Figur.h"
#include "platform/Bitmap.h"

#include <QColor>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>

#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_renderer_primitives.h>
#include <agg_rendering_buffer.h>

#include <benchmark/benchmark.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace bench {

namespace {

using benchmark::Counter;
using platform::Point;

// Per-item and per-pixel figures from the counts of one iteration; rates use the CPU time.
void zaehle(benchmark::State& state, std::int64_t stueck, std::int64_t pixel)
{
    double const durchlaeufe = double(state.iterations());
    // A rate divides by the seconds taken and kInvert turns the quotient over, so the factor 1e-9
    // leaves nanoseconds per item. 1000 iterations of 256 lines in 2.56 ms give 2.56e-4 / 2.56e-3
    // = 0.1, inverted 10 ns per line.
    state.counters["ns/item"] = Counter(durchlaeufe * double(stueck) * 1e-9, Counter::kIsRate | Counter::kInvert);
    // With no pixels the two counters are left out altogether; the summary then reads ns/px as 0
    // and leaves the cell of an unpaired row empty.
    if (pixel > 0) {
        state.counters["Mpx/s"] = Counter(durchlaeufe * double(pixel) * 1e-6, Counter::kIsRate);
        state.counters["ns/px"] = Counter(durchlaeufe * double(pixel) * 1e-9, Counter::kIsRate | Counter::kInvert);
    }
}

std::int64_t sichtbare_pixel(std::vector<Linie> const& linien, std::int32_t breite, std::int32_t hoehe)
{
    // 64 bits, because the sum counts a pixel once for every line that crosses it and so isn't
    // bounded by the size of the bitmap.
    std::int64_t pixel = 0;
    for (Linie const& linie : linien)
        pixel += bench::sichtbare_pixel(linie, breite, hoehe);
    return pixel;
}

// A cosmetic pen keeps its width of one pixel whatever transformation the painter has.
QPen kosmetischer_stift(QColor farbe)
{
    QPen stift(farbe);
    stift.setWidth(1);
    stift.setCosmetic(true);
    return stift;
}

// A white QImage in our pixel layout with an aliased painter on it.
struct QtBild {
    // The image is declared before the painter so that it is built first and destroyed last: a
    // QPainter must end before the device it paints on goes away.
    QImage flaeche;
    QPainter maler;

    QtBild(std::int32_t breite, std::int32_t hoehe)
        : flaeche(breite, hoehe, QImage::Format_RGB32)
    {
        flaeche.fill(Qt::white);
        maler.begin(&flaeche);
        maler.setRenderHint(QPainter::Antialiasing, false);
        maler.setPen(kosmetischer_stift(Qt::blue));
        // The brush matters for drawEllipse, which fills the inside white as our canvas does with
        // its white brush; drawLine uses the pen alone.
        maler.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    }
};

QPoint qt_punkt(Point p)
{
    return { p.x, p.y };
}

// The box of the circle as QPainter takes it: an aliased outline covers width + 1 columns.
QRect qt_kasten(platform::Rect r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// A white bitmap in our pixel layout (B, G, R, A in memory) with AGG's aliased primitives on
// it: Bresenham lines and ellipse outlines, each pixel written whole.
struct AggBild {
    using Pixfmt = agg::pixfmt_bgra32;
    using Basis = agg::renderer_base<Pixfmt>;
    using Primitive = agg::renderer_primitives<Basis>;

    // Each member below works on the one before it: the buffer on the vector's memory, the pixel
    // format on the buffer, the base renderer on the format, the primitives on the base. Members
    // are built in the order of declaration, so this order has to stay. The vector must not be
    // resized and the struct not copied, or the chain would still refer to the old memory and the
    // old members.
    std::vector<std::uint32_t> pixel;
    agg::rendering_buffer puffer;
    Pixfmt format;
    Basis basis;
    Primitive primitive;

    AggBild(std::int32_t breite, std::int32_t hoehe)
        : pixel(std::size_t(breite) * std::size_t(hoehe))
        , puffer(reinterpret_cast<agg::int8u*>(pixel.data()), unsigned(breite), unsigned(hoehe), breite * 4)
        , format(puffer)
        , basis(format)
        , primitive(basis)
    {
        // The vector starts out as zeros; this makes the surface white like that of QtBild.
        basis.clear(weiss);
        primitive.line_color(blau);
    }

    // AGG takes line ends in 1/256 pixel and rounds down: a pixel's centre is 128 further on.
    void linie(Point von, Point nach) { primitive.line(von.x * 256 + 128, von.y * 256 + 128, nach.x * 256 + 128, nach.y * 256 + 128); }

    static inline agg::rgba8 const weiss { 255, 255, 255 };
    static inline agg::rgba8 const blau { 0, 0, 255 };
    static inline agg::rgba8 const rot { 255, 0, 0 };
};

// ---- lines

void linien_zarn(benchmark::State& state, std::vector<Linie> const& linien, std::int32_t seite)
{
    // Bitmap and pen are set up once, and the bitmap isn't cleared between iterations: from the
    // second on, the same lines are drawn over themselves. The linien_ functions for the other two
    // libraries work the same way, so their rows stay comparable.
    platform::Bitmap bitmap;
    bitmap.set_size(seite, seite);
    auto& leinwand = bitmap.canvas();
    leinwand.set_pen_color(platform::colors::Blue);
    for (auto _ : state) {
        for (Linie const& linie : linien) {
            leinwand.move_to(linie.von);
            leinwand.line_to(linie.nach);
        }
        // DoNotOptimize and ClobberMemory make the compiler treat the pixels as read after each
        // iteration, so it can't drop the drawing or move it out of the loop.
        benchmark::DoNotOptimize(bitmap.bits());
        benchmark::ClobberMemory();
    }
    zaehle(state, std::int64_t(linien.size()), sichtbare_pixel(linien, seite, seite));
}

void linien_qpainter(benchmark::State& state, std::vector<Linie> const& linien, std::int32_t seite)
{
    QtBild bild(seite, seite);
    // The conversion to QLine happens before the loop, so that the row shows the cost of drawLine
    // and not that of building Qt's types.
    std::vector<QLine> qlinien;
    for (Linie const& linie : linien)
        qlinien.emplace_back(qt_punkt(linie.von), qt_punkt(linie.nach));
    for (auto _ : state) {
        for (QLine const& linie : qlinien)
            bild.maler.drawLine(linie);
        // constBits reads the address without detaching; bits() could make the image copy its
        // pixels while the painter is still at work on it.
        benchmark::DoNotOptimize(bild.flaeche.constBits());
        benchmark::ClobberMemory();
    }
    zaehle(state, std::int64_t(linien.size()), sichtbare_pixel(linien, seite, seite));
}

void linien_agg(benchmark::State& state, std::vector<Linie> const& linien, std::int32_t seite)
{
    AggBild bild(seite, seite);
    for (auto _ : state) {
        for (Linie const& linie : linien)
            bild.linie(linie.von, linie.nach);
        benchmark::DoNotOptimize(bild.pixel.data());
        benchmark::ClobberMemory();
    }
    zaehle(state, std::int64_t(linien.size()), sichtbare_pixel(linien, seite, seite));
}

// Registers one set of lines for the three libraries under a common name. RegisterBenchmark keeps
// its own copy of the name and of the arguments, so callers may pass temporaries. The suffixes
// matter: the summary forms its pairs by replacing "/zarn" with "/qpainter" or "/agg".
void registriere_linien(std::string const& name, std::vector<Linie> const& linien)
{
    benchmark::RegisterBenchmark((name + "/zarn").c_str(), linien_zarn, linien, linienfeld)
        ->Unit(benchmark::kMicrosecond)
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark((name + "/qpainter").c_str(), linien_qpainter, linien, linienfeld)
        ->Unit(benchmark::kMicrosecond)
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark((name + "/agg").c_str(), linien_agg, linien, linienfeld)
        ->Unit(benchmark::kMicrosecond)
        ->MeasureProcessCPUTime();
}

// ---- the circle and the cleared bitmap

void kreis_zarn(benchmark::State& state)
{
    platform::Bitmap bitmap;
    bitmap.set_size(bild_breite, bild_hoehe);
    auto& leinwand = bitmap.canvas();
    leinwand.set_pen_color(platform::colors::Red);
    leinwand.set_brush_color(platform::colors::White);
    // The three ellipse cases take their box from the same kreis_box call, so they draw a circle
    // of the same place and size. It is computed before the loop and isn't part of the time.
    platform::Rect const kasten = zarn::kreis_box(bild_breite, bild_hoehe, bild_radius);
    for (auto _ : state) {
        leinwand.ellipse(kasten);
        benchmark::DoNotOptimize(bitmap.bits());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, kreis_pixel());
}

void kreis_qpainter(benchmark::State& state)
{
    QtBild bild(bild_breite, bild_hoehe);
    // Replaces the blue pen QtBild sets for the line cases.
    bild.maler.setPen(kosmetischer_stift(Qt::red));
    QRect const kasten = qt_kasten(zarn::kreis_box(bild_breite, bild_hoehe, bild_radius));
    for (auto _ : state) {
        bild.maler.drawEllipse(kasten);
        benchmark::DoNotOptimize(bild.flaeche.constBits());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, kreis_pixel());
}

// AGG's outline of the circle about the box's centre, the inside left as it is.
void kreis_agg(benchmark::State& state)
{
    AggBild bild(bild_breite, bild_hoehe);
    bild.primitive.line_color(AggBild::rot);
    platform::Rect const kasten = zarn::kreis_box(bild_breite, bild_hoehe, bild_radius);
    for (auto _ : state) {
        // AGG wants a centre and two radii instead of a box, and the integer divisions drop a
        // half. A box from 250 to 551 gives centre 801 / 2 = 400 and radius 301 / 2 = 150.
        bild.primitive.ellipse((kasten.left + kasten.right) / 2, (kasten.top + kasten.bottom) / 2, (kasten.right - kasten.left) / 2,
            (kasten.bottom - kasten.top) / 2);
        benchmark::DoNotOptimize(bild.pixel.data());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, kreis_pixel());
}

void clearscreen_zarn(benchmark::State& state)
{
    // Calls the turtle's own clearscreen, so the row covers whatever that call does besides
    // filling the bitmap.
    igel::tigel turtle;
    turtle.set_size(bild_breite, bild_hoehe);
    for (auto _ : state) {
        turtle.clearscreen();
        benchmark::DoNotOptimize(turtle.bits());
        benchmark::ClobberMemory();
    }
    // One item is one cleared bitmap; the first factor is widened so that the product is formed in
    // 64 bits.
    zaehle(state, 1, std::int64_t(bild_breite) * bild_hoehe);
}

void clearscreen_qpainter(benchmark::State& state)
{
    QtBild bild(bild_breite, bild_hoehe);
    QRect const alles(0, 0, bild_breite, bild_hoehe);
    for (auto _ : state) {
        bild.maler.fillRect(alles, Qt::white);
        benchmark::DoNotOptimize(bild.flaeche.constBits());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, std::int64_t(bild_breite) * bild_hoehe);
}

void clearscreen_agg(benchmark::State& state)
{
    AggBild bild(bild_breite, bild_hoehe);
    for (auto _ : state) {
        bild.basis.clear(AggBild::weiss);
        benchmark::DoNotOptimize(bild.pixel.data());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, std::int64_t(bild_breite) * bild_hoehe);
}

// ---- the window's picture

// bild_pixel walks every line of the picture; for a million corners that takes seconds, so
// each N is counted once.
std::int64_t bild_pixel_gemerkt(std::int32_t ecken)
{
    // The cache lives as long as the process, because the library may call a case function several
    // times while it settles the number of iterations, and the four picture cases ask for the same
    // N. The count depends on N alone, the picture's size and radius being constants, so N is
    // enough as a key.
    static std::mutex sperre;
    static std::map<std::int32_t, std::int64_t> gezaehlt;
    // The lock is held during the count as well: a second caller with the same N waits for the
    // result instead of walking all the lines again.
    std::lock_guard const halter(sperre);
    auto const gefunden = gezaehlt.find(ecken);
    if (gefunden != gezaehlt.end())
        return gefunden->second;
    return gezaehlt[ecken] = bild_pixel(ecken);
}

void bild_zarn(benchmark::State& state, std::int32_t ecken)
{
    // The turtle and its bitmap are created once and reused, so an iteration pays for the picture
    // and not for allocating the surface.
    igel::tigel turtle;
    turtle.set_size(bild_breite, bild_hoehe);
    for (auto _ : state) {
        zarn::zeichne_bild(turtle, bild_radius, ecken);
        benchmark::DoNotOptimize(turtle.bits());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, bild_pixel_gemerkt(ecken));
}

// The same picture: cleared, the circle, and per corner the spoke out, the edge to the next
// corner and the spoke back, the corners computed as it goes.
void bild_qpainter(benchmark::State& state, std::int32_t ecken)
{
    QtBild bild(bild_breite, bild_hoehe);
    QRect const alles(0, 0, bild_breite, bild_hoehe);
    QRect const kasten = qt_kasten(zarn::kreis_box(bild_breite, bild_hoehe, bild_radius));
    QPen const rot_stift = kosmetischer_stift(Qt::red);
    QPen const blau_stift = kosmetischer_stift(Qt::blue);
    Point const mittelpunkt = mitte(bild_breite, bild_hoehe);
    QPoint const m = qt_punkt(mittelpunkt);
    for (auto _ : state) {
        bild.maler.fillRect(alles, Qt::white);
        bild.maler.setPen(rot_stift);
        bild.maler.drawEllipse(kasten);
        bild.maler.setPen(blau_stift);
        // ecke carries the corner over from one pass to the next, so each corner is computed once:
        // N + 1 calls of n_eck_ecke for 3N lines, for N = 3 four calls and nine lines. The last
        // pass asks for corner N, which closes the polygon.
        QPoint ecke = qt_punkt(n_eck_ecke(0, ecken, bild_radius, mittelpunkt));
        for (std::int32_t k = 0; k < ecken; ++k) {
            QPoint const naechste = qt_punkt(n_eck_ecke(k + 1, ecken, bild_radius, mittelpunkt));
            bild.maler.drawLine(m, ecke);
            bild.maler.drawLine(ecke, naechste);
            bild.maler.drawLine(naechste, m);
            ecke = naechste;
        }
        benchmark::DoNotOptimize(bild.flaeche.constBits());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, bild_pixel_gemerkt(ecken));
}

// The same picture as a plain program draws it with AGG: cleared, the circle's outline, and per
// corner the spoke out and the edge to the next corner (2N lines; the spoke back is the next
// corner's spoke), the corners computed as it goes.
void bild_agg(benchmark::State& state, std::int32_t ecken)
{
    AggBild bild(bild_breite, bild_hoehe);
    platform::Rect const kasten = zarn::kreis_box(bild_breite, bild_hoehe, bild_radius);
    Point const mittelpunkt = mitte(bild_breite, bild_hoehe);
    for (auto _ : state) {
        // The colour belongs to the primitives object and survives the iteration, so red has to be
        // set again before each ellipse and blue before the lines.
        bild.basis.clear(AggBild::weiss);
        bild.primitive.line_color(AggBild::rot);
        bild.primitive.ellipse((kasten.left + kasten.right) / 2, (kasten.top + kasten.bottom) / 2, (kasten.right - kasten.left) / 2,
            (kasten.bottom - kasten.top) / 2);
        bild.primitive.line_color(AggBild::blau);
        Point ecke = n_eck_ecke(0, ecken, bild_radius, mittelpunkt);
        for (std::int32_t k = 0; k < ecken; ++k) {
            Point const naechste = n_eck_ecke(k + 1, ecken, bild_radius, mittelpunkt);
            bild.linie(mittelpunkt, ecke);
            bild.linie(ecke, naechste);
            ecke = naechste;
        }
        benchmark::DoNotOptimize(bild.pixel.data());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, bild_pixel_gemerkt(ecken));
}

// The same picture as a textbook C program draws it (Lehrbuch.c): the peer of our picture at
// every N in scripts/bench's summary.
void bild_lehrbuch(benchmark::State& state, std::int32_t ecken)
{
    // The vector needs no white fill beforehand, since lehrbuch_bild overwrites every pixel before
    // it draws.
    std::vector<std::uint32_t> pixel(std::size_t(bild_breite) * bild_hoehe);
    for (auto _ : state) {
        // int(bild_radius) is exact for 150; a radius with a fraction would be cut here and the
        // circle would differ from the other libraries' one.
        lehrbuch_bild(pixel.data(), bild_breite, bild_hoehe, int(bild_radius), ecken);
        benchmark::DoNotOptimize(pixel.data());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, bild_pixel_gemerkt(ecken));
}

void image_ausgabe(benchmark::State& state)
{
    igel::tigel turtle;
    turtle.set_size(bild_breite, bild_hoehe);
    // The picture is drawn once, before the loop; what is timed is als_qimage and the destruction
    // of the QImage at the end of each pass. Its N of 12 belongs to no picture row.
    zarn::zeichne_bild(turtle, bild_radius, 12);
    for (auto _ : state) {
        QImage flaeche = zarn::als_qimage(turtle);
        benchmark::DoNotOptimize(flaeche.constBits());
    }
    zaehle(state, 1, std::int64_t(bild_breite) * bild_hoehe);
}

// ---- the turtle without drawing

constexpr int tigel_paare = 1'000'000;

// One item is a pair of vw and re calls, a million of them per iteration, which makes the loop's
// own cost vanish in the figure. The turtle isn't reset between iterations and goes on from where
// the last one ended. Passing 0 pixels leaves out the pixel counters.
void tigel_rechnen(benchmark::State& state)
{
    igel::tigel turtle;
    turtle.set_size(bild_breite, bild_hoehe);
    turtle.sh();
    for (auto _ : state) {
        for (int i = 0; i < tigel_paare; ++i) {
            turtle.vw(1.5);
            turtle.re(0.7);
        }
        // Reading the position at the end keeps the whole chain of calls alive, as each position
        // follows from the one before.
        benchmark::DoNotOptimize(turtle.pos);
    }
    zaehle(state, tigel_paare, 0);
}

}

// The prefixes "line/long/", "line/short/", "ellipse/" and "picture/" and the names of the across
// and far rows are looked up by the summary's targets. Renaming a case here without changing it
// there turns its target into "not measured".
void registriere_benchmarks()
{
    // 256 lines of 10 steps make the cost of starting a line dominant, 32 lines of 300 steps the
    // cost per pixel. One row per octant shows a slow direction that an average would hide.
    for (int oktant = 0; oktant < 8; ++oktant)
        registriere_linien("line/short/octant:" + std::to_string(oktant), oktant_linien(oktant, 10, 256, linienfeld));
    for (int oktant = 0; oktant < 8; ++oktant)
        registriere_linien("line/long/octant:" + std::to_string(oktant), oktant_linien(oktant, 300, 32, linienfeld));
    // Both sets hold 16 lines through the middle of a field of the same size, because the summary
    // divides the far row's ns/item by that of the across row.
    registriere_linien("line/across", quer_linien(16, linienfeld, linienfeld));
    registriere_linien("line/far", ferne_linien(16, 1'000'000'000, linienfeld, linienfeld));

    benchmark::RegisterBenchmark("ellipse/circle150/zarn", kreis_zarn)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("ellipse/circle150/qpainter", kreis_qpainter)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("clearscreen/zarn", clearscreen_zarn)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("clearscreen/qpainter", clearscreen_qpainter)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("ellipse/circle150/agg", kreis_agg)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("clearscreen/agg", clearscreen_agg)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

    // The growth target needs 100, 10'000 and 100'000 corners. N = 3 has a target of its own, so
    // another N beginning with the digit 3 would be taken into that group by its prefix.
    for (std::int32_t ecken : { 3, 100, 10'000, 100'000, 1'000'000 }) {
        std::string const name = "picture/N:" + std::to_string(ecken);
        benchmark::RegisterBenchmark((name + "/zarn").c_str(), bild_zarn, ecken)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark((name + "/qpainter").c_str(), bild_qpainter, ecken)
            ->Unit(benchmark::kMicrosecond)
            ->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark((name + "/agg").c_str(), bild_agg, ecken)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark((name + "/lehrbuch").c_str(), bild_lehrbuch, ecken)
            ->Unit(benchmark::kMicrosecond)
            ->MeasureProcessCPUTime();
    }

    benchmark::RegisterBenchmark("image/als_qimage", image_ausgabe)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("turtle/vw_re_pen_up", tigel_rechnen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

}
