#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegates/MulticastDelegate.h"
#include "Object/WeakObjectPtr.h"
#include "Replay/Hooks/VertigyroReplayView.h"
#include "World/WorldSubsystem.h"

#include <string>

class AVertigyroReplayFreeCamera;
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
// state that the pawn and the controller ask about and the controller's transport calls, which
// change only that state; recording, the take and review come with their own parts.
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

    // Every operation that changes what the panel shows ends with it.
    TMulticastDelegate<void()> OnChanged;
    void NotifyChanged() { OnChanged.Broadcast(); }

    bool IsHudHidden() const { return bHudHidden; }
    void SetHudHidden(bool bHidden);
    // Chase, Orbit, Rescue, Cockpit, Free, then Chase again.
    void CycleCameraView();

    // Section: transport (only while reviewing)
    bool IsPlaying() const { return bPlaying; }
    float GetPlayhead() const { return PlayheadSeconds; }
    void TogglePlayback();
    void Pause();
    // Never before the start; the end of the take bounds it once there is a take.
    void SeekTo(float Seconds);
    void GoToStart();
    // A named mark in the take at the playhead; nothing until the take records events.
    void AddMark(const std::string& Label);

    // The free review camera, while there is one.
    AVertigyroReplayFreeCamera* GetFreeCamera() const;

    EVertigyroReplayState State = EVertigyroReplayState::Idle;
    bool bPanelOpen = false;
    EVertigyroReplayCameraView CameraView = EVertigyroReplayCameraView::Chase;
    bool bHudHidden = false;
    bool bPlaying = false;
    float PlayheadSeconds = 0.0f;
    TWeakObjectPtr<AVertigyroReplayFreeCamera> FreeCamera;
};
