/*
 * Ties one collision scene to a world's lifetime: Initialize creates it after the base class is
 * set up, Deinitialize destroys it before the base class is torn down, and FindScene fetches it
 * from a world.
 */
#include "Collision/Scene/CollisionWorldSubsystem.h"

#include "Collision/Scene/CollisionScene.h"
#include "World/World.h"

IMPLEMENT_CLASS(UCollisionWorldSubsystem);

UCollisionWorldSubsystem::UCollisionWorldSubsystem() = default;

UCollisionWorldSubsystem::~UCollisionWorldSubsystem() = default;

void UCollisionWorldSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    Scene = std::make_unique<FCollisionScene>();
}

void UCollisionWorldSubsystem::Deinitialize()
{
    Scene.reset();
    Super::Deinitialize();
}

FCollisionScene* UCollisionWorldSubsystem::FindScene(const UWorld* World)
{
    const UCollisionWorldSubsystem* Subsystem = World ? World->GetSubsystem<UCollisionWorldSubsystem>() : nullptr;
    return Subsystem ? Subsystem->GetScene() : nullptr;
}
