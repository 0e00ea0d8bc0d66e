/*
 * Sails boats from water tile to water tile and decides when they appear and vanish. UpdateBoat
 * runs one boat's frame in order: lifetime checks, rotor wash, wake, movement, choice of the next
 * tile, then the pose. ChooseNextBoatTile may call DeactivateBoat, so bActive has to be checked
 * after it. Ordinary boats live by their distance to the view and respawn on a timer; the rescue
 * boat lives by its mission event and a countdown, and is not respawned here.
 */
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Math/MathUtility.h"
#include "Ground/Faces/VertigyroPassengerCarrier.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/Ambient/VertigyroAmbientMissions.h"
#include "Traffic/Ambient/VertigyroAmbientRings.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float BoatRespawnSeconds = 10.0f;
constexpr float WakePeriodSeconds = 0.9f;
constexpr int32 MinBoatTile = 1;
constexpr int32 MaxBoatTile = 126;
constexpr int32 SpawnRings = 7;
constexpr int32 FallbackRings = 2;
constexpr int32 RescueWakeEffect = 1;
constexpr int32 BoatWakeEffect = 7;
constexpr float WakeSizeUnits = 20.0f;
constexpr int32 RescueLossSizeStep = 4;
// Original units: the wash reaches this high and speeds a boat up by at most this much.
constexpr double WashHeightUnits = 70.0;
constexpr double WashBoostUnits = 30.0;
const FIntPoint Neighbours[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

FIntPoint TileOf(const FVertigyroAmbientBoat& Boat)
{
    return FIntPoint(Boat.TileX, Boat.TileY);
}

// The first local player's pawn when it is the helicopter (the one pawn that carries people).
const APawn* FindHelicopterPawn(const UWorld* World)
{
    const APlayerController* const Player = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* const Pawn = Player ? Player->GetPawn() : nullptr;
    return Pawn && dynamic_cast<const IVertigyroPassengerCarrier*>(Pawn) ? Pawn : nullptr;
}
} // namespace

// Draws a speed from 10 units per second upward, 17 for a draw of 7. The rescue boat's is divided
// by 5 minus the city tier: 12 units at tier 3 become 6, and tier 1 gives a quarter.
void AVertigyroAmbientVehiclesActor::RandomizeBoatSpeed(FVertigyroAmbientBoat& Boat)
{
    float Units = static_cast<float>(10 + DrawBelow(8));
    if (Boat.Type == AmbientRescueBoatType)
    {
        const IVertigyroAmbientMissions* const Missions = FindMissionSystem();
        const int32 Tier = Missions ? Missions->GetCityTier() : 1;
        // The floor of 1 prevents a division by zero at tier 5 and a negative speed above it.
        Units /= static_cast<float>(std::max(1, 5 - Tier));
    }
    Boat.BaseSpeed = Units * GetOriginalUnitCm();
    Boat.Speed = Boat.BaseSpeed;
}

// Picks a random water neighbour of the current tile and aims the boat at its centre. The current
// and previous tile and Location must be up to date. Ends with either a valid next tile or a
// deactivated boat.
void AVertigyroAmbientVehiclesActor::ChooseNextBoatTile(FVertigyroAmbientBoat& Boat)
{
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem();
    FIntPoint Water[4];
    FIntPoint Onward[4];
    int32 WaterCount = 0;
    int32 OnwardCount = 0;
    for (const FIntPoint& Step : Neighbours)
    {
        const FIntPoint Tile(Boat.TileX + Step.X, Boat.TileY + Step.Y);
        // With no traffic system no tile counts as water, so the function returns below before
        // Traffic is used.
        if (!Traffic || !Traffic->IsWaterTile(Tile.X, Tile.Y))
        {
            continue;
        }
        Water[WaterCount++] = Tile;
        // PlaceBoatNear sets the previous tile to -1, -1, which matches no neighbour, so a new
        // boat may leave in any direction that has water.
        if (Tile.X != Boat.PrevTileX || Tile.Y != Boat.PrevTileY)
        {
            Onward[OnwardCount++] = Tile;
        }
    }
    if (WaterCount == 0)
    {
        DeactivateBoat(Boat);
        return;
    }
    // Back the way it came only at a dead end.
    const FIntPoint Next = OnwardCount > 0 ? Onward[DrawBelow(OnwardCount)] : Water[DrawBelow(WaterCount)];
    Boat.NextTileX = Next.X;
    Boat.NextTileY = Next.Y;
    FVector Centre;
    if (!Traffic->TileToWorld(Next.X, Next.Y, Centre))
    {
        DeactivateBoat(Boat);
        return;
    }
    // Measured from where the boat really is, not from its tile's centre, so sideways drift is
    // made good on the next leg. Height is left out because the water level sets it.
    const FVector Toward(Centre.X - Boat.Location.X, Centre.Y - Boat.Location.Y, 0.0);
    const double Distance = Toward.Size();
    Boat.DistanceLeft = static_cast<float>(Distance);
    // Already at the centre, the old heading is kept rather than dividing by about zero.
    if (Distance >= 0.0001)
    {
        Boat.Heading = Toward / Distance;
    }
}

