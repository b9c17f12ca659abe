#pragma once

#include <cstdint>
#include <vector>

namespace platform::ellipse_walk {

// One row of the lower right quarter of an ellipse's outline: the columns first..last of row
// h/2 + q of a w x h box, relative to the box's corner.
struct QuarterRow {
    std::int64_t q = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
    friend constexpr bool operator==(QuarterRow const&, QuarterRow const&) = default;
};

// The whole lower right quarter of the outline of a w x h box (w, h >= 3), row by row, as
// Canvas::ellipse draws it. With shortcuts false the walk goes step by step, without the
// jumps over long straight runs; the rows must be the same either way.
std::vector<QuarterRow> quarter_rows(std::int64_t w, std::int64_t h, bool shortcuts);

}
