#pragma once

#include "City/Environment/DayNightAlpha.h"
#include "City/Environment/VertigyroDayNightLengthComponent.h"
#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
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
            World.World,
            LoadObject<UMaterialParameterCollection>(nullptr, BuiltInAssetPaths::DayNightParameterCollection));
    }

    // Jumps to the evening hour whose night alpha is Alpha (0..1).
    void SetNightAlpha(float Alpha)
    {
        double Low = 18.0;
        double High = 19.0;
        for (int32 Step = 0; Step < 60; ++Step)
        {
            const double Middle = 0.5 * (Low + High);
            (NightAlphaAt(static_cast<float>(Middle), 6.0f, 18.0f, 1.0f, 24.0f, true) < Alpha ? Low : High) = Middle;
        }
        DayNight->SetTimeOfDayHours(static_cast<float>(High));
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
