#pragma once

#include "Core/CoreTypes.h"
#include "Replay/Hooks/VertigyroReplayView.h"
#include "World/WorldSubsystem.h"

class UObject;

enum class EVertigyroReplayState : uint8
{
    Idle = 0,
    Recording = 1,
    Reviewing = 2,
};

enum class EVertigyroReplayCameraView : uint8
{
    Chase = 0,
    Orbit = 1,
    Rescue = 2,
    Cockpit = 3,
    Free = 4,
};

// The replay of the world's city: its take, its review and the panel's state. For now it holds the
// state that the pawn and the controller ask about; recording and review come with their own parts.
class UVertigyroReplaySubsystem : public UTickableWorldSubsystem, public IVertigyroReplayView
{
    DECLARE_CLASS(UVertigyroReplaySubsystem, UTickableWorldSubsystem)

    // The subsystem of the object's world; null without object, world or subsystem.
    static UVertigyroReplaySubsystem* Get(const UObject* WorldContextObject);

    EVertigyroReplayState GetState() const { return State; }
    bool IsPanelOpen() const override { return bPanelOpen; }
    bool IsFreeCameraActive() const override
    {
        return (bPanelOpen || State != EVertigyroReplayState::Idle) && CameraView == EVertigyroReplayCameraView::Free;
    }
    bool IsTickable() const override { return bPanelOpen || State != EVertigyroReplayState::Idle; }

    EVertigyroReplayState State = EVertigyroReplayState::Idle;
    bool bPanelOpen = false;
    EVertigyroReplayCameraView CameraView = EVertigyroReplayCameraView::Chase;
};
