// Recording a take: the frames captured from the live actors and the reports of the hooks.
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "Replay/VertigyroReplaySubsystem.h"

void UVertigyroReplaySubsystem::StartRecording() {}

void UVertigyroReplaySubsystem::StopRecording() {}

void UVertigyroReplaySubsystem::CaptureFrame() {}

void UVertigyroReplaySubsystem::TickRecording(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void UVertigyroReplaySubsystem::ReleaseRecording()
{
    if (State != EVertigyroReplayState::Recording)
    {
        return;
    }
    GVertigyroReplayRecording = false;
    GVertigyroReplayRecordOpcodes = false;
    SetReplayEventHook(nullptr);
    SetReplayEffectSpawnHook(nullptr);
}
