/*
 * Brings a mission city into a fixed, heavily loaded state. The constructor begins play, starts
 * city jobs, lights buildings until the wanted event count is reached and fills the flame table.
 * It then adds smoke effects, log lines, hospitals and medevac hand-offs. The order matters: the
 * log is cleared after the events are created, and the counts are compared with the shape at the
 * end.
 */
#include "Fixtures/Missions/BurningMissionCity.h"

#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Strings/Printf.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

#include "Fixtures/Cities/BurningCity.h"

#include <algorithm>

namespace
{
constexpr int32 BuildingFireFlags = 0x1;
constexpr int32 EffectTypeCount = 14;

// Looks at every third tile in both directions. The count is read again from the director before
// each tile, pending events included, so a call that adds no event does not use up the quota. With
// too few burnable buildings the scan simply ends short, and bReady stays false.
void SetBuildingsAlight(FMissionSystemCity& City, AVertigyroMissionSystemActor& Missions, int32 Events)
{
    FVertigyroMissionDirector& Director = Missions.Director;
    const auto Running = [&Director] { return Director.RunningEventCount + Director.PendingEventCount; };
    for (int32 Y = 0; Y < 128 && Running() < Events; Y += 3)
    {
        for (int32 X = 0; X < 128 && Running() < Events; X += 3)
        {
            if (FVertigyroMissionDirector::IsBurnableBuildingCode(City.Traffic->GetTileBuildingCode(X, Y)))
            {
                Missions.CreateEvent(X, Y, BuildingFireFlags);
            }
        }
    }
    FillFlameTable(Director);
}
} // namespace

// City is declared before Missions in the class, so it is already built when City.Missions is
// read.
FBurningMissionCity::FBurningMissionCity(const FBurningMissionShape& Shape, UClass* MissionClass)
    : City(MissionClass), Missions(City.Missions)
{
    City.BeginPlay();
    Missions->StartCityJobs(1, false);
    Missions->Director.Tier = 4;
    SetBuildingsAlight(City, *Missions, Shape.Events);

    const FVector Origin = City.TileCentre(64, 64);
    for (int32 Attempt = 0; Attempt < Shape.Effects; ++Attempt)
    {
        // Types run from 1 to 14 and start over: attempt 13 gives type 14, attempt 14 gives type
        // 1. The spots lie 10 units apart along X.
        Missions->FireSmokeComponent->SpawnTypedEffect(static_cast<uint8>(Attempt % EffectTypeCount + 1),
                                                       Origin + FVector(10.0 * Attempt, 0.0, 300.0),
                                                       FVector(0.0, 0.0, 50.0), 0.0f, -1, -1);
    }

    // The events' own start lines go: the log holds the shape's lines alone.
    Missions->MessageLogEntries.clear();
    // Raised before the lines are added and never lowered, so a larger existing maximum stays.
    Missions->MaxMessageLogEntries = std::max(Missions->MaxMessageLogEntries, Shape.LogLines);
    const FLinearColor Colours[] = {FLinearColor(1.0f, 0.38f, 0.32f, 1.0f), FLinearColor(0.55f, 1.0f, 0.55f, 0.5f)};
    for (int32 Line = 0; Line < Shape.LogLines; ++Line)
    {
        Missions->AddMessageLogEntry(Printf("Line %d", Line), Colours[Line % 2], true);
    }
    for (int32 Index = 0; Index < Shape.Hospitals; ++Index)
    {
        Missions->MedevacHospitals[FirstHospitalEventId + Index] = FIntPoint(10 + Index, 20 + Index);
    }

    Helicopter = City.World->SpawnActor<AVertigyroHelicopterPawn>();
    Helicopter->AircraftIdentity = FName(HelicopterIdentity);
    SavedAmbulance = City.World->SpawnActor<AVertigyroGroundAgent>();
    SavedAmbulance->SaveName = FName(AmbulanceSaveName);
    NamedAmbulance = City.World->SpawnActor<AVertigyroGroundAgent>();
    // The null entry gives every third hand-off no ambulance.
    AVertigyroGroundAgent* const Ambulances[] = {SavedAmbulance, NamedAmbulance, nullptr};
    for (int32 Index = 0; Index < Shape.Handoffs; ++Index)
    {
        // Index 5 yields no ambulance, a fourth value of 2 and a last value of 1.25.
        Missions->MedevacHandoffs.push_back(
            {FirstHospitalEventId, Helicopter, Ambulances[Index % 3], 1 + Index % 4, 0.25f * Index});
    }

    bReady = Missions->Director.RunningEventCount + Missions->Director.PendingEventCount == Shape.Events &&
             Missions->Director.ActiveFlameCount == FVertigyroMissionDirector::FlameTableSize &&
             static_cast<int32>(Missions->MessageLogEntries.size()) == Shape.LogLines &&
             static_cast<int32>(Missions->MedevacHospitals.size()) == Shape.Hospitals;
}
