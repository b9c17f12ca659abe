#pragma once

namespace bench {

// Registers every case twice where QPainter can draw it too: "<case>/zarn" with our canvas or
// turtle and "<case>/qpainter" on a QImage of the same size (RGB32, aliased, 1-pixel cosmetic
// pen, solid brush). Each row reports ns/item and, where pixels are drawn, px/s and ns/px.
void registriere_benchmarks();

}
