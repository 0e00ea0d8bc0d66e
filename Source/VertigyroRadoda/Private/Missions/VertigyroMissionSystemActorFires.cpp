// Fires started in the world, their fuses, water on them and where the director's flames stand.
#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Collision/Queries/CollisionQueryParams.h"
#include "Core/Memory/ScratchArray.h"
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr float FuseSeconds = 60.0f;
constexpr float PuffIntervalSeconds = 0.2f;
constexpr uint8 PuffEffectType = 1;
constexpr double PuffRiseCmPerSec = 125.0;
constexpr float PuffSizeCm = 18.75f;
constexpr int32 FuseSoundSlot = 11;
constexpr int32 FireLoopSoundSlot = 13;
constexpr int32 EventTileSearchRadius = 6;
constexpr double SurfaceTraceReachCm = 6000.0;
constexpr int32 BuildingFireFlags = 0x1;
} // namespace

bool AVertigyroMissionSystemActor::AddPendingIgnition(const FVector& Location, int32 TileX, int32 TileY, int32 EventId)
{
    if (static_cast<int32>(PendingIgnitions.size()) >= MaxPendingIgnitions)
    {
        return false;
    }
    FVector Point = Location;
    double SurfaceZ = 0.0;
    if (TraceFireSurface(Location, SurfaceZ))
    {
        Point.Z = SurfaceZ;
    }
    PendingIgnitions.push_back({Point, TileX, TileY, FuseSeconds, 0.0f, EventId});
    if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
    {
        Audio->PlaySlotAtLocation(FuseSoundSlot, Location, 0);
    }
    Director.HandleNotice(EVertigyroMissionNotice::DebrisAdded, EventId, 1, true);
    return true;
}

void AVertigyroMissionSystemActor::AddFireAtWorldPoint(const FVector& Location, int32 EventId)
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    if (!Traffic || static_cast<int32>(PendingIgnitions.size()) >= MaxPendingIgnitions)
    {
        return;
    }
    int32 X = -1;
    int32 Y = -1;
    Traffic->WorldToTile(Location, X, Y);
    AddPendingIgnition(Location, X, Y, EventId);
}

void AVertigyroMissionSystemActor::FirebombAtWorldPoint(const FVector& WorldLocation)
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    if (!Traffic || static_cast<int32>(PendingIgnitions.size()) >= MaxPendingIgnitions)
    {
        return;
    }
    int32 X = -1;
    int32 Y = -1;
    Traffic->WorldToTile(WorldLocation, X, Y);
    int32 EventX = X;
    int32 EventY = Y;
    if (!Director.FindEventTileNear(X, Y, EventTileSearchRadius, EventX, EventY))
    {
        EventX = X;
        EventY = Y;
    }
    AddPendingIgnition(WorldLocation, EventX, EventY, -1);
}

bool AVertigyroMissionSystemActor::StartArsonFireAtAgent(const FVector& Location)
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    int32 X = -1;
    int32 Y = -1;
    if (!Traffic || !Traffic->WorldToTile(Location, X, Y))
    {
        return false;
    }
    int32 EventX = X;
    int32 EventY = Y;
    if (!Director.FindEventTileNear(X, Y, EventTileSearchRadius, EventX, EventY))
    {
        EventX = X;
        EventY = Y;
    }
    return CreateEvent(EventX, EventY, BuildingFireFlags) != -1;
}

void AVertigyroMissionSystemActor::TickPendingIgnitions(float Seconds)
{
    if (PendingIgnitions.empty() || !(Seconds > 0.0f))
    {
        return;
    }
    for (int32 Index = static_cast<int32>(PendingIgnitions.size()) - 1; Index >= 0; --Index)
    {
        FVertigyroPendingIgnition& Ignition = PendingIgnitions[Index];
        Ignition.PuffSeconds -= Seconds;
        if (Ignition.PuffSeconds <= 0.0f)
        {
            Ignition.PuffSeconds = PuffIntervalSeconds;
            if (FireSmokeComponent)
            {
                FireSmokeComponent->SpawnTypedEffect(PuffEffectType, Ignition.Location,
                                                     FVector(0.0, 0.0, PuffRiseCmPerSec), PuffSizeCm, -1, -1);
            }
        }
        Ignition.FuseSeconds -= Seconds;
        if (Ignition.FuseSeconds > 0.0f)
        {
            continue;
        }
        const int32 EventId = Ignition.EventId;
        StartEventFire(Ignition.TileX, Ignition.TileY, EventId);
        Director.HandleNotice(EVertigyroMissionNotice::DebrisBurnedOut, EventId, 1, true);
        PendingIgnitions[Index] = PendingIgnitions.back();
        PendingIgnitions.pop_back();
    }
}

void AVertigyroMissionSystemActor::StartEventFire(int32 TileX, int32 TileY, int32 EventId)
{
    const bool bEventActive = Director.FindEventIndex(EventId) >= 0;
    const bool bCounts = bEventActive
                             ? FVertigyroMissionDirector::IsBurnableBuildingCode(GetTileBuildingCode(TileX, TileY))
                             : Director.IsTileFreeForEvent(TileX, TileY);
    if (!bCounts)
    {
        return;
    }
    // Higher tiers catch more often: every ignition from tier 7 on.
    const int32 Odds = std::max(8 - Director.Tier, 1);
    if (Director.DrawRandom() % Odds != 0)
    {
        return;
    }
    if (bEventActive)
    {
        Director.IgniteBuildingForEvent(TileX, TileY, EventId);
    }
    else
    {
        CreateEvent(TileX, TileY, BuildingFireFlags);
    }
}

