// The actor's 'AMBI' record: gathered from the live vehicles, read and checked aside, applied whole.
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Logging/LogMacros.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/Ambient/VertigyroAmbientVehiclesRecord.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "World/ActorIterator.h"
#include "World/World.h"

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroAmbientRecord, Log, All);

namespace
{
bool Refuse(const std::string& Reason)
{
    UE_LOG(LogVertigyroAmbientRecord, Warning, "%s", Reason.c_str());
    return false;
}

void HideMesh(UProceduralMeshComponent* Mesh)
{
    if (Mesh)
    {
        Mesh->SetVisibility(false);
    }
}
} // namespace

bool AVertigyroAmbientVehiclesActor::CaptureSaveState(std::vector<uint8>& Out)
{
    EnsureVehicles();
    if (!bVehiclesCreated)
    {
        return Refuse("AMBI: the vehicles do not exist");
    }
    FVertigyroAmbientVehiclesRecord Record;
    Record.Seed = RandomStream.GetCurrentSeed();
    Record.UfoStepAccumulator = UfoStepAccumulator;
    Record.NextWreckNumber = NextWreckNumber;
    Record.AirVehicles = AirVehicles;
    Record.Boats = Boats;
    Record.Train = Train;
    Record.Wrecks = Wrecks;
    Record.EffectsRecord.swap(EffectsCaptureBytes);
    const bool bEffectsCaptured =
        EffectComponent && EffectComponent->CaptureState(Record.EffectsRecord) && !Record.EffectsRecord.empty();
    const std::string Fault = bEffectsCaptured ? WriteAmbientVehiclesRecord(Record, Out) : std::string();
    Record.EffectsRecord.swap(EffectsCaptureBytes);
    if (!bEffectsCaptured)
    {
        Out.clear();
        return Refuse("AMBI: no crash effects to capture");
    }
    return Fault.empty() || Refuse(Fault);
}

std::string AVertigyroAmbientVehiclesActor::ReadSaveState(const std::vector<uint8>& In,
                                                          FVertigyroAmbientVehiclesRecord& Out,
                                                          std::span<const uint8>& OutEffects) const
{
    // The effects record is most of the bytes: read where it lies rather than copied out.
    std::string Fault = ReadAmbientVehiclesRecordInPlace(In, Out, OutEffects);
    if (Fault.empty() && !EffectComponent)
    {
        Fault = "AMBI: no crash effects component";
    }
    return Fault;
}

bool AVertigyroAmbientVehiclesActor::CheckSaveState(const std::vector<uint8>& In, std::string& OutReason) const
{
    FVertigyroAmbientVehiclesRecord Record;
    std::span<const uint8> EffectsRecord;
    OutReason = ReadSaveState(In, Record, EffectsRecord);
    if (OutReason.empty() && !EffectComponent->CheckState(EffectsRecord, OutReason))
    {
        OutReason = "AMBI: " + OutReason;
    }
    return OutReason.empty();
}

bool AVertigyroAmbientVehiclesActor::RestoreSaveState(const std::vector<uint8>& In)
{
    EnsureVehicles();
    if (!bVehiclesCreated)
    {
        return Refuse("AMBI: the vehicles do not exist");
    }
    FVertigyroAmbientVehiclesRecord Record;
    std::span<const uint8> EffectsRecord;
    const std::string Fault = ReadSaveState(In, Record, EffectsRecord);
    if (!Fault.empty())
    {
        return Refuse(Fault);
    }
    // The effects restore is whole or nothing and the last check: nothing below can refuse. Its
    // reason is asked for only on a refusal, the decode being most of a restore's time.
    if (!EffectComponent->RestoreState(EffectsRecord))
    {
        std::string EffectsFault;
        EffectComponent->CheckState(EffectsRecord, EffectsFault);
        return Refuse("AMBI: " + EffectsFault);
    }

    RandomStream.Initialize(Record.Seed);
    UfoStepAccumulator = Record.UfoStepAccumulator;
    for (std::size_t Slot = 0; Slot < AirVehicles.size(); ++Slot)
    {
        UProceduralMeshComponent* const Mesh = AirVehicles[Slot].Mesh;
        AirVehicles[Slot] = Record.AirVehicles[Slot];
        AirVehicles[Slot].Mesh = Mesh;
    }
    for (std::size_t Index = 0; Index < Boats.size(); ++Index)
    {
        FVertigyroAmbientBoat& Boat = Boats[Index];
        UProceduralMeshComponent* const Mesh = Boat.Mesh;
        const FVector WashVelocity = Boat.WashVelocity;
        Boat = Record.Boats[Index];
        Boat.Mesh = Mesh;
        Boat.WashVelocity = WashVelocity;
    }
    UProceduralMeshComponent* const LocoMesh = Train.LocoMesh;
    const auto CarMeshes = Train.CarMeshes;
    Train = std::move(Record.Train);
    Train.LocoMesh = LocoMesh;
    Train.CarMeshes = CarMeshes;
    // Room for the point a step adds before the trail is cut back, as a placed train has.
    Train.Trail.reserve(AmbientMaxTrailPoints + 1);

    for (FVertigyroAmbientWreck& Wreck : Wrecks)
    {
        DestroyWreckMesh(Wreck);
    }
    Wrecks.clear();
    for (const FVertigyroAmbientWreck& Saved : Record.Wrecks)
    {
        // Kept without a mesh too: the mission system still waits for the wreck and its fire.
        FVertigyroAmbientWreck* const Wreck =
            CreateWreck(Saved.Type, Saved.Location, Saved.Heading, Saved.YawOffsetDegrees, Saved.MissionEventId,
                        Saved.bBurning != 0, Saved.BurnSecondsLeft);
        Wreck->WreckId = Saved.WreckId;
    }
    NextWreckNumber = Record.NextWreckNumber;

    for (FVertigyroAmbientAirVehicle& Air : AirVehicles)
    {
        if (Air.bActive)
        {
            SetVehicleMeshTransform(Air.Mesh, Air.Location, Air.Heading, 0.0f, 0.0f);
        }
        else
        {
            HideMesh(Air.Mesh);
        }
    }
    for (FVertigyroAmbientBoat& Boat : Boats)
    {
        if (Boat.bActive)
        {
            // Level until its next update probes the waves.
            SetBoatTransform(Boat, Boat.Location, FRotator::ZeroRotator);
        }
        else
        {
            HideMesh(Boat.Mesh);
        }
    }
    if (Train.bTrainActive)
    {
        UpdateTrainMeshes();
    }
    else
    {
        for (UProceduralMeshComponent* const Mesh : {Train.LocoMesh, Train.CarMeshes[0], Train.CarMeshes[1]})
        {
            HideMesh(Mesh);
        }
    }

    // The riders are people of the traffic record: found again by their event, not saved here.
    RescueBoatRiders.clear();
    ClearTrainFireRiders();
    if (Train.TrainMissionEventId != -1 && GetWorld())
    {
        for (TActorIterator<AVertigyroGroundAgent> It(GetWorld()); It; ++It)
        {
            AVertigyroGroundAgent* const Agent = *It;
            if (Agent->GetAgentKind() == EVertigyroGroundAgentKind::Pedestrian &&
                Agent->MissionEventId == Train.TrainMissionEventId)
            {
                TrainFireRiders.emplace_back(Agent);
            }
        }
        PlaceTrainFireRiders();
    }
    return true;
}
