#pragma once

#include <ctime>
#include <functional>

#include "base/scopedoverride.h"

namespace korvo::store {

// The one source of the current calendar time (seconds since 1970, UTC) for the random
// house code, the controller clock and the start-time check.
std::time_t CurrentTime();
// A calendar time broken down in the machine's local time, as the time pickers show it.
std::tm LocalTime(std::time_t time);

// Test seam: replaces the clock while the object lives.
class ScopedClock : public base::ScopedOverride<std::function<std::time_t()>> {
public:
    explicit ScopedClock(std::function<std::time_t()> clock);
};

}  // namespace korvo::store
