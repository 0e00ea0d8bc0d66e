/*
 * Sets up the aircraft, the boats and the train once, with their meshes, speeds and respawn
 * timers, for the update code to spawn them later. Until the traffic system and the city actor are
 * both found, a call changes nothing, so it can be repeated.
 */
#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

namespace
{
constexpr float AirRespawnSeconds = 60.0f;
constexpr float UfoBeamPeriodSeconds = 180.0f;
constexpr float AirSpeedPerTileCm = 1.875f;
constexpr float BoatRespawnSeconds = 10.0f;
// Must match the limit UpdateTrain compares with: starting at 30 seconds, the first update that
// adds time tries a spawn.
constexpr float TrainRespawnSeconds = 30.0f;
constexpr float TrainSpeedStepPerTileCm = 0.0125f;
} // namespace

void AVertigyroAmbientVehiclesActor::EnsureVehicles()
{
    if (bVehiclesCreated || !FindTrafficSystem() || !FindCityActor())
    {
        return;
    }
    const float TileSize = GetTileSizeCm();
    AirVehicles[0].Type = AmbientPlaneType;
    AirVehicles[1].Type = AmbientUfoType;
    for (FVertigyroAmbientAirVehicle& Air : AirVehicles)
    {
        Air.Mesh = CreateVehicleMesh(Air.Type, Air.Type == AmbientUfoType ? "Ufo" : "Plane");
        // At their thresholds, so the first frame already tries a spawn.
        Air.RespawnSeconds = AirRespawnSeconds;
        Air.UfoBeamSeconds = UfoBeamPeriodSeconds;
        Air.Speed = TileSize * AirSpeedPerTileCm;
    }
    for (int32 Index = 0; Index < static_cast<int32>(Boats.size()); ++Index)
    {
        FVertigyroAmbientBoat& Boat = Boats[Index];
        // Slot 0 is the rescue boat; CheckRecord refuses a saved game whose slots hold other
        // types.
        Boat.Type = Index == 0 ? AmbientRescueBoatType : AmbientBoatType;
        Boat.Mesh = CreateVehicleMesh(Boat.Type, Printf("Boat%d", Index));
        RandomizeBoatSpeed(Boat);
        Boat.RespawnSeconds = BoatRespawnSeconds;
    }
    Train.LocoMesh = CreateVehicleMesh(AmbientLocoType, "TrainLoco");
    Train.CarMeshes[0] = CreateVehicleMesh(AmbientFirstCarType, Printf("TrainCar%d", 0));
    Train.CarMeshes[1] = CreateVehicleMesh(AmbientSecondCarType, Printf("TrainCar%d", 1));
    // With 400 cm tiles, a draw of 0 gives 430 cm per second and a draw of 7 gives 465.
    const int32 SpeedSteps = 86 + DrawBelow(8);
    Train.TrainSpeed = static_cast<float>(SpeedSteps) * TrainSpeedStepPerTileCm * TileSize;
    // PlaceTrainNear restores TrainSpeed from this value at every spawn.
    Train.TrainCruiseSpeed = Train.TrainSpeed;
    Train.TrainRespawnSeconds = TrainRespawnSeconds;
    bVehiclesCreated = true;
}
