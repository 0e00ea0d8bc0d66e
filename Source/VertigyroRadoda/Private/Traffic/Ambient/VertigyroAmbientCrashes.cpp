/*
 * Ends an aircraft's fall: crash effects, reset of the slot, then a wreck and a mission event
 * chosen by the tile. UpdateAirVehicle calls ResolveAirVehicleImpact once the aircraft reaches the
 * ground. Water raises a rescue event, a free tile a fire event, and anything else is booked to
 * the event the aircraft already carried. Without a mission system the slot is still reset, but no
 * wreck is made.
 */
#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Math/MathUtility.h"
#include "Core/Math/Rotator.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/Ambient/VertigyroAmbientMissions.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

namespace
{
constexpr int32 CrashSoundSlot = 26;
constexpr int32 DiveSoundSlot = 27;
constexpr int32 DebrisEffect = 4;
constexpr int32 BoatRescueEvent = 0x90;
constexpr int32 BuildingFireEvent = 0x1;
constexpr int32 CrashNotice = 29;
constexpr int32 WreckFireNotice = 24;
constexpr int32 WreckFireFlag = 0x400;
constexpr int32 WreckCountWithEvent = 4;
} // namespace

void AVertigyroAmbientVehiclesActor::ResolveAirVehicleImpact(int32 Slot, const FIntPoint& Tile)
{
    FVertigyroAmbientAirVehicle& Air = AirVehicles[Slot];
    // Read now because the slot's event id is cleared below, while the notices still need it.
    const int32 EventId = Air.MissionEventId;
    FVector WreckHeading(Air.Heading.X, Air.Heading.Y, 0.0);
    WreckHeading = WreckHeading.GetSafeNormal();
    // A plane falls vertically, so its flattened heading is zero and the wreck faces +X.
    if (WreckHeading.IsNearlyZero())
    {
        WreckHeading = FVector(1.0, 0.0, 0.0);
    }
    SpawnCrashEffects(Air.Location, EventId, 3 + DrawBelow(3));
    Air.bActive = 0;
    if (Air.Mesh)
    {
        Air.Mesh->SetVisibility(false);
    }
    Air.bCrashRequested = 0;
    Air.bFalling = 0;
    Air.MissionEventId = -1;
    // Starts the respawn wait from zero. The reset comes before the mission check so that the slot
    // is freed in either case.
    Air.RespawnSeconds = 0.0f;

    IVertigyroAmbientMissions* const Missions = FindMissionSystem();
    if (!Missions)
    {
        return;
    }
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem();
    if (Traffic && Traffic->IsWaterTile(Tile.X, Tile.Y))
    {
        const int32 Rescue = Missions->CreateEvent(Tile.X, Tile.Y, BoatRescueEvent);
        CreateWreck(Air.Type, Air.Location, WreckHeading, 0.0f, Rescue, false, 0.0f);
        Missions->NotifyEvent(CrashNotice, EventId, WreckCountWithEvent, false);
        return;
    }
    if (Missions->IsTileFreeForEvent(Tile.X, Tile.Y))
    {
        // Creating the event can still fail on a free tile; -1 falls through to the general case
        // below.
        if (const int32 Fire = Missions->CreateEvent(Tile.X, Tile.Y, BuildingFireEvent); Fire != -1)
        {
            CreateWreck(Air.Type, Air.Location, WreckHeading, 0.0f, Fire, true, 0.0f);
            Missions->NotifyEvent(CrashNotice, EventId, WreckCountWithEvent, false);
            return;
        }
    }
    Missions->NotifyEvent(CrashNotice, EventId, 0, false);
    Missions->ApplyEventNotice(0, EventId, Tile.X, Tile.Y, 0, false);
    if (EventId != -1)
    {
        Missions->AddEventFlags(EventId, WreckFireFlag);
        Missions->NotifyEvent(WreckFireNotice, EventId, 1, true);
    }
    // The one wreck made with a burn timeout, as no new event was created for it.
    CreateWreck(Air.Type, Air.Location, WreckHeading, 0.0f, EventId, true, WreckBurnTimeoutSeconds);
}

void AVertigyroAmbientVehiclesActor::SpawnCrashEffects(const FVector& Location, int32 EventId, int32 DebrisCount)
{
    // Without the effect component the sound and the fire are skipped as well as the debris.
    if (!EffectComponent)
    {
        return;
    }
    if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
    {
        Audio->PlaySlotAtLocation(CrashSoundSlot, Location, 0);
        Audio->StopSlot(DiveSoundSlot);
    }
    const float UnitCm = GetOriginalUnitCm();
    for (int32 Piece = 0; Piece < DebrisCount; ++Piece)
    {
        const double Yaw = DrawBelow(3600) * 0.1;
        // Throws the debris almost straight up, from 75.0 to 86.9 degrees, at 25 to 54 units per
        // second in any compass direction.
        const double Pitch = (750 + DrawBelow(120)) * 0.1;
        const double SpeedCm = (25 + DrawBelow(30)) * static_cast<double>(UnitCm);
        const FVector Velocity = FRotator(Pitch, Yaw, 0.0).Vector() * SpeedCm;
        EffectComponent->SpawnTypedEffect(DebrisEffect, Location, Velocity, 0.0f, -1, -1);
    }
    EffectComponent->SpawnCategory8Effect(Location, 1, -1, -1);
    // The fire needs an event to belong to, so a crash with no event adds none.
    if (EventId != -1)
    {
        if (IVertigyroAmbientMissions* const Missions = FindMissionSystem())
        {
            Missions->AddFireAtWorldPoint(Location, EventId);
        }
    }
}
