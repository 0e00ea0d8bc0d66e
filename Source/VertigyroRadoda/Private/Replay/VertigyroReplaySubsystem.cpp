#include "Replay/VertigyroReplaySubsystem.h"

#include "Replay/VertigyroReplayFreeCamera.h"
#include "World/World.h"

#include <algorithm>

IMPLEMENT_CLASS(UVertigyroReplaySubsystem);

UVertigyroReplaySubsystem* UVertigyroReplaySubsystem::Get(const UObject* WorldContextObject)
{
    return WorldContextObject ? UWorld::GetSubsystem<UVertigyroReplaySubsystem>(WorldContextObject->GetWorld())
                              : nullptr;
}

AVertigyroReplayFreeCamera* UVertigyroReplaySubsystem::GetFreeCamera() const
{
    return FreeCamera.Get();
}

void UVertigyroReplaySubsystem::SetHudHidden(bool bHidden)
{
    if (bHidden == bHudHidden)
    {
        return;
    }
    bHudHidden = bHidden;
    NotifyChanged();
}

void UVertigyroReplaySubsystem::CycleCameraView()
{
    switch (CameraView)
    {
    case EVertigyroReplayCameraView::Chase:
        CameraView = EVertigyroReplayCameraView::Orbit;
        break;
    case EVertigyroReplayCameraView::Orbit:
        CameraView = EVertigyroReplayCameraView::Rescue;
        break;
    case EVertigyroReplayCameraView::Rescue:
        CameraView = EVertigyroReplayCameraView::Cockpit;
        break;
    case EVertigyroReplayCameraView::Cockpit:
        CameraView = EVertigyroReplayCameraView::Free;
        break;
    default:
        CameraView = EVertigyroReplayCameraView::Chase;
        break;
    }
    NotifyChanged();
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

void UVertigyroReplaySubsystem::AddMark(const std::string& Label)
{
    (void)Label;
}
