#pragma once

#include "Core/CoreTypes.h"

// Monotonic clocks for measuring intervals (never wall-clock time).
struct FPlatformTime
{
    // Seconds since an arbitrary fixed point; never goes backwards.
    static double Seconds();
    // A monotonic counter in cycles of GetSecondsPerCycle64() seconds (nanoseconds here).
    static uint64 Cycles64();
    // The low 32 bits of Cycles64 (wraps every ~4.3 s; for short intervals only).
    static uint32 Cycles() { return static_cast<uint32>(Cycles64()); }
    static double GetSecondsPerCycle64() { return 1e-9; }
    static double GetSecondsPerCycle() { return 1e-9; }
    static double ToMilliseconds64(uint64 CycleCount) { return static_cast<double>(CycleCount) * 1e-6; }
    static double ToSeconds64(uint64 CycleCount) { return static_cast<double>(CycleCount) * 1e-9; }
};
