#include "Core/Time/PlatformTime.h"

#include <chrono>

namespace
{
// Seconds() counts from the first call so the double keeps nanosecond resolution for years.
const std::chrono::steady_clock::time_point GClockOrigin = std::chrono::steady_clock::now();
} // namespace

double FPlatformTime::Seconds()
{
    const std::chrono::duration<double> Elapsed = std::chrono::steady_clock::now() - GClockOrigin;
    return Elapsed.count();
}

uint64 FPlatformTime::Cycles64()
{
    const auto Now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64>(std::chrono::duration_cast<std::chrono::nanoseconds>(Now).count());
}
