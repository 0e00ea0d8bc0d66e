#pragma once

#include "City/Environment/VertigyroDayNightLengthComponent.h"
#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Game/VertigyroSettings.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Materials/MaterialParameterCollection.h"
#include "Render/Materials/MaterialParameterCollectionInstance.h"
#include "World/DaySequence/CelestialVaultDaySequenceActor.h"

#include "Engine/World/WorldTestFixture.h"

// A world whose map places a celestial-vault day sequence with a day-length component, as the city
// map does; play has begun, so the day-and-night subsystem finds the sequence on its first tick.
struct FDayNightTestWorld
{
    FDayNightTestWorld() : World(false)
    {
        Sequence = World->SpawnActor<ACelestialVaultDaySequenceActor>();
        Length = NewObject<UVertigyroDayNightLengthComponent>(Sequence, "DayNightLength");
        Length->RegisterComponent();
        World->BeginPlay();
        Settings = GetVertigyroSettingsForObject(World.World);
        DayNight = UVertigyroDayNightSubsystem::Get(World.World);
    }

    UMaterialParameterCollectionInstance* GetCollection() const
    {
        return GetParameterCollectionInstance(
            World.World, LoadObject<UMaterialParameterCollection>(nullptr, DayNightCollectionPath));
    }

    float ReadCollection(const char* Name) const
    {
        float Value = -100.0f;
        GetCollection()->GetScalarParameterValue(FName(Name), Value);
        return Value;
    }

    FTestWorld World;
    ACelestialVaultDaySequenceActor* Sequence = nullptr;
    UVertigyroDayNightLengthComponent* Length = nullptr;
    UVertigyroSettings* Settings = nullptr;
    UVertigyroDayNightSubsystem* DayNight = nullptr;
};
