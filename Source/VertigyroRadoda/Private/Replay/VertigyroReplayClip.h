#pragma once

#include "Core/CoreTypes.h"
#include "Core/Time/DateTime.h"
#include "Replay/Hooks/VertigyroReplayEffectSpawn.h"
#include "Replay/VertigyroReplayEvent.h"
#include "Replay/VertigyroReplayTrack.h"

#include <string>
#include <vector>

// A take, or a clip loaded from disk: every track, event and effect spawn, stamped with frames of
// a fixed interval (frame n lies n * FrameInterval seconds after the first sample).
struct FVertigyroReplayClip
{
    static constexpr float DefaultFrameIntervalSeconds = 0.05f;
    // Ids of effect components a clip can refer to, ComponentIndex being a byte.
    static constexpr int32 MaxEffectComponents = 255;

    std::string Name;
    std::string CityKey;
    std::string CityLabel;
    // When recording started, UTC.
    FDateTime RecordedAt;
    float FrameInterval = DefaultFrameIntervalSeconds;
    int32 FrameCount = 0;
    // The strings samples refer to by NameIndex.
    std::vector<std::string> NameTable;
    // The stable ids of the effect components that spawns refer to by ComponentIndex.
    std::vector<std::string> EffectComponentIds;
    std::vector<FVertigyroReplayTrack> Tracks;
    // Ascending frames.
    std::vector<FVertigyroReplayEvent> Events;
    // In recording order, so ascending frames.
    std::vector<FVertigyroReplayEffectSpawn> EffectSpawns;

    void Reset();
    // From the first frame to the last; 0 below two frames.
    float GetDuration() const;
    float FrameToSeconds(float Frame) const;
    // The nearest frame, halves up, within 0 .. FrameCount - 1.
    int32 FrameAtTime(float Seconds) const;
    // The figure the memory budget is held against, from what the arrays have room for; the
    // description strings and the name and effect-id tables are left out. It is the sum of the
    // three parts below, which a recorder can add up as the take grows.
    int64 EstimateMemoryBytes() const;
    // The clip and the room of its three arrays, without what each track and event holds.
    int64 EstimateArrayBytes() const;
    static int64 EstimateTrackBytes(const FVertigyroReplayTrack& Track);
    static int64 EstimateEventBytes(const FVertigyroReplayEvent& Event);
};
