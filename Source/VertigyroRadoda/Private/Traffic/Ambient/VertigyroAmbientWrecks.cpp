/*
 * Keeps the list of crash wrecks from creation to removal. CreateWreck adds an entry, UpdateWrecks
 * counts down its fire and drops it when its mission event is no longer active, and the last two
 * methods put fires out or report them. A wreck's fire and its life are separate: a wreck that has
 * burned out stays as long as its event does.
 */
#include "Core/Strings/Printf.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/Ambient/VertigyroAmbientMissions.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

#include <algorithm>

namespace
{
constexpr int32 WreckIdBase = 0x50000000;
constexpr int32 WreckNumberMask = 0x0FFFFFFF;
constexpr int32 WreckBurnedOutNotice = 28;
} // namespace

// The returned pointer leads into Wrecks, so use it at once: a later CreateWreck or UpdateWrecks
// may move or remove the entry.
FVertigyroAmbientWreck* AVertigyroAmbientVehiclesActor::CreateWreck(int32 Type, const FVector& Location,
                                                                    const FVector& Heading, float YawOffsetDegrees,
                                                                    int32 MissionEventId, bool bBurning,
                                                                    float BurnSeconds)
{
    // The record is made without a mesh too: the mission system waits for the wreck and its fire.
    UProceduralMeshComponent* const Mesh = CreateVehicleMesh(Type, Printf("Wreck%d", NextWreckNumber));
    const int32 Number = NextWreckNumber++;
    SetVehicleMeshTransform(Mesh, Location, Heading, YawOffsetDegrees, 0.0f);
    FVertigyroAmbientWreck& Wreck = Wrecks.emplace_back();
    Wreck.Mesh = Mesh;
    Wreck.Type = Type;
    Wreck.MissionEventId = MissionEventId;
    // The low 28 bits of the number under a fixed top: wreck 5 gets 0x50000005. The mask keeps a
    // large number from changing the top bits.
    Wreck.WreckId = WreckIdBase | (Number & WreckNumberMask);
    Wreck.bBurning = bBurning ? 1 : 0;
    Wreck.BurnSecondsLeft = BurnSeconds;
    Wreck.Location = Location;
    Wreck.Heading = Heading;
    Wreck.YawOffsetDegrees = YawOffsetDegrees;
    return &Wreck;
}

void AVertigyroAmbientVehiclesActor::DestroyWreckMesh(FVertigyroAmbientWreck& Wreck)
{
    if (!Wreck.Mesh)
    {
        return;
    }
    // Taken out of OwnedMeshes first, so the list never holds a destroyed component. A wreck
    // without a mesh returns above.
    std::erase(OwnedMeshes, Wreck.Mesh);
    Wreck.Mesh->DestroyComponent();
    Wreck.Mesh = nullptr;
}

void AVertigyroAmbientVehiclesActor::UpdateWrecks(float DeltaSeconds)
{
    IVertigyroAmbientMissions* const Missions = FindMissionSystem();
    // Back to front, so erasing a wreck leaves the indices still to come unchanged.
    for (int32 Index = static_cast<int32>(Wrecks.size()) - 1; Index >= 0; --Index)
    {
        FVertigyroAmbientWreck& Wreck = Wrecks[Index];
        // A burning wreck whose time is already 0 skips the countdown and burns until it is put
        // out or removed.
        if (Wreck.bBurning && Wreck.BurnSecondsLeft > 0.0f)
        {
            Wreck.BurnSecondsLeft -= DeltaSeconds;
            if (Wreck.BurnSecondsLeft <= 0.0f)
            {
                // Its own fire is out: the mission system's fire takes over.
                Wreck.bBurning = 0;
                if (Missions)
                {
                    Missions->AddFireAtWorldPoint(Wreck.Location, Wreck.MissionEventId);
                    Missions->NotifyEvent(WreckBurnedOutNotice, Wreck.MissionEventId, 1, false);
                }
            }
        }
        // All three conditions are needed to stay. A wreck with no event, or with no mission
        // system to ask, goes at the first update.
        if (Wreck.MissionEventId != -1 && Missions && Missions->IsEventActive(Wreck.MissionEventId))
        {
            continue;
        }
        // Before the erase, since the entry holds the pointer to its mesh.
        DestroyWreckMesh(Wreck);
        Wrecks.erase(Wrecks.begin() + Index);
    }
}

// The radius is inclusive and measured in three dimensions. Ids are appended once per wreck, so a
// train's three wrecks can add the same event three times, and a wreck without an event adds -1.
void AVertigyroAmbientVehiclesActor::ExtinguishWrecksNear(const FVector& Location, float RadiusCm,
                                                          std::vector<int32>& OutEventIds)
{
    for (FVertigyroAmbientWreck& Wreck : Wrecks)
    {
        if (Wreck.bBurning && FVector::Dist(Wreck.Location, Location) <= RadiusCm)
        {
            // With the flag cleared, UpdateWrecks neither hands this fire to the mission system
            // nor sends the burned-out notice.
            Wreck.bBurning = 0;
            Wreck.BurnSecondsLeft = 0.0f;
            OutEventIds.push_back(Wreck.MissionEventId);
        }
    }
}

// Appends to OutFires without clearing it, so callers can gather fires from several sources.
void AVertigyroAmbientVehiclesActor::CollectBurningWrecks(std::vector<FVertigyroBurningVehicle>& OutFires) const
{
    for (const FVertigyroAmbientWreck& Wreck : Wrecks)
    {
        if (Wreck.bBurning)
        {
            OutFires.push_back({Wreck.WreckId, Wreck.MissionEventId, Wreck.Location});
        }
    }
}
