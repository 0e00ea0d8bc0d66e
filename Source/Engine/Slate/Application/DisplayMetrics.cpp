/*
 * Fills monitor lists through one replaceable platform callback.
 */
#include "Slate/Application/DisplayMetrics.h"

namespace
{
FDisplayMetrics::FSource& PlatformSource()
{
    static FDisplayMetrics::FSource Source;
    return Source;
}
} // namespace

void FDisplayMetrics::RebuildDisplayMetrics(FDisplayMetrics& OutMetrics)
{
    // Cleared first, so an absent source leaves no monitors from an earlier call.
    OutMetrics.MonitorInfo.clear();
    if (PlatformSource())
    {
        PlatformSource()(OutMetrics);
    }
}

void FDisplayMetrics::SetPlatformSource(FSource Source)
{
    PlatformSource() = std::move(Source);
}
