// The craft's own sounds: engine loop, rotor start and stop, and the loops of cannon, gun and winch.
#include "Audio/VertigyroAudioSubsystem.h"
#include "Audio/VertigyroSoundSlot.h"
#include "Core/Files/Paths.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "World/GameFramework/Camera/CameraComponent.h"

namespace
{
// These numbers pick mixer slots that the whole program shares through the audio subsystem, so a
// slot reused elsewhere would cut off or retune the craft's sound.
constexpr int32 EngineLoopSlot = 0;
constexpr int32 RotorStopSlot = 2;
constexpr int32 RotorStartSlot = 3;
constexpr int32 MachineGunSlot = 5;
constexpr int32 WinchSlot = 21;
constexpr int32 WaterCannonSlot = 31;
constexpr float EngineLoopPeriodSeconds = 0.35f;
// Kept in 16.16 to compare directly with the raw RotorSpeed, while the native speed below is in
// whole units and is used only after the shift by 16.
constexpr int32 EngineLoopMinRotorSpeed = 30 * FixedOne;
// The rotor speed at which the loop plays at its own pitch and volume.
constexpr int32 EngineLoopNativeRotorSpeed = 360;
constexpr int32 EngineLoopHzPerRotorUnit = 60;
// The integer division rounds toward zero, so offsets from -3 to 3 leave the volume at its native
// level.
constexpr int32 EngineLoopRotorUnitsPerVolumeStep = 4;
constexpr int32 WinchRaiseOffsetHz = 160;

// Keeps a loop going at the craft while bOn holds, and stops it otherwise.
void HoldLoopAt(UVertigyroAudioSubsystem& Audio, int32 Slot, bool bOn, const FVector& Location)
{
    if (!bOn)
    {
        Audio.StopSlot(Slot);
    }
    else if (Audio.IsSlotPlaying(Slot))
    {
        Audio.SetSlotLocation(Slot, Location);
    }
    else
    {
        Audio.PlaySlotAtLocation(Slot, Location, VertigyroSoundFlagLoop);
    }
}
} // namespace

// The tool and winch loops are settled on each call, the engine loop only once per 0.35 s. The
// timer's early return must therefore stay below them, or a released gun would keep sounding until
// the next engine update.
void AVertigyroHelicopterPawn::UpdateEngineSound(float DeltaSeconds)
{
    UVertigyroAudioSubsystem* Audio = UVertigyroAudioSubsystem::Get(this);
    if (!Audio || !IsLocallyControlled())
    {
        return;
    }
    if (CameraComponent)
    {
        Audio->SetListener(CameraComponent->GetComponentLocation(), CameraComponent->GetComponentRotation());
    }
    if (bIsLanded)
    {
        if (LastCollective > 0)
        {
            Audio->StopSlot(RotorStopSlot);
            Audio->PlaySlot(RotorStartSlot, 0);
        }
        else if (Audio->IsSlotPlaying(RotorStartSlot))
        {
            // The playing start sound is the only sign that a start was under way. Stopping it
            // ends the condition that led here, so the stop sound is not triggered again on the
            // next frame.
            Audio->PlaySlot(RotorStopSlot, 0);
            Audio->StopSlot(RotorStartSlot);
        }
    }

    const FVector Location = GetActorLocation();
    const EVertigyroHelicopterTool Active = GetActiveTool();
    HoldLoopAt(*Audio, WaterCannonSlot, IsWaterCannonFiring() && IsWaterCannonFitted() && BucketWaterPounds > 0,
               Location);
    HoldLoopAt(*Audio, MachineGunSlot,
               bPrimaryToolHeld && Active == EVertigyroHelicopterTool::VuvedeMachineGun && IsVuvedeHelicopter(),
               Location);

    const int32 Winch = GetWinchMotion();
    if (Winch == 0)
    {
        Audio->StopSlot(WinchSlot);
    }
    else
    {
        if (!Audio->IsSlotPlaying(WinchSlot))
        {
            Audio->PlaySlotAtLocation(WinchSlot, Location, VertigyroSoundFlagLoop);
        }
        // Set on every frame, not just at the start, because the winch can reverse without passing
        // through rest and the running loop must then change pitch.
        Audio->SetSlotFrequencyOffset(WinchSlot, Winch > 0 ? WinchRaiseOffsetHz : 0);
    }

    EngineSoundTimer += DeltaSeconds;
    if (EngineSoundTimer < EngineLoopPeriodSeconds)
    {
        return;
    }
    EngineSoundTimer = 0.0f;
    if (FlightState.RotorSpeed < EngineLoopMinRotorSpeed)
    {
        Audio->StopSlot(EngineLoopSlot);
        return;
    }
    if (!Audio->IsSlotPlaying(EngineLoopSlot))
    {
        // A dry tank lets a spinning rotor wind down but never starts the engine again.
        if (FlightState.Fuel < 1)
        {
            return;
        }
        const FVertigyroHelicopterDefinition* Definition = GetCurrentHelicopterDefinition();
        // The slot is reassigned only while the loop is silent, so a new helicopter type is heard
        // from the next start of the loop.
        if (Definition && !Definition->EngineLoopSound.empty() && Definition->EngineLoopSound != EngineLoopSoundName)
        {
            // The registry names the file; the audio adds the extension itself.
            Audio->AssignSoundToSlot(EngineLoopSlot, FPaths::GetBaseFilename(Definition->EngineLoopSound), false);
            EngineLoopSoundName = Definition->EngineLoopSound;
        }
        Audio->PlaySlot(EngineLoopSlot, VertigyroSoundFlagLoop);
    }
    // The shift drops the 16.16 fraction. A rotor at 400 gives an offset of 40, which is +2400 Hz
    // and +10 volume steps; at 300 it gives -60, which is -3600 Hz and -15 steps.
    const int32 RotorOffset = (FlightState.RotorSpeed >> 16) - EngineLoopNativeRotorSpeed;
    Audio->SetSlotFrequencyOffset(EngineLoopSlot, RotorOffset * EngineLoopHzPerRotorUnit);
    Audio->SetSlotVolume(EngineLoopSlot, RotorOffset / EngineLoopRotorUnitsPerVolumeStep);
}
