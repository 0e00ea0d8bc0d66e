#pragma once

#include "Core/CoreTypes.h"

#include <string>

struct FVertigyroReplaySample;
struct FVertigyroReplayActorDescription;
class FVertigyroReplayNameTable;

// What an actor gives the replay: samples of its pose while a take records, and the pose it
// shows when a take is reviewed.
class IVertigyroReplayRecordable
{
public:
    virtual ~IVertigyroReplayRecordable() = default;

    // An EVertigyroReplayTrackKind value.
    virtual uint8 GetReplayKind() const = 0;
    virtual std::string GetReplayLabel() const = 0;
    // -1 for none.
    virtual int32 GetReplayRoleId() const { return -1; }
    virtual void GetReplayDescription(FVertigyroReplayActorDescription& OutDescription) const { (void)OutDescription; }
    virtual void CaptureReplaySample(FVertigyroReplayNameTable& Names, FVertigyroReplaySample& OutSample) const = 0;
    virtual void ApplyReplaySample(const FVertigyroReplayNameTable& Names, const FVertigyroReplaySample& Sample) = 0;
    // From now on only applied samples drive the actor.
    virtual void BeginReplayPuppet() {}
    virtual void EndReplayPuppet() {}
};
