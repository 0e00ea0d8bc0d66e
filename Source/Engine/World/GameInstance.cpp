/*
 * Ties the subsystem collection to the game instance's lifetime, with bInitialized making a
 * repeated Init or Shutdown harmless.
 */
#include "World/GameInstance.h"

#include "World/Subsystems/GameInstanceSubsystem.h"
#include "World/World.h"

IMPLEMENT_CLASS(UGameInstance);
IMPLEMENT_ABSTRACT_CLASS(UGameInstanceSubsystem);

UGameInstance* UGameInstanceSubsystem::GetGameInstance() const
{
    return GetTypedOuter<UGameInstance>();
}

UGameInstance::UGameInstance() : Subsystems(UGameInstanceSubsystem::StaticClass()) {}

void UGameInstance::Init()
{
    // The class default object is only a template for the class, so it gets no live subsystems.
    if (bInitialized || HasAnyFlags(RF_ClassDefaultObject))
    {
        return;
    }
    bInitialized = true;
    Subsystems.Initialize(this);
}

void UGameInstance::Shutdown()
{
    if (!bInitialized)
    {
        return;
    }
    bInitialized = false;
    Subsystems.Deinitialize();
}

APlayerController* UGameInstance::GetFirstLocalPlayerController() const
{
    return CurrentWorld ? CurrentWorld->GetFirstPlayerController() : nullptr;
}

void UGameInstance::BeginDestroy()
{
    // The world ends first, so its actors can still reach the subsystems while they end play.
    if (CurrentWorld)
    {
        CurrentWorld->DestroyWorld(EEndPlayReason::Quit);
        CurrentWorld = nullptr;
    }
    Shutdown();
    Super::BeginDestroy();
}
