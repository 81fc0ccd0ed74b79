#pragma once

#include <QtGlobal>

#include <time.h>

// The capture path's clock: milliseconds of CLOCK_BOOTTIME. It never jumps with
// wall-clock changes and, unlike CLOCK_MONOTONIC (QElapsedTimer), keeps counting
// while the computer is suspended, so a sleep shows as a jump between two ticks.
namespace CaptureClock {

inline qint64 nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace CaptureClock
