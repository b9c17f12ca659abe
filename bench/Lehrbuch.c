/*
 * Draws the whole picture into the caller's buffer of breite * hoehe pixels. lehrbuch_bild
 * overwrites the buffer with white, then draws the circle, then the spokes and edges, so a later
 * line covers what lies under it. kreis and linie both set their pixels through punkt, whose
 * bounds test clips whatever falls outside.
 */
#include "Lehrbuch.h"

#include <math.h>
#include <stdlib.h>

static void punkt(uint32_t* pixel, int breite, int hoehe, int x, int y, uint32_t farbe)
{
    if (x >= 0 && y >= 0 && x < breite && y < hoehe)
        pixel[y * breite + x] = farbe;
}

static void linie(uint32_t* pixel, int breite, int hoehe, int x0, int y0, int x1, int y1)
{
    int dx = abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int fehler = dx + dy;
    while (x0 != x1 || y0 != y1) {
        punkt(pixel, breite, hoehe, x0, y0, 0xFF0000FFu);
        /* Both tests use the value from before either step, so one pass can move diagonally. From
           (0,0) to (3,1) it sets (0,0), (1,0) and (2,1) and stops at the end without setting it. */
        int const f2 = 2 * fehler;
        if (f2 >= dy) {
            fehler += dy;
            x0 += sx;
        }
        if (f2 <= dx) {
            fehler += dx;
            y0 += sy;
        }
    }
}

static void kreis(uint32_t* pixel, int breite, int hoehe, int cx, int cy, int r)
{
    int x = r, y = 0, fehler = 1 - r;
    while (x >= y) {
        int const px[8] = { cx + x, cx + y, cx - y, cx - x, cx - x, cx - y, cx + y, cx + x };
        int const py[8] = { cy + y, cy + x, cy + x, cy + y, cy - y, cy - x, cy - x, cy - y };
        for (int i = 0; i < 8; ++i)
            punkt(pixel, breite, hoehe, px[i], py[i], 0xFFFF0000u);
        ++y;
        if (fehler < 0) {
            fehler += 2 * y + 1;
        } else {
            --x;
            fehler += 2 * (y - x) + 1;
        }
    }
}

void lehrbuch_bild(uint32_t* pixel, int breite, int hoehe, int radius, int ecken)
{
    for (int i = 0; i < breite * hoehe; ++i)
        pixel[i] = 0xFFFFFFFFu;
    int const cx = breite / 2, cy = hoehe / 2;
    kreis(pixel, breite, hoehe, cx, cy, radius);
    double const schritt = 2 * 3.14159265358979323846 / ecken;
    int x = (int)lround(cx + radius * cos(0.0)), y = (int)lround(cy + radius * sin(0.0));
    for (int k = 1; k <= ecken; ++k) {
        /* k % ecken turns the last corner's angle back into 0, so the polygon closes on the pixel
           it began with. */
        int const nx = (int)lround(cx + radius * cos(schritt * (k % ecken)));
        int const ny = (int)lround(cy + radius * sin(schritt * (k % ecken)));
        linie(pixel, breite, hoehe, cx, cy, x, y);
        linie(pixel, breite, hoehe, x, y, nx, ny);
        x = nx;
        y = ny;
    }
}
