// The pilot's side of the replay: where he stands and whether he shows.
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Replay/Hooks/VertigyroReplaySample.h"
#include "Replay/VertigyroReplayTrack.h"
#include "World/Components/SceneComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
// The hidden state is bit 0 of the sample's Flags. Capture writes it and apply masks it out with
// this one constant, so a hidden pilot stores 1 and a visible one 0.
constexpr uint8 HiddenFlag = 1 << 0;

// One NaN or infinity among the three makes the whole triple unusable. The array is taken by
// reference so that its length of three is part of the type and a plain pointer does not compile.
bool AllFinite(const float (&Values)[3])
{
    return std::all_of(std::begin(Values), std::end(Values), [](float Value) { return std::isfinite(Value); });
}
} // namespace

uint8 AVertigyroOnFootPawn::GetReplayKind() const
{
    return static_cast<uint8>(EVertigyroReplayTrackKind::Player);
}

std::string AVertigyroOnFootPawn::GetReplayLabel() const
{
    return "Player";
}

void AVertigyroOnFootPawn::CaptureReplaySample(FVertigyroReplayNameTable& Names,
                                               FVertigyroReplaySample& OutSample) const
{
    (void)Names;
    const USceneComponent* const Root = GetRootComponent();
    // Without a root component the pose comes from the actor itself, so a sample is filled either
    // way.
    const FVector Location = Root ? Root->GetComponentLocation() : GetActorLocation();
    const FRotator Rotation = Root ? Root->GetComponentRotation() : GetActorRotation();
    OutSample.Location[0] = static_cast<float>(Location.X);
    OutSample.Location[1] = static_cast<float>(Location.Y);
    OutSample.Location[2] = static_cast<float>(Location.Z);
    OutSample.Rotation[0] = static_cast<float>(Rotation.Pitch);
    OutSample.Rotation[1] = static_cast<float>(Rotation.Yaw);
    OutSample.Rotation[2] = static_cast<float>(Rotation.Roll);
    OutSample.Flags = IsHidden() ? HiddenFlag : 0;
}

void AVertigyroOnFootPawn::ApplyReplaySample(const FVertigyroReplayNameTable& Names,
                                             const FVertigyroReplaySample& Sample)
{
    (void)Names;
    const bool bHidden = (Sample.Flags & HiddenFlag) != 0;
    // Visibility is applied before the pose is looked at, so a damaged pose still shows or hides
    // him. While hidden he stays where he last stood.
    SetActorHiddenInGame(bHidden);
    // Clips are files players exchange: a damaged pose must not put NaN into the world.
    if (bHidden || !AllFinite(Sample.Location) || !AllFinite(Sample.Rotation))
    {
        return;
    }
    // No sweep: the pilot is put straight at the recorded pose, and nothing standing between two
    // samples can stop him short.
    SetActorLocationAndRotation(FVector(Sample.Location[0], Sample.Location[1], Sample.Location[2]),
                                FRotator(Sample.Rotation[0], Sample.Rotation[1], Sample.Rotation[2]), false, nullptr,
                                ETeleportType::TeleportPhysics);
}
