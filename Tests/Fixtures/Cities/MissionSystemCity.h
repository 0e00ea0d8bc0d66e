#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include "Engine/World/WorldTestFixture.h"

#include <string>

class APlayerController;
class FCityFileWriter;
class AUrbanexCityActor;
class AVertigyroMissionSystemActor;
class AVertigyroOnFootPawn;
class AVertigyroTrafficSystemActor;
class UClass;

// The mission system actor's world before play: the fixture city as the install found through the
// project folder, with a "tweak/career.twk" of three career cities (tier 1 all weights, tier 2
// fires and crimes with a 100-point goal, tier 3 fires), the demolition, fuse and fire-loop
// sounds, the three sirens and the hose, and the ambient vehicles' crash and loops, the city actor, its traffic, player
// 0 with a pilot on foot, and the mission actor. With CityFile, that city stands in the fixture city's place, with the
// fixture's meshes and art; CityOptions are the fixture city's.
class FMissionSystemCity
{
public:
    explicit FMissionSystemCity(UClass* MissionClass = nullptr, UClass* TrafficClass = nullptr,
                                const FCityFileWriter* CityFile = nullptr, const FFixtureCityOptions& CityOptions = {});

    void BeginPlay();
    void Tick(int32 Frames, float DeltaSeconds = 0.05f) { World.Tick(Frames, DeltaSeconds); }
    // At its height; the zero point outside the city.
    FVector TileCentre(int32 X, int32 Y) const;
    // The first tile in row order with that building code, or (-1, -1).
    FIntPoint FindTileWithCode(uint8 Code) const;

    FTemporaryFolder Folder;
    FScopedEnvironmentVariable ProjectDir;
    std::string Root;
    // Written before the world exists: its audio looks for the sound folder once, when it starts.
    std::string CityPath;
    FTestWorld World{false};
    AUrbanexCityActor* City = nullptr;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    APlayerController* Player = nullptr;
    AVertigyroOnFootPawn* Pilot = nullptr;
    AVertigyroMissionSystemActor* Missions = nullptr;
};
