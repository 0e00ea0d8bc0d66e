/*
 * Runs the plane and the UFO near the viewed part of the city, from spawn through cruise and hits
 * to the fall. UpdateAirVehicle is the per-frame step for one slot: it revives an idle aircraft
 * with SpawnAirVehicleNearView, chains half-tile legs with StartAirLeg and ends a fall in
 * ResolveAirVehicleImpact. SweepAirVehicles turns a segment into a slot index, the same index
 * ApplyProjectileHitToAirVehicle takes. A hit just sets bCrashRequested; the next update turns
 * that into a fall, which gives Heading a new meaning. All of them share the AirVehicles entries.
 */
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Math/MathUtility.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/Ambient/VertigyroAmbientMissions.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float AirRespawnSeconds = 60.0f;
constexpr float UfoBeamPeriodSeconds = 180.0f;
// Cruise height above the terrain, in tiles.
constexpr float CruiseHeightTiles = 5.9375f;
// Share of the height error corrected per second: 100 cm too low at the start of a leg gives a
// climb of 93.75 cm per second.
constexpr float ClimbGain = 0.9375f;
constexpr float UfoStepSeconds = 1.0f / 15.0f;
// Caps the catch-up work after a long frame.
constexpr int32 MaxUfoStepsPerFrame = 4;
constexpr int32 UfoBeamEffect = 11;
constexpr int32 MissileHit = 3;
constexpr int32 RoundHit = 7;
constexpr int32 UfoMissilesToDown = 10;
constexpr int32 MinSpawnTile = 3;
constexpr int32 MaxSpawnTile = 124;
constexpr int32 PlaneDownNotice = 48;
constexpr int32 UfoDownNotice = 39;
const FVector UpAxis(0.0, 0.0, 1.0);

// Refuses further hits once a crash is requested, so an aircraft cannot be downed twice before its
// next update begins the fall.
bool CanBeHit(const FVertigyroAmbientAirVehicle& Air)
{
    return Air.bActive && !Air.bFalling && !Air.bCrashRequested;
}

// Where the segment enters the box, as a fraction of its length; Start inside gives 0.
bool EnterBox(const FVector& Start, const FVector& Delta, const FVector& Min, const FVector& Max, double& OutT)
{
    double Enter = 0.0;
    double Leave = 1.0;
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        const double From = Start[Axis];
        const double Step = Delta[Axis];
        // A segment parallel to these faces would divide by about zero; it can hit only if it
        // already lies between them.
        if (std::abs(Step) < 1e-12)
        {
            if (From < Min[Axis] || From > Max[Axis])
            {
                return false;
            }
            continue;
        }
        double Near = (Min[Axis] - From) / Step;
        double Far = (Max[Axis] - From) / Step;
        // Moving down the axis meets the Max face first. From 10 with step -10 and a box from 4 to
        // 6, Near is 0.6 and Far 0.4, so they are swapped.
        if (Near > Far)
        {
            std::swap(Near, Far);
        }
        Enter = std::max(Enter, Near);
        Leave = std::min(Leave, Far);
        // The segment must be inside all three axis ranges at once; when the latest entry comes
        // after the earliest exit, it misses.
        if (Enter > Leave)
        {
            return false;
        }
    }
    OutT = Enter;
    return true;
}
} // namespace