int32 AVertigyroMissionSystemActor::DouseCarsAt(const FVector& ImpactPoint, int32 Strength)
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    if (!Traffic || Strength < 1)
    {
        return 0;
    }
    int32 Total = 0;
    int32 X = -1;
    int32 Y = -1;
    FVector Centre;
    if (Traffic->WorldToTile(ImpactPoint, X, Y) && Traffic->TileToWorld(X, Y, Centre))
    {
        int32 OffsetX = 0;
        int32 OffsetUp = 0;
        int32 OffsetZ = 0;
        Traffic->WorldToOriginal(ImpactPoint - Centre, OffsetX, OffsetUp, OffsetZ);
        Total += Director.DouseFiresAt(X, Y, OffsetX, OffsetZ, Strength);
    }
    return Total;
}

bool AVertigyroMissionSystemActor::TraceFireSurface(const FVector& Location, double& OutZ) const
{
    const UWorld* const World = GetWorld();
    const AVertigyroTrafficSystemActor* const Traffic = World ? GetTrafficSystem() : nullptr;
    const AUrbanexCityActor* const City = Traffic ? Traffic->GetCityActor() : nullptr;
    if (!City)
    {
        return false;
    }
    const FCollisionQueryParams Params(FName("VertigyroFireSurface"), false, this);
    TScratchArray<FHitResult> Hits;
    World->LineTraceMultiByObjectType(*Hits, Location + FVector(0.0, 0.0, SurfaceTraceReachCm),
                                      Location - FVector(0.0, 0.0, SurfaceTraceReachCm),
                                      FCollisionObjectQueryParams(ECC_WorldStatic), Params);
    for (const FHitResult& Hit : *Hits)
    {
        const UPrimitiveComponent* const Component = Hit.GetComponent();
        if (City->IsTerrainComponent(Component) || City->IsCityGeometryHit(Component, Hit.Location))
        {
            OutZ = Hit.Location.Z;
            return true;
        }
    }
    return false;
}

bool AVertigyroMissionSystemActor::GetFlameWorldPoint(const FVertigyroMissionFlame& Flame, FVector& OutLocation) const
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    FVector Centre;
    if (!Traffic || !Traffic->TileToWorld(Flame.TileX, Flame.TileY, Centre))
    {
        return false;
    }
    const FVector Point = Centre + Traffic->OriginalToWorld(Flame.OffsetX, 0, Flame.OffsetZ);
    const std::ptrdiff_t Index = &Flame - Director.Flames.data();
    FFlameSurface* const Cached = Index >= 0 && Index < static_cast<std::ptrdiff_t>(FlameSurfaces.size()) &&
                                          Index < static_cast<std::ptrdiff_t>(Director.Flames.size())
                                      ? &FlameSurfaces[static_cast<std::size_t>(Index)]
                                      : nullptr;
    double SurfaceZ = 0.0;
    if (Cached && Cached->bValid && Cached->TileX == Flame.TileX && Cached->TileY == Flame.TileY &&
        Cached->OffsetX == Flame.OffsetX && Cached->OffsetZ == Flame.OffsetZ && Cached->Demolitions == DemolitionCount)
    {
        SurfaceZ = Cached->Z;
    }
    else
    {
        if (!TraceFireSurface(Point, SurfaceZ))
        {
            SurfaceZ = Centre.Z;
        }
        if (Cached)
        {
            *Cached = {Flame.TileX, Flame.TileY, Flame.OffsetX, Flame.OffsetZ, DemolitionCount, true, SurfaceZ};
        }
    }
    OutLocation = FVector(Point.X, Point.Y, SurfaceZ + Traffic->OriginalToWorld(0, Flame.Height, 0).Z);
    return true;
}

void AVertigyroMissionSystemActor::UpdateFireLoopSound()
{
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this);
    const AVertigyroTrafficSystemActor* const Traffic = Audio ? GetTrafficSystem() : nullptr;
    if (!Traffic)
    {
        return;
    }
    const FVector& Listener = Audio->GetListenerLocation();
    double Best = std::numeric_limits<double>::max();
    FVector Nearest;
    bool bFound = false;
    for (const FVertigyroMissionFlame& Flame : Director.Flames)
    {
        FVector Centre;
        if (!Flame.bActive || !Traffic->TileToWorld(Flame.TileX, Flame.TileY, Centre))
        {
            continue;
        }
        const double Distance = FVector::DistSquared(Centre, Listener);
        if (Distance < Best)
        {
            Best = Distance;
            Nearest = Centre;
            bFound = true;
        }
    }
    if (!bFound)
    {
        Audio->StopSlot(FireLoopSoundSlot);
    }
    else if (Audio->IsSlotPlaying(FireLoopSoundSlot))
    {
        Audio->SetSlotLocation(FireLoopSoundSlot, Nearest);
    }
    else
    {
        Audio->PlaySlotAtLocation(FireLoopSoundSlot, Nearest, 1);
    }
}

void AVertigyroMissionSystemActor::UpdateFireRendering(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroMissionSystemActor::UpdateSirensAndHose(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroMissionSystemActor::UpdateRiotTracing(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

bool AVertigyroMissionSystemActor::StartCarFireForAgent(AVertigyroGroundAgent* Vehicle)
{
    (void)Vehicle;
    return false;
}

bool AVertigyroMissionSystemActor::StartMedevacForAgent(AVertigyroGroundAgent* Pedestrian)
{
    (void)Pedestrian;
    return false;
}

int32 AVertigyroMissionSystemActor::ForceBuildingFire()
{
    return Director.StartRandomBuildingFire();
}

int32 AVertigyroMissionSystemActor::ForceCarFire()
{
    return Director.StartRandomCarFire();
}
