#pragma once

#include "World/GameFramework/Character.h"

// The pilot walking about the city.
class AVertigyroOnFootPawn : public ACharacter
{
    DECLARE_CLASS(AVertigyroOnFootPawn, ACharacter)
};
