#pragma once

#include <cstdint>
#include <functional>

namespace igel {

// Told how far long work has come: done of total steps. Returns false to stop the work.
// Called every few steps only, so it may look at the clock.
using Fortschritt = std::function<bool(std::int64_t done, std::int64_t total)>;

}
