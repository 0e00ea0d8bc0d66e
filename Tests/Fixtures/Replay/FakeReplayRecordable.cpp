/*
 * Hands the test's pose to whoever captures it, with Label interned into the caller's name table
 * at that moment, so the sample's name index belongs to that table.
 */
#include "Fixtures/Replay/FakeReplayRecordable.h"

#include "Replay/Hooks/VertigyroReplayNameTable.h"
#include "Replay/VertigyroReplayTrack.h"
#include "World/Components/SceneComponent.h"

IMPLEMENT_CLASS(AFakeReplayRecordable);

AFakeReplayRecordable::AFakeReplayRecordable()
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
}

uint8 AFakeReplayRecordable::GetReplayKind() const
{
    return static_cast<uint8>(EVertigyroReplayTrackKind::Vehicle);
}

void AFakeReplayRecordable::GetReplayDescription(FVertigyroReplayActorDescription& OutDescription) const
{
    OutDescription.MeshTableName = "CAR1";
}

void AFakeReplayRecordable::CaptureReplaySample(FVertigyroReplayNameTable& Names,
                                                FVertigyroReplaySample& OutSample) const
{
    OutSample = Pose;
    // Set after the copy, which would otherwise leave the index that stands in Pose.
    OutSample.NameIndex = Names.Intern(Label);
}
