#pragma once

#include "World/GameFramework/Pawn.h"

class USphereComponent;

// The pawn a game mode gives the player when it names none: a sphere that can be moved around.
class ADefaultPawn : public APawn
{
    DECLARE_CLASS(ADefaultPawn, APawn)

    ADefaultPawn();

    USphereComponent* GetCollisionComponent() const { return CollisionComponent; }

private:
    USphereComponent* CollisionComponent = nullptr;
};
