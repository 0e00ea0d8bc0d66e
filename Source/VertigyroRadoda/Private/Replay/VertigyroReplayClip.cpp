/*
 * Converts between frames and seconds for a clip and estimates the memory it takes. The estimate
 * adds a fixed charge for each slot to the text and keys that tracks and events hold.
 */
#include "Replay/VertigyroReplayClip.h"

#include <algorithm>
#include <cmath>

namespace
{
// The memory estimate's figures, bytes.
constexpr int64 ClipBytes = 144;
constexpr int64 TrackSlotBytes = 96;
constexpr int64 TrackBytes = 96;
constexpr int64 KeySlotBytes = 56;
constexpr int64 EventSlotBytes = 56;
constexpr int64 EffectSpawnSlotBytes = 76;
constexpr int64 BytesPerCharacter = 2;
} // namespace

void FVertigyroReplayClip::Reset()
{
    *this = FVertigyroReplayClip();
}

float FVertigyroReplayClip::GetDuration() const
{
    // Counts intervals, not frames: 21 frames at 0.05 s last 1 s.
    return FrameCount < 2 ? 0.0f : static_cast<float>(FrameCount - 1) * FrameInterval;
}

float FVertigyroReplayClip::FrameToSeconds(float Frame) const
{
    return Frame * FrameInterval;
}

int32 FVertigyroReplayClip::FrameAtTime(float Seconds) const
{
    // Written as a negation so that an interval that is not a number is caught too, before the
    // division.
    if (!(FrameInterval > 0.0f) || FrameCount < 2)
    {
        return 0;
    }
    // At 0.05 s a frame, 0.13 s is 2.6 frames, and the floor of 3.1 gives frame 3.
    const double Nearest = std::floor(static_cast<double>(Seconds) / FrameInterval + 0.5);
    // Clamped before converting: the quotient may be far beyond int32, or not a number.
    if (!(Nearest > 0.0))
    {
        return 0;
    }
    // Times past the end give the last frame.
    return static_cast<int32>(std::min(Nearest, static_cast<double>(FrameCount - 1)));
}

int64 FVertigyroReplayClip::EstimateMemoryBytes() const
{
    int64 Bytes = EstimateArrayBytes();
    for (const FVertigyroReplayTrack& Track : Tracks)
    {
        Bytes += EstimateTrackBytes(Track);
    }
    for (const FVertigyroReplayEvent& Event : Events)
    {
        Bytes += EstimateEventBytes(Event);
    }
    return Bytes;
}

int64 FVertigyroReplayClip::EstimateArrayBytes() const
{
    // Capacity is counted, not size, because reserved room takes memory before it is filled.
    return ClipBytes + TrackSlotBytes * static_cast<int64>(Tracks.capacity()) +
           EventSlotBytes * static_cast<int64>(Events.capacity()) +
           EffectSpawnSlotBytes * static_cast<int64>(EffectSpawns.capacity());
}

int64 FVertigyroReplayClip::EstimateTrackBytes(const FVertigyroReplayTrack& Track)
{
    // Room for 100 keys and 15 label characters gives 96 + 30 + 5600 = 5726 bytes.
    return TrackBytes + BytesPerCharacter * static_cast<int64>(Track.Label.capacity()) +
           KeySlotBytes * static_cast<int64>(Track.Keys.capacity());
}

int64 FVertigyroReplayClip::EstimateEventBytes(const FVertigyroReplayEvent& Event)
{
    return BytesPerCharacter * static_cast<int64>(Event.Text.capacity());
}
