#pragma once

/* The window's picture as a textbook C program draws it, the peer of our picture in the
 * benchmarks: the bitmap cleared pixel by pixel, the circle by the midpoint algorithm, and per
 * corner the spoke out and the edge to the next corner by Bresenham, the corners computed with
 * cos and sin in double and rounded to the nearest pixel. 0xFFRRGGBB pixels, rows of `breite` pixels. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void lehrbuch_bild(uint32_t* pixel, int breite, int hoehe, int radius, int ecken);

#ifdef __cplusplus
}
#endif
