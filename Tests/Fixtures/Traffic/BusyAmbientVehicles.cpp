/*
 * Drives the ambient vehicles actor into a crowded state and tells through bReady whether it got
 * there. The constructor builds the city, sets the player tile and the active events, starts
 * vehicles and events, ticks the city for two seconds, and then adds crash effects and wrecks. A
 * failed start returns early with bReady still false.
 */
#include "Fixtures/Traffic/BusyAmbientVehicles.h"

#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

#include "Fixtures/Traffic/AmbientCities.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"

// CityFile is declared before Fixture, so it is built first and destroyed last, and the pointer
// handed to Fixture stays valid.
FBusyAmbientVehicles::FBusyAmbientVehicles(int32 WreckCount)
    : CityFile(std::make_unique<FCityFileWriter>(AmbientCities::MakeLakeAndRailCity())),
      Fixture(std::make_unique<FAmbientVehiclesCity>(CityFile.get()))
{
    AVertigyroAmbientVehiclesActor* const Ambient = Fixture->Ambient;
    ARecordingAmbientMissions* const Missions = Fixture->Missions;
    if (!Ambient || !Missions)
    {
        return;
    }
    Missions->PlayerTile = PlayerTile;
    Missions->ActiveEvents = {RescueEventId, TrainFireEventId};
    Ambient->EnsureVehicles();
    int32 OutX = -1;
    int32 OutY = -1;
    // The chain stops at the first failure and its order counts: the vehicles exist before they
    // are placed, and the train is placed before its fire starts.
    const bool bStarted = Ambient->bVehiclesCreated && Ambient->SpawnAirVehicleNearView(0) &&
                          Ambient->SpawnAirVehicleNearView(1) &&
                          Ambient->PlaceBoatNear(Ambient->Boats[1], FIntPoint(44, 44), 3) &&
                          Ambient->StartBoatEvent(RescueEventId, 600.0f, 46, 46, OutX, OutY) &&
                          Ambient->PlaceTrainNear(AmbientCities::Junction, 1) &&
                          Ambient->StartTrainFireEvent(TrainFireEventId, 600.0f, OutX, OutY);
    if (!bStarted)
    {
        return;
    }
    // Long enough for the train to lay a trail, short of the planes' legs running out.
    Fixture->City.Tick(40, 0.05f);
    Ambient->SpawnCrashEffects(Ambient->Train.LocoLocation, TrainFireEventId, 3);
    for (int32 Index = 0; Index < WreckCount; ++Index)
    {
        // Indexes 2, 5, 8 and so on have no mesh, so six wrecks include two such ones.
        const int32 Type = Index % 3 == 2 ? MeshlessWreckType : AmbientLocoType;
        Ambient->CreateWreck(Type, Ambient->Train.LocoLocation + FVector(100.0 * Index, 0.0, 0.0),
                             FVector(0.0, 1.0, 0.0), 5.0f * Index, Index % 2 ? RescueEventId : TrainFireEventId,
                             Index % 2 == 0, 30.0f + Index);
    }
    // Checked last, so a vehicle that went inactive during the ticks also counts as a failure.
    bReady = Ambient->AirVehicles[0].bActive && Ambient->AirVehicles[1].bActive && Ambient->Boats[0].bActive &&
             Ambient->Boats[1].bActive && Ambient->Train.bTrainOnFire && Ambient->Train.Trail.size() > 1 &&
             static_cast<int32>(Ambient->Wrecks.size()) == WreckCount;
}