// Hides the boat and forgets its next tile. MissionEventId and RescueSecondsLeft are left for the
// caller to clear. Clearing the riders empties the seat list; it does not remove the people.
void AVertigyroAmbientVehiclesActor::DeactivateBoat(FVertigyroAmbientBoat& Boat)
{
    Boat.bActive = 0;
    Boat.NextTileX = -1;
    Boat.NextTileY = -1;
    if (Boat.Mesh)
    {
        Boat.Mesh->SetVisibility(false);
    }
    if (IsRescueBoat(Boat))
    {
        RescueBoatRiders.clear();
    }
}

// True when the tile and its eight neighbours are all water, which keeps the rescue boat a tile
// away from land. False without a traffic system.
bool AVertigyroAmbientVehiclesActor::IsOpenWaterAround(const FIntPoint& Tile) const
{
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem();
    if (!Traffic)
    {
        return false;
    }
    for (int32 Dy = -1; Dy <= 1; ++Dy)
    {
        for (int32 Dx = -1; Dx <= 1; ++Dx)
        {
            if (!Traffic->IsWaterTile(Tile.X + Dx, Tile.Y + Dy))
            {
                return false;
            }
        }
    }
    return true;
}

// Prefers the height sampled at this spot, then the city's general water level, and otherwise
// leaves InOutZ alone. UpdateBoat passes a location together with its own Z, so Location has to be
// read before InOutZ is written.
void AVertigyroAmbientVehiclesActor::ApplyWaterLevel(const FVector& Location, double& InOutZ) const
{
    const AUrbanexCityActor* const City = FindCityActor();
    if (!City)
    {
        return;
    }
    float Height = 0.0f;
    uint8 TileClass = 0;
    if (City->SampleGroundAtLocation(Location, Height, TileClass))
    {
        InOutZ = Height;
    }
    else if (City->bHasWaterLevel)
    {
        InOutZ = City->WaterLevelCm;
    }
}

// Tries the tiles around Tile and settles the boat on one that suits it. The callback returns true
// only once the boat has a tile, a next tile and a visible mesh. Rejected candidates may already
// have changed the boat's fields.
bool AVertigyroAmbientVehiclesActor::PlaceBoatNear(FVertigyroAmbientBoat& Boat, const FIntPoint& Tile, int32 Rings)
{
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem();
    if (!Traffic)
    {
        return false;
    }
    const bool bRescue = IsRescueBoat(Boat);
    return VisitAmbientRingTiles(Tile, Rings,
                                 [&](const FIntPoint& Candidate)
                                 {
                                     if (Candidate.X < MinBoatTile || Candidate.X > MaxBoatTile ||
                                         Candidate.Y < MinBoatTile || Candidate.Y > MaxBoatTile)
                                     {
                                         return false;
                                     }
                                     const bool bWater = bRescue ? IsOpenWaterAround(Candidate)
                                                                 : Traffic->IsWaterTile(Candidate.X, Candidate.Y);
                                     FVector Point;
                                     if (!bWater || !Traffic->TileToWorld(Candidate.X, Candidate.Y, Point))
                                     {
                                         return false;
                                     }
                                     // Location and tiles must be set before ChooseNextBoatTile,
                                     // which reads them.
                                     Boat.Location = Point;
                                     ApplyWaterLevel(Point, Boat.Location.Z);
                                     Boat.TileX = Candidate.X;
                                     Boat.TileY = Candidate.Y;
                                     Boat.PrevTileX = Boat.PrevTileY = -1;
                                     Boat.NextTileX = Boat.NextTileY = -1;
                                     Boat.bActive = 1;
                                     Boat.RespawnSeconds = 0.0f;
                                     Boat.WakeSeconds = WakePeriodSeconds;
                                     RandomizeBoatSpeed(Boat);
                                     ChooseNextBoatTile(Boat);
                                     // A lone water tile has nowhere to sail to, so the boat was
                                     // deactivated and this candidate is refused.
                                     if (!Boat.bActive)
                                     {
                                         return false;
                                     }
                                     SetBoatTransform(Boat, Boat.Location, FRotator::ZeroRotator);
                                     return true;
                                 });
}

