/*
 * Gives the current time from the real clock unless a ScopedClock has put a replacement into the
 * shared Source slot.
 */
#include "store/clock.h"

#include <utility>

namespace korvo::store {
namespace {

std::function<std::time_t()>& Source() {
    static std::function<std::time_t()> source;
    return source;
}

}  // namespace

std::time_t CurrentTime() {
    const auto& source = Source();
    return source ? source() : std::time(nullptr);
}

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    // localtime_r writes into the caller's struct rather than a shared one.
    localtime_r(&time, &local);
    return local;
}

ScopedClock::ScopedClock(std::function<std::time_t()> clock)
    : ScopedOverride(Source(), std::move(clock)) {}

}  // namespace korvo::store
