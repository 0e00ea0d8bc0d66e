#include "Core/Strings/Printf.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

#include <algorithm>

namespace
{
constexpr int32 WreckIdBase = 0x50000000;
constexpr int32 WreckNumberMask = 0x0FFFFFFF;
} // namespace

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
    std::erase(OwnedMeshes, Wreck.Mesh);
    Wreck.Mesh->DestroyComponent();
    Wreck.Mesh = nullptr;
}
