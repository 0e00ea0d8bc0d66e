#pragma once

#include "World/GameFramework/Character.h"

// The pilot on foot: walks about the city between flights. So far only its body's size and
// collision; walking, the camera, the figure and boarding come with their own parts.
class AVertigyroOnFootPawn : public ACharacter
{
    DECLARE_CLASS(AVertigyroOnFootPawn, ACharacter)

    AVertigyroOnFootPawn();
};
