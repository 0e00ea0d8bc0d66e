#pragma once

#include "Collision/CollisionChannels.h"
#include "Collision/CollisionResponseContainer.h"
#include "Core/Strings/Name.h"

// The engine's named collision presets. Not an object: a fixed table behind the engine's names.
class UCollisionProfile
{
public:
    struct FProfile
    {
        FName Name;
        ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
        ECollisionChannel ObjectType = ECC_WorldStatic;
        FCollisionResponseContainer Responses;
    };

    // The preset of that name (letter case ignored), or null.
    static const FProfile* FindProfile(FName ProfileName);

    static const FName NoCollision_ProfileName;
    static const FName BlockAll_ProfileName;
    static const FName BlockAllDynamic_ProfileName;
    static const FName OverlapAll_ProfileName;
    static const FName OverlapAllDynamic_ProfileName;
    static const FName IgnoreOnlyPawn_ProfileName;
    static const FName OverlapOnlyPawn_ProfileName;
    static const FName Pawn_ProfileName;
    static const FName Spectator_ProfileName;
    static const FName CharacterMesh_ProfileName;
    static const FName PhysicsActor_ProfileName;
    static const FName Vehicle_ProfileName;
    static const FName InvisibleWall_ProfileName;
    static const FName InvisibleWallDynamic_ProfileName;
    static const FName Trigger_ProfileName;
    static const FName UI_ProfileName;
    // Settings changed one by one after (or without) a preset.
    static const FName CustomCollisionProfileName;
};