void AVertigyroAmbientVehiclesActor::UpdateAirVehicle(int32 Slot, float DeltaSeconds)
{
    FVertigyroAmbientAirVehicle& Air = AirVehicles[Slot];
    const bool bUfo = Air.Type == AmbientUfoType;
    if (!Air.bActive)
    {
        // A UFO brought down by its tenth missile stays away, because HitCount is reset by a spawn
        // and this return comes before the spawn.
        if (bUfo && (!bEnableUfo || Air.HitCount >= UfoMissilesToDown))
        {
            return;
        }
        Air.RespawnSeconds += DeltaSeconds;
        if (!Air.bFalling && Air.RespawnSeconds > AirRespawnSeconds)
        {
            SpawnAirVehicleNearView(Slot);
        }
        if (!Air.bActive)
        {
            return;
        }
    }
    // An aircraft that is falling or about to fall is exempt, so it still reaches the ground and
    // gets its impact when the view has moved away.
    if (!Air.bFalling && !Air.bCrashRequested &&
        TileDistanceToView(FIntPoint(Air.TileX, Air.TileY)) > GetDespawnDistanceTiles())
    {
        Air.bActive = 0;
        if (Air.Mesh)
        {
            Air.Mesh->SetVisibility(false);
        }
        return;
    }
    AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem();
    if (bUfo)
    {
        const float Pending = UfoStepAccumulator + DeltaSeconds;
        const int32 Steps = static_cast<int32>(std::floor(Pending / UfoStepSeconds));
        // Whole steps are taken off even when the cap below skips some, so no backlog builds up.
        // At 0.5 seconds, 7 steps are due, 4 run and about 0.033 seconds carry over.
        UfoStepAccumulator = Pending - static_cast<float>(Steps) * UfoStepSeconds;
        if (Traffic)
        {
            for (int32 Step = 0; Step < std::min(Steps, MaxUfoStepsPerFrame); ++Step)
            {
                Traffic->LurePedestriansToActor(Air.Mesh);
            }
        }
        Air.UfoBeamSeconds -= DeltaSeconds;
        if (Air.UfoBeamSeconds < 0.0f && !Air.bFalling && !Air.bCrashRequested)
        {
            Air.UfoBeamSeconds = UfoBeamPeriodSeconds;
            if (EffectComponent)
            {
                EffectComponent->SpawnTypedEffect(UfoBeamEffect, Air.Location, FVector(0.0, 0.0, -60.0), 0.0f, -1, -1);
            }
        }
    }
    // Has to precede the movement, since it replaces the flight heading with the fall direction
    // and sets bFalling for the branch below.
    if (Air.bCrashRequested)
    {
        StartAirVehicleFall(Slot);
    }
    const float StepCm = DeltaSeconds * Air.Speed;
    if (Air.bFalling)
    {
        const FVector Next = Air.Location + Air.Heading * static_cast<double>(StepCm);
        int32 X = 0;
        int32 Y = 0;
        // Off the map the last valid tile is kept, and that is the tile the impact is resolved on.
        if (Traffic && Traffic->WorldToTile(Next, X, Y))
        {
            Air.TileX = X;
            Air.TileY = Y;
        }
        float Ground = static_cast<float>(Next.Z);
        // Without a terrain height, the aircraft's own height stands in for the ground.
        if (!Traffic || !Traffic->GetTerrainHeightAt(Next, Ground))
        {
            Ground = static_cast<float>(Next.Z);
        }
        Air.Location.X = Next.X;
        Air.Location.Y = Next.Y;
        if (Next.Z > Ground)
        {
            Air.Location.Z = Next.Z;
        }
        else
        {
            Air.Location.Z = Ground;
            ResolveAirVehicleImpact(Slot, FIntPoint(Air.TileX, Air.TileY));
            // The impact has hidden the mesh and reset the slot, so the transform update below
            // must not run.
            return;
        }
    }
    else
    {
        // Stops the move exactly at the leg's end; any rest of this frame's step is dropped.
        const float Move = std::min(Air.LegDistanceLeft, StepCm);
        Air.LegDistanceLeft -= Move;
        Air.Location.X += Air.Heading.X * Move;
        Air.Location.Y += Air.Heading.Y * Move;
        Air.Location.Z += Air.Heading.Z * Move + DeltaSeconds * Air.ClimbRate;
        if (Air.LegDistanceLeft <= 0.0f)
        {
            int32 X = 0;
            int32 Y = 0;
            if (Traffic && Traffic->WorldToTile(Air.Location, X, Y))
            {
                Air.TileX = X;
                Air.TileY = Y;
            }
            StartAirLeg(Slot);
        }
    }
    SetVehicleMeshTransform(Air.Mesh, Air.Location, Air.Heading, 0.0f, 0.0f);
}

