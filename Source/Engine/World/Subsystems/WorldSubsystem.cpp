/*
 * Registers the abstract world subsystem classes and finds a subsystem's world through its outers.
 */
#include "World/Subsystems/WorldSubsystem.h"

#include "World/World.h"

IMPLEMENT_ABSTRACT_CLASS(UWorldSubsystem);
IMPLEMENT_ABSTRACT_CLASS(UTickableWorldSubsystem);

UWorld* UWorldSubsystem::GetWorld() const
{
    return GetTypedOuter<UWorld>();
}
