#include "Replay/VertigyroReplayTrack.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr std::array<const char*, 5> TrackKindNames = {"Actor", "Person", "Vehicle", "Helicopter", "Player"};
static_assert(TrackKindNames.size() == static_cast<std::size_t>(EVertigyroReplayTrackKind::Player) + 1);

// In double, so keys far apart (a damaged clip may hold any finite float) still give a finite pose.
float Lerp(float From, float To, float Alpha)
{
    return static_cast<float>(From + static_cast<double>(Alpha) * (static_cast<double>(To) - From));
}

// Along the shorter way round; the result may leave -180 .. 180, which a rotation does not mind.
float LerpAngleDegrees(float From, float To, float Alpha)
{
    double Delta = static_cast<double>(To) - From;
    // Brings a huge difference near the range first, where stepping by 360 would never end.
    if (std::fabs(Delta) > 360.0)
    {
        Delta = std::fmod(Delta, 360.0);
    }
    while (Delta > 180.0)
    {
        Delta -= 360.0;
    }
    while (Delta < -180.0)
    {
        Delta += 360.0;
    }
    return static_cast<float>(From + static_cast<double>(Alpha) * Delta);
}

void LerpAngles(const float (&From)[3], const float (&To)[3], float Alpha, float (&Out)[3])
{
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        Out[Axis] = LerpAngleDegrees(From[Axis], To[Axis], Alpha);
    }
}

// The floats of Next with the index fields of Previous.
FVertigyroReplaySample TakeFloats(const FVertigyroReplaySample& Previous, const FVertigyroReplaySample& Next)
{
    FVertigyroReplaySample Result = Next;
    Result.NameIndex = Previous.NameIndex;
    Result.SubIndex = Previous.SubIndex;
    Result.Flags = Previous.Flags;
    Result.Extra = Previous.Extra;
    return Result;
}

FVertigyroReplaySample Interpolate(const FVertigyroReplaySample& Previous, const FVertigyroReplaySample& Next,
                                   float Alpha)
{
    FVertigyroReplaySample Result = Previous;
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        Result.Location[Axis] = Lerp(Previous.Location[Axis], Next.Location[Axis], Alpha);
    }
    LerpAngles(Previous.Rotation, Next.Rotation, Alpha, Result.Rotation);
    LerpAngles(Previous.VisualRotation, Next.VisualRotation, Alpha, Result.VisualRotation);
    Result.AuxAngleA = LerpAngleDegrees(Previous.AuxAngleA, Next.AuxAngleA, Alpha);
    Result.AuxAngleB = LerpAngleDegrees(Previous.AuxAngleB, Next.AuxAngleB, Alpha);
    return Result;
}
} // namespace

const char* GetReplayTrackKindName(uint8 Kind)
{
    return Kind < TrackKindNames.size() ? TrackKindNames[Kind] : TrackKindNames[0];
}

bool FVertigyroReplayTrack::SampleAt(float Frame, FVertigyroReplaySample& OutSample) const
{
    // Frames compare in double, where every int32 is exact; written to fail on NaN as well.
    const double At = Frame;
    if (Keys.empty() || !(At >= FirstFrame) || !(At <= static_cast<double>(LastFrame) + 1.0))
    {
        return false;
    }
    const auto Next = std::upper_bound(Keys.begin(), Keys.end(), At,
                                       [](double Value, const FVertigyroReplayKey& Key) { return Value < Key.Frame; });
    if (Next == Keys.begin())
    {
        OutSample = Keys.front().Sample;
        return true;
    }
    if (Next == Keys.end())
    {
        OutSample = Keys.back().Sample;
        return true;
    }
    const FVertigyroReplayKey& Previous = *(Next - 1);
    // Keys may lie the whole int32 range apart.
    const double Span = static_cast<double>(Next->Frame) - Previous.Frame;
    const float Alpha = Span != 0.0 ? static_cast<float>(std::clamp((At - Previous.Frame) / Span, 0.0, 1.0)) : 0.0f;
    if (Alpha == 0.0f)
    {
        OutSample = Previous.Sample;
    }
    else if (Alpha == 1.0f)
    {
        OutSample = TakeFloats(Previous.Sample, Next->Sample);
    }
    else
    {
        OutSample = Interpolate(Previous.Sample, Next->Sample, Alpha);
    }
    return true;
}