// Puts the aircraft at cruise height over a tile beside the view and sends it roughly toward the
// view. Returns false with bActive unchanged when the view tile, the traffic system or a world
// position is unavailable.
bool AVertigyroAmbientVehiclesActor::SpawnAirVehicleNearView(int32 Slot)
{
    FVertigyroAmbientAirVehicle& Air = AirVehicles[Slot];
    // Also when the spawn fails, so it is tried again a full period later.
    Air.RespawnSeconds = 0.0f;
    FIntPoint View;
    if (!GetViewTile(View))
    {
        return false;
    }
    const FIntPoint Start = DrawTileBesideView(View, GetAirSpawnOffsetTiles(), MinSpawnTile, MaxSpawnTile);
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem();
    FVector StartPoint;
    FVector ViewPoint;
    if (!Traffic || !Traffic->TileToWorld(Start.X, Start.Y, StartPoint) ||
        !Traffic->TileToWorld(View.X, View.Y, ViewPoint))
    {
        return false;
    }
    Air.TileX = Start.X;
    Air.TileY = Start.Y;
    Air.Location = StartPoint + FVector(0.0, 0.0, GetTileSizeCm() * CruiseHeightTiles);
    FVector Toward = ViewPoint - StartPoint;
    Toward.Z = 0.0;
    Toward = Toward.GetSafeNormal();
    // When both points coincide there is no direction to normalise, so +X is used.
    if (Toward.IsNearlyZero())
    {
        Toward = FVector(1.0, 0.0, 0.0);
    }
    // Aims up to 30 degrees either side of the view: a draw of 0 gives +30.0 degrees, a draw of
    // 599 gives -29.9.
    Air.Heading = Toward.RotateAngleAxis((300 - DrawBelow(600)) * 0.1, UpAxis);
    Air.bActive = 1;
    Air.bFalling = 0;
    Air.RespawnSeconds = 0.0f;
    Air.HitCount = 0;
    StartAirLeg(Slot);
    SetVehicleMeshTransform(Air.Mesh, Air.Location, Air.Heading, 0.0f, 0.0f);
    return true;
}

// Begins the next half tile of flight from the current Location, so position and heading must be
// set first. The climb rate is fixed here for the whole leg, which makes the height follow the
// terrain in short corrections.
void AVertigyroAmbientVehiclesActor::StartAirLeg(int32 Slot)
{
    FVertigyroAmbientAirVehicle& Air = AirVehicles[Slot];
    // One draw value in eight turns the UFO, by +80.0 degrees for a second draw of 0 down to -79.9
    // for 1599; the plane keeps its spawn heading.
    if (Air.Type == AmbientUfoType && DrawBelow(8) == 0)
    {
        Air.Heading = Air.Heading.RotateAngleAxis((800 - DrawBelow(1600)) * 0.1, UpAxis);
    }
    const float TileSize = GetTileSizeCm();
    Air.ClimbRate = 0.0f;
    Air.LegDistanceLeft = TileSize * 0.5f;
    float Terrain = 0.0f;
    if (const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem();
        Traffic && Traffic->GetTerrainHeightAt(Air.Location, Terrain))
    {
        Air.ClimbRate = (TileSize * CruiseHeightTiles + Terrain - static_cast<float>(Air.Location.Z)) * ClimbGain;
    }
}

// Returns whether the hit counted as a strike, not whether it did harm. Either hit kind downs the
// plane at once, while a round on the UFO returns true and changes nothing.
bool AVertigyroAmbientVehiclesActor::ApplyProjectileHitToAirVehicle(int32 AirSlot, int32 HitKind)
{
    if (AirSlot < 0 || AirSlot > 1 || (HitKind != MissileHit && HitKind != RoundHit) || !CanBeHit(AirVehicles[AirSlot]))
    {
        return false;
    }
    FVertigyroAmbientAirVehicle& Air = AirVehicles[AirSlot];
    if (Air.Type == AmbientPlaneType)
    {
        Air.HitCount = 1;
        Air.bCrashRequested = 1;
        Air.MissionEventId = -1;
        if (IVertigyroAmbientMissions* const Missions = FindMissionSystem())
        {
            Missions->NotifyEvent(PlaneDownNotice, -1, 1, false);
        }
    }
    else if (HitKind == MissileHit && ++Air.HitCount >= UfoMissilesToDown)
    {
        Air.bCrashRequested = 1;
        Air.MissionEventId = -1;
    }
    return true;
}

