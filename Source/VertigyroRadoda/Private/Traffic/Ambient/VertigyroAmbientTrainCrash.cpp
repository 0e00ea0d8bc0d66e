/*
 * Plays out a train crash and keeps the riders of a burning train on its first car. UpdateTrain
 * calls UpdateTrainCrash each frame while the crash lasts; the train slides and spins until
 * TrainCrashSeconds runs out. Then the three parts' final poses are taken, the train is stopped,
 * the mission system is told, and a burning wreck is made for each part.
 */
#include "Core/Math/Quat.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/Ambient/VertigyroAmbientMissions.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

namespace
{
constexpr float CrashSpinDegreesPerSecond = 150.0f;
constexpr int32 DebrisPerPart = 3;
constexpr int32 CrashNotice = 29;
constexpr int32 WreckFireNotice = 24;
constexpr int32 WreckFireFlag = 0x400;
// Riders stand this many tiles apart along car 0's roof.
constexpr double RiderSpacingTiles = 0.18;

// A part's pose at the end of the crash, held apart from Train because StopTrain resets the spin.
struct FTrainPart
{
    int32 Type;
    FVector Location;
    FVector Forward;
};
} // namespace

void AVertigyroAmbientVehiclesActor::UpdateTrainCrash(float DeltaSeconds)
{
    Train.TrainCrashSeconds -= DeltaSeconds;
    Train.TrainSpinDegrees += CrashSpinDegreesPerSecond * DeltaSeconds;
    // Slides at half speed along the last heading, so a 2 second crash covers one second's normal
    // travel and spins 300 degrees. The trail gets no new points meanwhile.
    Train.LocoLocation += Train.LocoHeading * (Train.TrainSpeed * 0.5 * DeltaSeconds);
    UpdateTrainMeshes();
    if (Train.TrainCrashSeconds > 0.0f)
    {
        return;
    }
    // Every part counts, drawn or not: the mission waits for three wrecks.
    FTrainPart Parts[3] = {
        {AmbientLocoType, Train.LocoLocation,
         GetVehicleMeshRotation(Train.LocoHeading, Train.TrainSpinDegrees, Train.SlopePitchDegrees).Vector()},
        {AmbientFirstCarType, FVector::ZeroVector, FVector::ZeroVector},
        {AmbientSecondCarType, FVector::ZeroVector, FVector::ZeroVector}};
    for (int32 Car = 0; Car < 2; ++Car)
    {
        FVector Facing;
        GetTrainCarPlacement(Car, Parts[Car + 1].Location, Facing);
        Parts[Car + 1].Forward = GetVehicleMeshRotation(Facing, GetTrainCarSpinDegrees(Car), 0.0f).Vector();
    }
    // Copied before the field is cleared below; the effects, the notices and the wrecks all need
    // the same id.
    const int32 EventId = Train.TrainMissionEventId;
    for (const FTrainPart& Part : Parts)
    {
        SpawnCrashEffects(Part.Location, EventId, DebrisPerPart);
    }
    Train.bTrainCrashing = 0;
    Train.bTrainOnFire = 0;
    Train.TrainMissionEventId = -1;
    Train.TrainFireSecondsLeft = 0.0f;
    ClearTrainFireRiders();
    // Must come after the poses are taken, since it sets the spin the wreck directions are
    // computed from to zero.
    StopTrain();
    if (IVertigyroAmbientMissions* const Missions = FindMissionSystem())
    {
        Missions->RemoveMissionAgents(EventId);
        Missions->ApplyEventNotice(0, EventId, Train.TrainTile.X, Train.TrainTile.Y, 0, false);
        Missions->NotifyEvent(CrashNotice, EventId, 0, false);
        if (EventId != -1)
        {
            Missions->AddEventFlags(EventId, WreckFireFlag);
            Missions->NotifyEvent(WreckFireNotice, EventId, 3, true);
        }
    }
    for (const FTrainPart& Part : Parts)
    {
        // Forward already contains the spin, so the yaw offset is 0. With an event id of -1, the
        // next UpdateWrecks removes these wrecks.
        CreateWreck(Part.Type, Part.Location, Part.Forward, 0.0f, EventId, true, WreckBurnTimeoutSeconds);
    }
}

// Lines the riders up along the car's length, centred on it: with 400 cm tiles the spacing is 72
// cm, and three riders stand at -72, 0 and 72 cm.
void AVertigyroAmbientVehiclesActor::PlaceTrainFireRiders()
{
    UProceduralMeshComponent* const Car = Train.CarMeshes[0];
    if (TrainFireRiders.empty() || !Car || !Train.bTrainActive)
    {
        return;
    }
    const FVector Roof = Car->GetComponentLocation();
    const FQuat Rotation = Car->GetComponentQuat();
    const double Yaw = Car->GetComponentRotation().Yaw;
    const auto Top = MeshTopHeights.find(AmbientFirstCarType);
    // Without a known height for this car type, riders are placed from the car's origin.
    const double TopCm = Top != MeshTopHeights.end() ? Top->second : 0.0;
    const double Spacing = GetTileSizeCm() * RiderSpacingTiles;
    int32 Placed = 0;
    // Back to front, so erasing an entry does not shift those still to be visited.
    for (int32 Index = static_cast<int32>(TrainFireRiders.size()) - 1; Index >= 0; --Index)
    {
        AVertigyroGroundAgent* const Agent = TrainFireRiders[Index].Get();
        if (!Agent || Agent->IsActorBeingDestroyed())
        {
            TrainFireRiders.erase(TrainFireRiders.begin() + Index);
            continue;
        }
        // Someone held or carried is not moved here, but stays in the list and still counts toward
        // the row's width.
        if (Agent->bHeldAsBody || Agent->Carrier.IsValid())
        {
            continue;
        }
        const double Count = static_cast<double>(TrainFireRiders.size());
        const FVector Along = Rotation.RotateVector(FVector(Spacing * (Placed - (Count - 1.0) * 0.5), 0.0, 0.0));
        // A quarter turn from the car's yaw, so riders face across the row.
        Agent->SetActorLocationAndRotation(Roof + Along + FVector(0.0, 0.0, Agent->GetCapsuleHalfHeight() + TopCm),
                                           FRotator(0.0, Yaw + 90.0, 0.0));
        ++Placed;
    }
}
