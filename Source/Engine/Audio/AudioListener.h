#pragma once

#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"

// Where the sounds are heard from: the player's view, in world centimetres.
struct FAudioListener
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
};