bool AVertigyroAmbientVehiclesActor::SpawnBoatNearView(FVertigyroAmbientBoat& Boat)
{
    // Reset before anything can fail, so a failed spawn waits the full period again instead of
    // retrying next frame.
    Boat.RespawnSeconds = 0.0f;
    FIntPoint View;
    if (!FindMissionSystem() || !GetViewTile(View))
    {
        return false;
    }
    const FIntPoint Target = DrawTileBesideView(View, GetSurfaceSpawnOffsetTiles(), MinBoatTile, MaxBoatTile);
    // A boat placed beyond the despawn distance counts as a failure, since UpdateBoat would remove
    // it again.
    if (PlaceBoatNear(Boat, Target, SpawnRings) && TileDistanceToView(TileOf(Boat)) <= GetDespawnDistanceTiles())
    {
        return true;
    }
    if (const FIntPoint* const Nearest = FindNearestTileInView(WaterTiles))
    {
        return PlaceBoatNear(Boat, *Nearest, FallbackRings);
    }
    // The first attempt may have left a visible boat too far away; it is withdrawn here.
    DeactivateBoat(Boat);
    return false;
}

void AVertigyroAmbientVehiclesActor::UpdateBoat(FVertigyroAmbientBoat& Boat, float DeltaSeconds)
{
    const bool bRescue = IsRescueBoat(Boat);
    if (!Boat.bActive)
    {
        if (bRescue)
        {
            return;
        }
        Boat.RespawnSeconds += DeltaSeconds;
        if (Boat.RespawnSeconds > BoatRespawnSeconds)
        {
            SpawnBoatNearView(Boat);
        }
        if (!Boat.bActive)
        {
            return;
        }
    }
    IVertigyroAmbientMissions* const Missions = FindMissionSystem();
    if (bRescue)
    {
        // The rescue ends with its event, or when an event is set but no mission system can vouch
        // for it.
        if ((Boat.MissionEventId != -1 && !Missions) || (Missions && !Missions->IsEventActive(Boat.MissionEventId)))
        {
            DeactivateBoat(Boat);
            Boat.MissionEventId = -1;
            Boat.RescueSecondsLeft = 0.0f;
            return;
        }
        // Done before the countdown check so that the loss effect appears at water height.
        ApplyWaterLevel(Boat.Location, Boat.Location.Z);
        Boat.RescueSecondsLeft -= DeltaSeconds;
        if (Boat.RescueSecondsLeft < 0.0f)
        {
            if (EffectComponent)
            {
                EffectComponent->SpawnCategory7Effect(Boat.Location, RescueLossSizeStep, -1, -1, true);
            }
            // Copied because the field is cleared before the event's people are removed.
            const int32 LostEvent = Boat.MissionEventId;
            DeactivateBoat(Boat);
            Boat.MissionEventId = -1;
            Boat.RescueSecondsLeft = 0.0f;
            if (Missions)
            {
                Missions->RemoveMissionAgents(LostEvent);
            }
            return;
        }
    }
    else if (TileDistanceToView(TileOf(Boat)) > GetDespawnDistanceTiles())
    {
        DeactivateBoat(Boat);
        return;
    }

    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem();
    const double UnitCm = GetOriginalUnitCm();
    // Starts again from the base speed each frame; otherwise the wash boost would pile up.
    Boat.Speed = Boat.BaseSpeed;
    FVector WashTarget = FVector::ZeroVector;
    if (const APawn* const Helicopter = Traffic ? FindHelicopterPawn(GetWorld()) : nullptr)
    {
        const FVector Rotor = Helicopter->GetRootComponent() ? Helicopter->GetRootComponent()->GetComponentLocation()
                                                             : Helicopter->GetActorLocation();
        int32 X = 0;
        int32 Y = 0;
        const double Height = Rotor.Z - Boat.Location.Z;
        const double Reach = WashHeightUnits * UnitCm;
        // The wash works only from directly above the boat's tile, between 0 and 70 units up.
        if (Traffic->WorldToTile(Rotor, X, Y) && X == Boat.TileX && Y == Boat.TileY && Height >= 0.0 && Height <= Reach)
        {
            // Falls off evenly with height: at 35 of 70 units the strength is 0.5, which adds 15
            // units per second.
            const double Strength = 1.0 - Height / Reach;
            Boat.Speed += static_cast<float>(WashBoostUnits * UnitCm * Strength);
            const FVector Away(Boat.Location.X - Rotor.X, Boat.Location.Y - Rotor.Y, 0.0);
            // A rotor exactly over the boat gives no direction, so the push is zero and just the
            // speed boost remains.
            WashTarget = Away.GetSafeNormal() * (BoatRotorWashPushUnits * UnitCm * Strength);
        }
    }
    const double Smoothing = std::max(BoatRotorWashSmoothSeconds, 0.01f);
    // Eases toward the target independently of frame rate, covering about 63 percent of the gap in
    // one smoothing time. With no helicopter near, the target is zero and the drift dies away. The
    // 0.01 floor above avoids a division by zero.
    Boat.WashVelocity += (WashTarget - Boat.WashVelocity) * (1.0 - std::exp(-DeltaSeconds / Smoothing));

    Boat.WakeSeconds -= DeltaSeconds;
    if (Boat.WakeSeconds < 0.0f)
    {
        Boat.WakeSeconds = WakePeriodSeconds;
        if (EffectComponent)
        {
            // The wake's velocity points astern at half the boat's current speed, wash boost
            // included.
            EffectComponent->SpawnTypedEffect(bRescue ? RescueWakeEffect : BoatWakeEffect, Boat.Location,
                                              Boat.Heading * (-0.5 * Boat.Speed),
                                              static_cast<float>(WakeSizeUnits * UnitCm), -1, -1);
        }
    }

    // A boat that loses its way stops here, so its hidden mesh is not shown again below.
    if (Boat.NextTileX == -1)
    {
        ChooseNextBoatTile(Boat);
        if (!Boat.bActive)
        {
            return;
        }
    }
    const float StepCm = DeltaSeconds * Boat.Speed;
    // Counts the boat's own travel and not the drift. A step past the centre is not cut short; the
    // next leg starts from wherever the boat ended up.
    Boat.DistanceLeft -= StepCm;
    Boat.Location += Boat.Heading * static_cast<double>(StepCm);
    const FVector Drift = Boat.Location + Boat.WashVelocity * static_cast<double>(DeltaSeconds);
    int32 DriftX = 0;
    int32 DriftY = 0;
    if (Traffic && Traffic->WorldToTile(Drift, DriftX, DriftY))
    {
        const bool bAccepted =
            bRescue ? IsOpenWaterAround(FIntPoint(DriftX, DriftY)) : Traffic->IsWaterTile(DriftX, DriftY);
        // Drift that would leave permitted water is refused and its velocity dropped, so the wash
        // cannot push a boat ashore. The boat's own step above is kept either way.
        if (bAccepted)
        {
            Boat.Location = Drift;
        }
        else
        {
            Boat.WashVelocity = FVector::ZeroVector;
        }
    }
    ApplyWaterLevel(Boat.Location, Boat.Location.Z);
    if (Boat.DistanceLeft <= 0.0f)
    {
        // The current tile has to be saved as the previous one before it is overwritten, or the
        // boat could not tell which way it came.
        Boat.PrevTileX = Boat.TileX;
        Boat.PrevTileY = Boat.TileY;
        Boat.TileX = Boat.NextTileX;
        Boat.TileY = Boat.NextTileY;
        ChooseNextBoatTile(Boat);
        if (!Boat.bActive)
        {
            return;
        }
    }
    FVector Shown;
    FRotator Waves;
    ProbeBoatWaves(Boat.Location, Boat.Heading, Shown, Waves);
    SetBoatTransform(Boat, Shown, Waves);
    if (bRescue)
    {
        CarryRescueBoatRiders(Boat);
    }
}
