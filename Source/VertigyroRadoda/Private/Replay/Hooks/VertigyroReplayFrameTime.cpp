/*
 * Supplies the time step for effects: the caller's own in normal play, or measured clock time
 * during review. The measurement is cached by engine frame number, and leaving review clears the
 * cache.
 */
#include "Replay/Hooks/VertigyroReplayFrameTime.h"

#include "Core/Time/PlatformTime.h"
#include "World/Engine.h"

#include <algorithm>

namespace
{
constexpr double MaxReviewStepSeconds = 0.1;

bool GReviewRealTime = false;

struct FReviewFrameCache
{
    bool bMeasured = false;
    uint64 Frame = 0;
    double LastSeconds = 0.0;
    float LastResult = 0.0f;
};
FReviewFrameCache GFrameCache;
} // namespace

void SetReplayReviewRealTime(bool bEnabled)
{
    GReviewRealTime = bEnabled;
    if (!bEnabled)
    {
        // Otherwise the next review would start with the time spent outside review as its first
        // step.
        GFrameCache = FReviewFrameCache();
    }
}

bool IsReplayReviewRealTime()
{
    return GReviewRealTime;
}

float GetReplayFrameDeltaSeconds(float DeltaSeconds)
{
    if (!GReviewRealTime)
    {
        return DeltaSeconds;
    }
    const uint64 Frame = GEngine ? GEngine->GetFrameCount() : 0;
    // A second measurement in the same frame would give later callers almost no time.
    if (GFrameCache.bMeasured && GFrameCache.Frame == Frame)
    {
        return GFrameCache.LastResult;
    }
    const double Now = FPlatformTime::Seconds();
    // A 0.4 s hitch advances effects by 0.1 s only.
    GFrameCache.LastResult =
        GFrameCache.bMeasured ? static_cast<float>(std::clamp(Now - GFrameCache.LastSeconds, 0.0, MaxReviewStepSeconds))
                              : 0.0f;
    GFrameCache.bMeasured = true;
    GFrameCache.Frame = Frame;
    GFrameCache.LastSeconds = Now;
    return GFrameCache.LastResult;
}
