// The agent's movement and ground contact.
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Audio/AudioComponent.h"
#include "World/SceneComponent.h"

void AVertigyroGroundAgent::StepCarrierFollow(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroGroundAgent::StepMovement(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroGroundAgent::StepWalkingSound(int32 Pace)
{
    (void)Pace;
}

void AVertigyroGroundAgent::StepRoofPostContainment() {}

void AVertigyroGroundAgent::StepWallContainment() {}

void AVertigyroGroundAgent::StepSnapToGround(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroGroundAgent::StepWaterSubmerge(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

bool AVertigyroGroundAgent::TraceGroundBelow(FVector& OutGroundPoint)
{
    (void)OutGroundPoint;
    return false;
}

void AVertigyroGroundAgent::SetVisualOffset(const FVector& Offset)
{
    if (Offset.ContainsNaN())
    {
        return;
    }
    VisualOffset = Offset;
    if (VisualRoot)
    {
        VisualRoot->SetRelativeLocation(VisualOffset + FVector(0.0, 0.0, -SubmergeDepthCm));
    }
}

void AVertigyroGroundAgent::StopWalkingSound()
{
    if (UAudioComponent* Loop = WalkVoiceLoop.Get())
    {
        Loop->Stop();
    }
    WalkVoiceLoop.Reset();
}