// Returns the slot whose mesh bounds the segment enters first, or -1. OutHitPoint is written only
// on a hit, and a segment of almost no length hits nothing.
int32 AVertigyroAmbientVehiclesActor::SweepAirVehicles(const FVector& Start, const FVector& End, FVector& OutHitPoint)
{
    const FVector Delta = End - Start;
    if (Delta.IsNearlyZero(0.0001))
    {
        return -1;
    }
    int32 Best = -1;
    double BestScore = 0.0;
    FVector BestPoint;
    for (int32 Slot = 0; Slot < 2; ++Slot)
    {
        const FVertigyroAmbientAirVehicle& Air = AirVehicles[Slot];
        if (!Air.bActive || Air.bFalling || !Air.Mesh)
        {
            continue;
        }
        const FBoxSphereBounds& Bounds = Air.Mesh->GetBounds();
        double T = 0.0;
        if (!EnterBox(Start, Delta, Bounds.Origin - Bounds.BoxExtent, Bounds.Origin + Bounds.BoxExtent, T))
        {
            continue;
        }
        const FVector Point = Start + Delta * T;
        // Squared distance orders the candidates just as distance would, without a square root.
        const double Score = FVector::DistSquared(Start, Point);
        if (Best < 0 || Score < BestScore)
        {
            Best = Slot;
            BestScore = Score;
            BestPoint = Point;
        }
    }
    if (Best >= 0)
    {
        OutHitPoint = BestPoint;
    }
    return Best;
}

void AVertigyroAmbientVehiclesActor::StartAirVehicleFall(int32 Slot)
{
    FVertigyroAmbientAirVehicle& Air = AirVehicles[Slot];
    const bool bUfo = Air.Type == AmbientUfoType;
    if (bUfo)
    {
        // The plane's notice went out with the hit; the UFO's goes out here, as the fall starts.
        if (IVertigyroAmbientMissions* const Missions = FindMissionSystem())
        {
            Missions->NotifyEvent(UfoDownNotice, -1, 1, false);
        }
    }
    if (!Air.bActive)
    {
        return;
    }
    if (bUfo)
    {
        // Each axis gets -1, 0 or 1, so the UFO drops straight down, at 45 degrees along one axis,
        // or about 55 degrees off vertical along both.
        const double Y = 1 - DrawBelow(3);
        const double X = 1 - DrawBelow(3);
        Air.Heading = FVector(X, Y, -1.0).GetSafeNormal();
    }
    else
    {
        float Ground = static_cast<float>(Air.Location.Z);
        const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem();
        if (!Traffic || !Traffic->GetTerrainHeightAt(Air.Location, Ground))
        {
            Ground = static_cast<float>(Air.Location.Z);
        }
        const FVector Below(Air.Location.X, Air.Location.Y, Ground);
        Air.Heading = (Below - Air.Location).GetSafeNormal();
        // Already at ground level the difference is zero, and a zero heading would leave the plane
        // hanging.
        if (Air.Heading.IsNearlyZero())
        {
            Air.Heading = FVector(0.0, 0.0, -1.0);
        }
    }
    Air.bCrashRequested = 0;
    Air.bFalling = 1;
}

// Does not look at bActive, so the mesh is returned while the UFO is hidden too.
UProceduralMeshComponent* AVertigyroAmbientVehiclesActor::FindUfoComponent() const
{
    for (const FVertigyroAmbientAirVehicle& Air : AirVehicles)
    {
        if (Air.Type == AmbientUfoType && Air.Mesh)
        {
            return Air.Mesh;
        }
    }
    return nullptr;
}

USceneComponent* AVertigyroAmbientVehiclesActor::FindUfoFollowTarget() const
{
    return FindUfoComponent();
}
