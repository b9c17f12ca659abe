#include "ZeichnenBench.h"

#include "Faelle.h"

#include "bild_qt/BildQt.h"
#include "kern/Figur.h"
#include "igel/igel_u.h"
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
void zaehle(benchmark::State& state, std::int64_t items, std::int64_t pixels)
{
    double const iterations = double(state.iterations());
    state.counters["ns/item"] = Counter(iterations * double(items) * 1e-9, Counter::kIsRate | Counter::kInvert);
    if (pixels > 0) {
        state.counters["Mpx/s"] = Counter(iterations * double(pixels) * 1e-6, Counter::kIsRate);
        state.counters["ns/px"] = Counter(iterations * double(pixels) * 1e-9, Counter::kIsRate | Counter::kInvert);
    }
}

std::int64_t sichtbare_pixel(std::vector<Linie> const& lines, std::int32_t width, std::int32_t height)
{
    std::int64_t pixels = 0;
    for (Linie const& line : lines)
        pixels += bench::sichtbare_pixel(line, width, height);
    return pixels;
}

QPen kosmetischer_stift(QColor color)
{
    QPen pen(color);
    pen.setWidth(1);
    pen.setCosmetic(true);
    return pen;
}

// A white QImage in our pixel layout with an aliased painter on it.
struct QtBild {
    QImage image;
    QPainter painter;

