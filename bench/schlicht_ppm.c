/* schlicht-ppm OUT.ppm: the picture of zehn_zeilen.igel as a plain C program makes it: a white
 * 305 x 297 bitmap of RGB bytes, four lines by Bresenham (each without its end pixel, as the
 * turtle draws them), written with one fwrite. The peer of igel on that script in scripts/bench,
 * which checks that both files are the same, byte for byte. */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { BREITE = 305, HOEHE = 297, KOPF = 15 };

static unsigned char datei[KOPF + BREITE * HOEHE * 3];

static void punkt(int x, int y)
{
    if (x < 0 || y < 0 || x >= BREITE || y >= HOEHE)
        return;
    unsigned char* p = datei + KOPF + (y * BREITE + x) * 3;
    p[0] = 0;
    p[1] = 0;
    p[2] = 255;
}

static void linie(int x0, int y0, int x1, int y1)
{
    int dx = abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int fehler = dx + dy;
    while (x0 != x1 || y0 != y1) {
        punkt(x0, y0);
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

int main(int argc, char** argv)
{
    if (argc != 2) {
        fputs("usage: schlicht-ppm OUT.ppm\n", stderr);
        return 2;
    }
    memcpy(datei, "P6\n305 297\n255\n", KOPF);
    memset(datei + KOPF, 255, sizeof datei - KOPF);
    /* From the centre: right 100, up 100, left 100, then 50 down to the left. */
    linie(152, 148, 252, 148);
    linie(252, 148, 252, 48);
    linie(252, 48, 152, 48);
    linie(152, 48, 117, 83);
    FILE* f = fopen(argv[1], "wb");
    if (!f || fwrite(datei, 1, sizeof datei, f) != sizeof datei || fclose(f) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
