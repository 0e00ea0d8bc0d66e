#pragma once

#include "Core/CoreTypes.h"
#include "Replay/Hooks/VertigyroReplaySample.h"

#include <string>
#include <vector>

// What a recorded actor is.
enum class EVertigyroReplayTrackKind : uint8
{
    Actor = 0,
    Person = 1,
    Vehicle = 2,
    Helicopter = 3,
    Player = 4,
};

// The display name of a kind; values outside the enum read "Actor".
const char* GetReplayTrackKindName(uint8 Kind);

struct FVertigyroReplayKey
{
    int32 Frame = 0;
    FVertigyroReplaySample Sample;
};

// One recorded actor: its description and its poses, a key per change.
struct FVertigyroReplayTrack
{
    // The track's index when it was created, plus 1; never renumbered.
    int32 Id = 0;
    uint8 Kind = static_cast<uint8>(EVertigyroReplayTrackKind::Actor);
    std::string Label;
    // -1 for none.
    int32 RoleId = -1;
    FVertigyroReplayActorDescription Description;
    int32 FirstFrame = 0;
    int32 LastFrame = 0;
    // Ascending frames.
    std::vector<FVertigyroReplayKey> Keys;

    // The pose at a fractional frame, interpolated between the keys around it (angles the short
    // way round, not wrapped back into a range; index fields from the earlier key). False, with
    // OutSample untouched, without keys or outside FirstFrame .. LastFrame + 1.
    bool SampleAt(float Frame, FVertigyroReplaySample& OutSample) const;
};