    QtBild(std::int32_t width, std::int32_t height)
        : image(width, height, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(kosmetischer_stift(Qt::blue));
        painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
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

    std::vector<std::uint32_t> pixels;
    agg::rendering_buffer buffer;
    Pixfmt format;
    Basis basis;
    Primitive primitive;

    AggBild(std::int32_t width, std::int32_t height)
        : pixels(std::size_t(width) * std::size_t(height))
        , buffer(reinterpret_cast<agg::int8u*>(pixels.data()), unsigned(width), unsigned(height), width * 4)
        , format(buffer)
        , basis(format)
        , primitive(basis)
    {
        basis.clear(weiss);
        primitive.line_color(blau);
    }

    // AGG takes line ends in 1/256 pixel and rounds down: a pixel's centre is 128 further on.
    void linie(Point from, Point to) { primitive.line(from.x * 256 + 128, from.y * 256 + 128, to.x * 256 + 128, to.y * 256 + 128); }

    static inline agg::rgba8 const weiss { 255, 255, 255 };
    static inline agg::rgba8 const blau { 0, 0, 255 };
    static inline agg::rgba8 const rot { 255, 0, 0 };
};

// ---- lines

void linien_zarn(benchmark::State& state, std::vector<Linie> const& lines, std::int32_t size)
{
    platform::Bitmap bitmap;
    bitmap.set_size(size, size);
    auto& canvas = bitmap.canvas();
    canvas.set_pen_color(platform::colors::Blue);
    for (auto _ : state) {
        for (Linie const& line : lines) {
            canvas.move_to(line.from);
            canvas.line_to(line.to);
        }
        benchmark::DoNotOptimize(bitmap.bits());
        benchmark::ClobberMemory();
    }
    zaehle(state, std::int64_t(lines.size()), sichtbare_pixel(lines, size, size));
}

void linien_qpainter(benchmark::State& state, std::vector<Linie> const& lines, std::int32_t size)
{
    QtBild bild(size, size);
    std::vector<QLine> qlines;
    for (Linie const& line : lines)
        qlines.emplace_back(qt_punkt(line.from), qt_punkt(line.to));
    for (auto _ : state) {
        for (QLine const& line : qlines)
            bild.painter.drawLine(line);
        benchmark::DoNotOptimize(bild.image.constBits());
        benchmark::ClobberMemory();
    }
    zaehle(state, std::int64_t(lines.size()), sichtbare_pixel(lines, size, size));
}

void linien_agg(benchmark::State& state, std::vector<Linie> const& lines, std::int32_t size)
{
    AggBild bild(size, size);
    for (auto _ : state) {
        for (Linie const& line : lines)
            bild.linie(line.from, line.to);
        benchmark::DoNotOptimize(bild.pixels.data());
        benchmark::ClobberMemory();
    }
    zaehle(state, std::int64_t(lines.size()), sichtbare_pixel(lines, size, size));
}

void registriere_linien(std::string const& name, std::vector<Linie> const& lines)
{
    benchmark::RegisterBenchmark((name + "/zarn").c_str(), linien_zarn, lines, linienfeld)
        ->Unit(benchmark::kMicrosecond)
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark((name + "/qpainter").c_str(), linien_qpainter, lines, linienfeld)
        ->Unit(benchmark::kMicrosecond)
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark((name + "/agg").c_str(), linien_agg, lines, linienfeld)
        ->Unit(benchmark::kMicrosecond)
        ->MeasureProcessCPUTime();
}

// ---- the circle and the cleared bitmap

void kreis_zarn(benchmark::State& state)
{
    platform::Bitmap bitmap;
    bitmap.set_size(bild_breite, bild_hoehe);
    auto& canvas = bitmap.canvas();
    canvas.set_pen_color(platform::colors::Red);
    canvas.set_brush_color(platform::colors::White);
    platform::Rect const box = zarn::kreis_box(bild_breite, bild_hoehe, bild_radius);
    for (auto _ : state) {
        canvas.ellipse(box);
        benchmark::DoNotOptimize(bitmap.bits());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, kreis_pixel());
}

void kreis_qpainter(benchmark::State& state)
{
    QtBild bild(bild_breite, bild_hoehe);
    bild.painter.setPen(kosmetischer_stift(Qt::red));
    QRect const box = qt_kasten(zarn::kreis_box(bild_breite, bild_hoehe, bild_radius));
    for (auto _ : state) {
        bild.painter.drawEllipse(box);
        benchmark::DoNotOptimize(bild.image.constBits());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, kreis_pixel());
}

// AGG's outline of the circle about the box's centre, the inside left as it is.
void kreis_agg(benchmark::State& state)
{
    AggBild bild(bild_breite, bild_hoehe);
    bild.primitive.line_color(AggBild::rot);
    platform::Rect const box = zarn::kreis_box(bild_breite, bild_hoehe, bild_radius);
    for (auto _ : state) {
        bild.primitive.ellipse(
            (box.left + box.right) / 2, (box.top + box.bottom) / 2, (box.right - box.left) / 2, (box.bottom - box.top) / 2);
        benchmark::DoNotOptimize(bild.pixels.data());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, kreis_pixel());
}

void clearscreen_zarn(benchmark::State& state)
{
    igel::tigel turtle;
    turtle.set_size(bild_breite, bild_hoehe);
    for (auto _ : state) {
        turtle.clearscreen();
        benchmark::DoNotOptimize(turtle.bits());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, std::int64_t(bild_breite) * bild_hoehe);
}

void clearscreen_qpainter(benchmark::State& state)
{
    QtBild bild(bild_breite, bild_hoehe);
    QRect const all(0, 0, bild_breite, bild_hoehe);
    for (auto _ : state) {
        bild.painter.fillRect(all, Qt::white);
        benchmark::DoNotOptimize(bild.image.constBits());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, std::int64_t(bild_breite) * bild_hoehe);
}

void clearscreen_agg(benchmark::State& state)
{
    AggBild bild(bild_breite, bild_hoehe);
    for (auto _ : state) {
        bild.basis.clear(AggBild::weiss);
        benchmark::DoNotOptimize(bild.pixels.data());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, std::int64_t(bild_breite) * bild_hoehe);
}

// ---- the window's picture

// bild_pixel walks every line of the picture; for a million corners that takes seconds, so
// each N is counted once.
std::int64_t bild_pixel_gemerkt(std::int32_t ecken)
{
    static std::mutex mutex;
    static std::map<std::int32_t, std::int64_t> counted;
    std::lock_guard const lock(mutex);
    auto const found = counted.find(ecken);
    if (found != counted.end())
        return found->second;
    return counted[ecken] = bild_pixel(ecken);
}

void bild_zarn(benchmark::State& state, std::int32_t ecken)
{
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
    QRect const all(0, 0, bild_breite, bild_hoehe);
    QRect const box = qt_kasten(zarn::kreis_box(bild_breite, bild_hoehe, bild_radius));
    QPen const red = kosmetischer_stift(Qt::red);
    QPen const blue = kosmetischer_stift(Qt::blue);
    Point const centre = mitte(bild_breite, bild_hoehe);
    QPoint const m = qt_punkt(centre);
    for (auto _ : state) {
        bild.painter.fillRect(all, Qt::white);
        bild.painter.setPen(red);
        bild.painter.drawEllipse(box);
        bild.painter.setPen(blue);
        QPoint corner = qt_punkt(n_eck_ecke(0, ecken, bild_radius, centre));
        for (std::int32_t k = 0; k < ecken; ++k) {
            QPoint const next = qt_punkt(n_eck_ecke(k + 1, ecken, bild_radius, centre));
            bild.painter.drawLine(m, corner);
            bild.painter.drawLine(corner, next);
            bild.painter.drawLine(next, m);
            corner = next;
        }
        benchmark::DoNotOptimize(bild.image.constBits());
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
    platform::Rect const box = zarn::kreis_box(bild_breite, bild_hoehe, bild_radius);
    Point const centre = mitte(bild_breite, bild_hoehe);
    for (auto _ : state) {
        bild.basis.clear(AggBild::weiss);
        bild.primitive.line_color(AggBild::rot);
        bild.primitive.ellipse(
            (box.left + box.right) / 2, (box.top + box.bottom) / 2, (box.right - box.left) / 2, (box.bottom - box.top) / 2);
        bild.primitive.line_color(AggBild::blau);
        Point corner = n_eck_ecke(0, ecken, bild_radius, centre);
        for (std::int32_t k = 0; k < ecken; ++k) {
            Point const next = n_eck_ecke(k + 1, ecken, bild_radius, centre);
            bild.linie(centre, corner);
            bild.linie(corner, next);
            corner = next;
        }
        benchmark::DoNotOptimize(bild.pixels.data());
        benchmark::ClobberMemory();
    }
    zaehle(state, 1, bild_pixel_gemerkt(ecken));
}

void image_ausgabe(benchmark::State& state)
{
    igel::tigel turtle;
    turtle.set_size(bild_breite, bild_hoehe);
    zarn::zeichne_bild(turtle, bild_radius, 12);
    for (auto _ : state) {
        QImage image = als_qimage(turtle);
        benchmark::DoNotOptimize(image.constBits());
    }
    zaehle(state, 1, std::int64_t(bild_breite) * bild_hoehe);
}

// ---- the turtle without drawing

constexpr int turtle_paare = 1'000'000;

void turtle_rechnen(benchmark::State& state)
{
    igel::tigel turtle;
    turtle.set_size(bild_breite, bild_hoehe);
    turtle.sh();
    for (auto _ : state) {
        for (int i = 0; i < turtle_paare; ++i) {
            turtle.vw(1.5);
            turtle.re(0.7);
        }
        benchmark::DoNotOptimize(turtle.pos);
    }
    zaehle(state, turtle_paare, 0);
}

}

void registriere_benchmarks()
{
    for (int octant = 0; octant < 8; ++octant)
        registriere_linien("line/short/octant:" + std::to_string(octant), oktant_linien(octant, 10, 256, linienfeld));
    for (int octant = 0; octant < 8; ++octant)
        registriere_linien("line/long/octant:" + std::to_string(octant), oktant_linien(octant, 300, 32, linienfeld));
    registriere_linien("line/across", quer_linien(16, linienfeld, linienfeld));
    registriere_linien("line/far", ferne_linien(16, 1'000'000'000, linienfeld, linienfeld));

    benchmark::RegisterBenchmark("ellipse/circle150/zarn", kreis_zarn)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("ellipse/circle150/qpainter", kreis_qpainter)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("clearscreen/zarn", clearscreen_zarn)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("clearscreen/qpainter", clearscreen_qpainter)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("ellipse/circle150/agg", kreis_agg)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("clearscreen/agg", clearscreen_agg)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

    for (std::int32_t ecken : { 3, 100, 10'000, 100'000, 1'000'000 }) {
        std::string const name = "picture/N:" + std::to_string(ecken);
        benchmark::RegisterBenchmark((name + "/zarn").c_str(), bild_zarn, ecken)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark((name + "/qpainter").c_str(), bild_qpainter, ecken)
            ->Unit(benchmark::kMicrosecond)
            ->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark((name + "/agg").c_str(), bild_agg, ecken)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    }

    benchmark::RegisterBenchmark("image/als_qimage", image_ausgabe)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("turtle/vw_re_pen_up", turtle_rechnen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

}
