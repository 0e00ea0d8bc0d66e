// Reviewing a take in the frozen city: puppets, the playhead and the transport.
#include "Replay/VertigyroReplaySubsystem.h"

#include <algorithm>

void UVertigyroReplaySubsystem::Review() {}

void UVertigyroReplaySubsystem::StartReview() {}

void UVertigyroReplaySubsystem::StopReview() {}

void UVertigyroReplaySubsystem::ExitReview() {}

void UVertigyroReplaySubsystem::ApplyPlayhead() {}

void UVertigyroReplaySubsystem::TickPlayback(float RealSeconds)
{
    (void)RealSeconds;
}

void UVertigyroReplaySubsystem::SetPlaybackSpeed(float Speed)
{
    (void)Speed;
}

void UVertigyroReplaySubsystem::TogglePlayback()
{
    if (bPlaying)
    {
        bPlaying = false;
    }
    else if (State == EVertigyroReplayState::Reviewing)
    {
        bPlaying = true;
    }
    NotifyChanged();
}

void UVertigyroReplaySubsystem::Pause()
{
    if (bPlaying)
    {
        bPlaying = false;
        NotifyChanged();
    }
}

void UVertigyroReplaySubsystem::SeekTo(float Seconds)
{
    if (State != EVertigyroReplayState::Reviewing)
    {
        return;
    }
    // NaN lands on the start as well.
    PlayheadSeconds = std::max(0.0f, Seconds);
    NotifyChanged();
}

void UVertigyroReplaySubsystem::GoToStart()
{
    if (State != EVertigyroReplayState::Reviewing)
    {
        return;
    }
    PlayheadSeconds = 0.0f;
    NotifyChanged();
}
