/*
 * Declares an actor whose recorded state is a public field: a test writes Pose or calls MoveTo
 * between captures, and each capture reads what stands there then.
 */
#pragma once

#include "Replay/Hooks/VertigyroReplayRecordable.h"
#include "Replay/Hooks/VertigyroReplaySample.h"
#include "World/Actor.h"

#include <string>

// A recordable actor that shows whatever pose the test gives it, for takes recorded in tests.
class AFakeReplayRecordable : public AActor, public IVertigyroReplayRecordable
{
    DECLARE_CLASS(AFakeReplayRecordable, AActor)

public:
    AFakeReplayRecordable();

    uint8 GetReplayKind() const override;
    std::string GetReplayLabel() const override { return Label; }
    int32 GetReplayRoleId() const override { return 7; }
    void GetReplayDescription(FVertigyroReplayActorDescription& OutDescription) const override;
    void CaptureReplaySample(FVertigyroReplayNameTable& Names, FVertigyroReplaySample& OutSample) const override;
    // Applying a sample changes nothing, so Pose keeps what the test wrote.
    void ApplyReplaySample(const FVertigyroReplayNameTable&, const FVertigyroReplaySample&) override {}

    // Changes X alone; the rest of Pose stays.
    void MoveTo(float X) { Pose.Location[0] = X; }

    std::string Label = "car";
    FVertigyroReplaySample Pose;
};
