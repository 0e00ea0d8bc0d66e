// The agent's figures, sprite cards and vehicle meshes.
#include "Ground/Agent/VertigyroGroundAgent.h"

bool AVertigyroGroundAgent::BuildPedestrianFigure()
{
    return false;
}

bool AVertigyroGroundAgent::LoadOriginalMeshFromOriginalGameRoot()
{
    return false;
}

bool AVertigyroGroundAgent::LoadOriginalPedestrianSpriteFromOriginalGameRoot()
{
    return false;
}

bool AVertigyroGroundAgent::PlayClipByName(const std::string& ClipName)
{
    (void)ClipName;
    return false;
}

void AVertigyroGroundAgent::StepProceduralAnimation(float DeltaSeconds)
{
    (void)DeltaSeconds;
}
