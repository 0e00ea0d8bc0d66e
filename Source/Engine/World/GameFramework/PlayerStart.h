/*
 * An actor that marks a spot in a map, carrying a public tag and a capsule read through a getter.
 */
#pragma once

#include "Core/Strings/Name.h"
#include "World/Actor.h"

class UCapsuleComponent;

// Where a map places the player's pawn.
class APlayerStart : public AActor
{
    DECLARE_CLASS(APlayerStart, AActor)

    APlayerStart();

    FName PlayerStartTag;
    UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }

private:
    UCapsuleComponent* CapsuleComponent = nullptr;
};
