// Fires started in the world, their fuses, water on them and where the director's flames stand.
#include "Audio/VertigyroAudioSubsystem.h"
#include "Audio/VertigyroSoundRules.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "City/Effects/VertigyroFireRenderComponent.h"
#include "Collision/Queries/CollisionQueryParams.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Memory/ScratchArray.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Missions/Director/VertigyroRiotLog.h"
#include "Missions/Director/VertigyroRiotTraceClock.h"
#include "Missions/Types/VertigyroFixedHeight.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/FixedPoint/FixedPointHelpers.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace
{
constexpr float FuseSeconds = 60.0f;
// At five puffs a second, a full fuse shows about 300 puffs.
constexpr float PuffIntervalSeconds = 0.2f;
constexpr uint8 PuffEffectType = 1;
constexpr double PuffRiseCmPerSec = 125.0;
constexpr float PuffSizeCm = 18.75f;
constexpr int32 FuseSoundSlot = 11;
constexpr int32 FireLoopSoundSlot = 13;
constexpr int32 EventTileSearchRadius = 6;
constexpr double SurfaceTraceReachCm = 6000.0;
constexpr int32 BuildingFireFlags = 0x1;
constexpr int32 CarFireFlags = 0x408;
constexpr int32 RiotFlags = 0x1000;
constexpr int32 FlameSmokeCategory = 6;
constexpr uint8 FlameSmokeEffectType = 12;
constexpr double FlameSmokeLiftCm = 31.25;
constexpr double FlameSmokeRiseCmPerSec = 6.25;
// Radians or not, the step only has to keep neighbouring flames from flickering in unison.
constexpr float FlamePhaseStep = 1.7f;
constexpr float VehicleFireScale = 0.8f;
constexpr float VehiclePhaseStep = 0.013f;
constexpr uint8 FireCardVehicleFlag = 0x1;
constexpr std::array<int32, 3> SirenSlots = {18, 19, 17}; // fire, police, hospital
constexpr int32 HoseSoundSlot = 20;
constexpr double AudibleRangeCm = 12000.0;
// The inverse of the default scale below: 1 / 6.25 = 0.16.
constexpr double CmToOriginalUnits = 0.16;
constexpr double HoseSoundSeconds = 1.0;
constexpr double DefaultOriginalUnitCm = 6.25;
constexpr double FixedScale = 65536.0;
// Four whole units in 16.16 fixed point, where 65536 stands for 1.
constexpr int32 HoseElevationLimit = 4 * 65536;
constexpr double NozzleLiftOriginalUnits = 30.0;
constexpr uint8 WaterEffectType = 6;

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroRiot, Log, All);
} // namespace

// Queues a burning item that TickPendingIgnitions turns into a fire when its fuse ends. Returns
// false, with no sound and no notice, when the queue is full. EventId may be -1 for an ignition
// that belongs to no event.
bool AVertigyroMissionSystemActor::AddPendingIgnition(const FVector& Location, int32 TileX, int32 TileY, int32 EventId)
{
    if (static_cast<int32>(PendingIgnitions.size()) >= MaxPendingIgnitions)
    {
        return false;
    }
    FVector Point = Location;
    double SurfaceZ = 0.0;
    // If no surface is found, the ignition stays at the height it was given.
    if (TraceFireSurface(Location, SurfaceZ))
    {
        Point.Z = SurfaceZ;
    }
    // The puff timer starts at zero, so the first smoke shows on the very next tick while the fuse
    // still has its full 60 seconds.
    PendingIgnitions.push_back({Point, TileX, TileY, FuseSeconds, 0.0f, EventId});
    if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
    {
        Audio->PlaySlotAtLocation(FuseSoundSlot, Location, 0);
    }
    // Paired with the DebrisBurnedOut notice sent when the fuse ends; a new way of removing
    // ignitions has to keep that pairing.
    Director.HandleNotice(EVertigyroMissionNotice::DebrisAdded, EventId, 1, true);
    return true;
}

void AVertigyroMissionSystemActor::AddFireAtWorldPoint(const FVector& Location, int32 EventId)
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    // AddPendingIgnition checks the limit again; testing here skips the tile lookup when the queue
    // is full.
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
    // The fire is booked on an event tile found within 6 tiles of the impact, or on the impact
    // tile when the search fails. The smoke still rises at the impact itself.
    if (!Director.FindEventTileNear(X, Y, EventTileSearchRadius, EventX, EventY))
    {
        EventX = X;
        EventY = Y;
    }
    AddPendingIgnition(WorldLocation, EventX, EventY, -1);
}

// Unlike a firebomb this has no fuse: the building fire event is requested at once, and the result
// says whether the director created it.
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
    // Written as a negated comparison so that a NaN step is rejected together with zero and
    // negative ones.
    if (PendingIgnitions.empty() || !(Seconds > 0.0f))
    {
        return;
    }
    // Runs backwards because a finished entry is replaced by the last one. With three entries,
    // when number 1 burns out, number 2 moves into its place, and it has already had its tick. A
    // forward loop would skip the moved entry.
    for (int32 Index = static_cast<int32>(PendingIgnitions.size()) - 1; Index >= 0; --Index)
    {
        FVertigyroPendingIgnition& Ignition = PendingIgnitions[Index];
        Ignition.PuffSeconds -= Seconds;
        if (Ignition.PuffSeconds <= 0.0f)
        {
            // The timer is reset rather than topped up, so a long frame gives one puff and not a
            // burst.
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
        // Copied out so that the notice after StartEventFire does not read through the reference
        // into the queue.
        const int32 EventId = Ignition.EventId;
        StartEventFire(Ignition.TileX, Ignition.TileY, EventId);
        // Sent whether or not the fire caught, since the item is gone in both cases.
        Director.HandleNotice(EVertigyroMissionNotice::DebrisBurnedOut, EventId, 1, true);
        PendingIgnitions[Index] = PendingIgnitions.back();
        PendingIgnitions.pop_back();
    }
}

// Decides whether a burnt-out fuse becomes a real fire. A known event gains a flame on the tile if
// its building can burn; otherwise a new building fire event is requested, provided the tile is
// free. Either way a random draw must also succeed.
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
    // At tier 3 the odds are 8 - 3 = 5, so the draw must be a multiple of 5. The lower limit of 1
    // also prevents a remainder by zero at tier 8.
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

// Puts out fires around one water impact and returns the director's douse result plus one for each
// vehicle event reported. Strength only affects the director's flames; burning vehicles within the
// radius are handled without regard to it.
int32 AVertigyroMissionSystemActor::DouseCarsAt(const FVector& ImpactPoint, int32 Strength)
{
    AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    // A NaN point would pass every distance test below and put out every car in the city.
    if (!Traffic || Strength < 1 || ImpactPoint.ContainsNaN())
    {
        return 0;
    }
    int32 Total = 0;
    int32 X = -1;
    int32 Y = -1;
    FVector Centre;
    // An impact off the tile grid skips the flames but still reaches the vehicles below.
    if (Traffic->WorldToTile(ImpactPoint, X, Y) && Traffic->TileToWorld(X, Y, Centre))
    {
        int32 OffsetX = 0;
        int32 OffsetUp = 0;
        int32 OffsetZ = 0;
        // Flames are stored as a tile plus an offset from its centre, so the impact is put in the
        // same form. The upward part is not used: height plays no role in dousing flames.
        Traffic->WorldToOriginal(ImpactPoint - Centre, OffsetX, OffsetUp, OffsetZ);
        Total += Director.DouseFiresAt(X, Y, OffsetX, OffsetZ, Strength);
    }
    TScratchArray<int32> Events;
    Traffic->ExtinguishVehiclesNear(ImpactPoint, CarDouseRadiusCm, *Events);
    for (const int32 EventId : *Events)
    {
        Director.HandleNotice(EVertigyroMissionNotice::VehicleDoused, EventId, 1, false);
        // Traffic vehicles send a second notice because a car that burned may also have been
        // holding up the road. Ambient wrecks below send only the first.
        Director.HandleNotice(EVertigyroMissionNotice::CarUnjammed, EventId, 1, false);
        ++Total;
    }
    // The second loop reads the same array. Without this, a missing ambient actor would leave the
    // traffic ids in place and they would be reported and counted twice.
    Events->clear();
    if (AVertigyroAmbientVehiclesActor* const Ambient = AmbientVehicles.Get())
    {
        Ambient->ExtinguishWrecksNear(ImpactPoint, CarDouseRadiusCm, *Events);
    }
    for (const int32 EventId : *Events)
    {
        Director.HandleNotice(EVertigyroMissionNotice::VehicleDoused, EventId, 1, false);
        ++Total;
    }
    return Total;
}

// Finds the height of the ground or building under a point. OutZ is written only on success, so
// callers choose their own fallback.
bool AVertigyroMissionSystemActor::TraceFireSurface(const FVector& Location, double& OutZ) const
{
    const UWorld* const World = GetWorld();
    const AVertigyroTrafficSystemActor* const Traffic = World ? GetTrafficSystem() : nullptr;
    // Each pointer depends on the one before, so the single test of City below covers all three.
    const AUrbanexCityActor* const City = Traffic ? Traffic->GetCityActor() : nullptr;
    if (!City)
    {
        return false;
    }
    const FCollisionQueryParams Params(FName("VertigyroFireSurface"), false, this);
    TScratchArray<FHitResult> Hits;
    // The ray starts 6000 cm above the point and ends 6000 cm below it, so a point slightly inside
    // a roof or under the terrain still finds its surface.
    World->LineTraceMultiByObjectType(*Hits, Location + FVector(0.0, 0.0, SurfaceTraceReachCm),
                                      Location - FVector(0.0, 0.0, SurfaceTraceReachCm),
                                      FCollisionObjectQueryParams(ECC_WorldStatic), Params);
    for (const FHitResult& Hit : *Hits)
    {
        const UPrimitiveComponent* const Component = Hit.GetComponent();
        // Other static objects are passed over. The first accepted hit on the way down is the
        // uppermost surface, such as a roof rather than the ground beneath it.
        if (City->IsTerrainComponent(Component) || City->IsCityGeometryHit(Component, Hit.Location))
        {
            OutZ = Hit.Location.Z;
            return true;
        }
    }
    return false;
}

// Combines the flame's tile and offset with the traced surface height, then adds the flame's own
// height. The trace is remembered per flame, because several callers ask for the same points again
// and again.
bool AVertigyroMissionSystemActor::GetFlameWorldPoint(const FVertigyroMissionFlame& Flame, FVector& OutLocation) const
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    FVector Centre;
    if (!Traffic || !Traffic->TileToWorld(Flame.TileX, Flame.TileY, Centre))
    {
        return false;
    }
    const FVector Point = Centre + Traffic->OriginalToWorld(Flame.OffsetX, 0, Flame.OffsetZ);
    // The flame's place in the director's array selects its cache entry, so pass a reference into
    // Director.Flames and not a copy. A flame whose index lies outside the cache is traced on each
    // call.
    const std::ptrdiff_t Index = &Flame - Director.Flames.data();
    FFlameSurface* const Cached = Index >= 0 && Index < static_cast<std::ptrdiff_t>(FlameSurfaces.size()) &&
                                          Index < static_cast<std::ptrdiff_t>(Director.Flames.size())
                                      ? &FlameSurfaces[static_cast<std::size_t>(Index)]
                                      : nullptr;
    double SurfaceZ = 0.0;
    // Slots can be reused by other flames, so tile and offsets must match as well as the index. A
    // changed demolition count forces a new trace, since the building below may be gone. Height is
    // not compared because it is added after the lookup.
    if (Cached && Cached->bValid && Cached->TileX == Flame.TileX && Cached->TileY == Flame.TileY &&
        Cached->OffsetX == Flame.OffsetX && Cached->OffsetZ == Flame.OffsetZ && Cached->Demolitions == DemolitionCount)
    {
        SurfaceZ = Cached->Z;
    }
    else
    {
        if (!TraceFireSurface(Point, SurfaceZ))
        {
            // The fallback height is cached too, so a failed trace is not repeated until the flame
            // or the demolition count changes.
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

// One loop serves all flames and follows the active one nearest to the listener. Distances use
// tile centres, which avoids a surface trace per flame.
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
        // Squared distances are enough for a comparison and save the square root.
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
        // The running loop is only moved; playing it again would restart the sound whenever the
        // nearest fire changes.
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
    BuildFireCards(true);
}

// Gathers one card for each flame that has a world point and each burning vehicle, then hands the
// whole list to DrawFireCards. With bRaiseSmoke false the cards are rebuilt without starting any
// smoke.
void AVertigyroMissionSystemActor::BuildFireCards(bool bRaiseSmoke)
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    const UWorld* const World = GetWorld();
    if (!bFireRenderReady || !Traffic || !FireRenderComponent || !World)
    {
        return;
    }
    const APlayerController* const Player = UGameplayStatics::GetPlayerController(this, 0);
    const APlayerCameraManager* const Camera = Player ? Player->PlayerCameraManager : nullptr;
    // Without a player camera the actor's own position stands in as the view point.
    const FVector View = Camera ? Camera->GetCameraLocation() : GetActorLocation();
    const double Time = World->GetTimeSeconds();

    FireCardRequests.clear();
    // Starting as true means no smoke may be raised now. The null test here also covers the spawn
    // call in the loop, which runs only while this is false.
    bool bSmokeRising =
        !bRaiseSmoke || !FireSmokeComponent || FireSmokeComponent->CountLiveEffects(FlameSmokeCategory) != 0;
    for (std::size_t Index = 0; Index < Director.Flames.size(); ++Index)
    {
        const FVertigyroMissionFlame& Flame = Director.Flames[Index];
        FVector Point;
        if (!Flame.bActive || !GetFlameWorldPoint(Flame, Point))
        {
            continue;
        }
        const int32 Id = static_cast<int32>(Index);
        // Id is the slot in Director.Flames, so a flame keeps its card and phase while others come
        // and go. Slots 0, 1 and 2 get phases 0, 1.7 and 3.4.
        FireCardRequests.push_back({Id, Point, 1.0f, static_cast<float>(Id) * FlamePhaseStep, 0});
        // One column of smoke at a time over all the flames; the next rises once it has gone.
        if (!bSmokeRising)
        {
            // A failed spawn leaves the flag false, and the next flame gets a try.
            bSmokeRising =
                FireSmokeComponent->SpawnTypedEffect(FlameSmokeEffectType, Point + FVector(0.0, 0.0, FlameSmokeLiftCm),
                                                     FVector(0.0, 0.0, FlameSmokeRiseCmPerSec), 0.0f, -1, -1);
        }
    }

    // A member reused between frames, so the previous frame's vehicles have to go first.
    BurningVehicles.clear();
    Traffic->CollectBurningVehicles(BurningVehicles);
    if (const AVertigyroAmbientVehiclesActor* const Ambient = AmbientVehicles.Get())
    {
        Ambient->CollectBurningWrecks(BurningVehicles);
    }
    for (const FVertigyroBurningVehicle& Vehicle : BurningVehicles)
    {
        if (Vehicle.Location.ContainsNaN())
        {
            continue;
        }
        // Only the low 16 bits feed the phase, which keeps it below 852 whatever tag sits above
        // them. An id of 0x10005 gives 5 * 0.013 = 0.065.
        const float Phase = static_cast<float>(static_cast<uint16>(Vehicle.TaggedId)) * VehiclePhaseStep;
        // The full tagged id is kept, and the flag marks the card as a vehicle; flame cards carry
        // 0.
        FireCardRequests.push_back({Vehicle.TaggedId, Vehicle.Location, VehicleFireScale, Phase, FireCardVehicleFlag});
    }
    DrawFireCards(FireCardRequests, Time, View);
}

void AVertigyroMissionSystemActor::DrawFireCards(std::span<const FVertigyroFireCardRequest> Cards, double TimeSeconds,
                                                 const FVector& ViewLocation)
{
    if (FireRenderComponent)
    {
        FireRenderComponent->UpdateFireCards(Cards, TimeSeconds, ViewLocation);
    }
}

void AVertigyroMissionSystemActor::UpdateSirensAndHose(float DeltaSeconds)
{
    (void)DeltaSeconds;
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this);
    const AVertigyroTrafficSystemActor* const Traffic = Audio ? GetTrafficSystem() : nullptr;
    if (!Traffic)
    {
        return;
    }
    const FVector& Listener = Audio->GetListenerLocation();
    // Starts a slot once, then only updates its volume while it stays audible. Stopping is done
    // here too, so each slot must be passed in on every update, even when silent.
    const auto Sound = [Audio](int32 Slot, bool bAudible, double Distance)
    {
        if (!bAudible)
        {
            if (Audio->IsSlotPlaying(Slot))
            {
                Audio->StopSlot(Slot);
            }
            return;
        }
        if (!Audio->IsSlotPlaying(Slot))
        {
            Audio->PlaySlot(Slot, 1);
        }
        // The volume rule works in original units, so at the 12000 cm limit it receives 12000 *
        // 0.16 = 1920.
        Audio->SetSlotVolume(Slot, DistanceToSoundVolume(static_cast<float>(Distance * CmToOriginalUnits)) - 10000);
    };
    for (int32 Row = 0; Row < static_cast<int32>(SirenSlots.size()); ++Row)
    {
        // Row is both the service number asked for and the index into SirenSlots, so the two
        // orders must agree.
        const AVertigyroGroundAgent* const Unit = Traffic->FindNearestServiceVehicle(Listener, Row);
        // The zero for a missing unit does not make it loud: the test of Unit in the next call
        // silences that slot.
        const double Distance = Unit ? FVector::Dist(Unit->GetActorLocation(), Listener) : 0.0;
        // A NaN distance compares false and so stays silent.
        Sound(SirenSlots[static_cast<std::size_t>(Row)], Unit && Distance < AudibleRangeCm, Distance);
    }
    const UWorld* const World = GetWorld();
    // With no world the age equals the limit, which counts as silent.
    const double Since = World ? World->GetTimeSeconds() - LastSprayWorldSeconds : HoseSoundSeconds;
    const double HoseDistance = FVector::Dist(HosePoint, Listener);
    // The hose is heard for one second after the last spray. SprayFireTruckWater writes both the
    // time and the point, so steady spraying keeps the sound going without a gap.
    Sound(HoseSoundSlot, Since < HoseSoundSeconds && HoseDistance < AudibleRangeCm, HoseDistance);
}

void AVertigyroMissionSystemActor::UpdateRiotTracing(float DeltaSeconds)
{
    (void)DeltaSeconds;
    // A period of zero or less, or NaN, turns the census off.
    const float Period = GetRiotCensusSeconds();
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    if (!Traffic || !IsRiotLogEnabled() || !(Period > 0.0f))
    {
        return;
    }
    for (const FVertigyroMissionEvent& Event : Director.Events)
    {
        double AgeSeconds = 0.0;
        // The census call stands last so that it is made only for active riots; it also decides
        // whether a line is due and supplies the age.
        if (!Event.bActive || (Event.TypeFlags & RiotFlags) == 0 || !TakeRiotTraceCensus(Event.Id, Period, AgeSeconds))
        {
            continue;
        }
        std::string Crowd;
        int32 Standing = 0;
        if (!Traffic->DescribeRiotCrowd(Event.Id, Crowd, Standing))
        {
            Crowd = "no rioters";
        }
        UE_LOG(LogVertigyroRiot, Log,
               "RIOT census event %d after %.1f s: %s; %d standing, %d dispersed, %d calmed of %d.", Event.Id,
               AgeSeconds, Crowd.c_str(), Standing, Event.Dispersed, Event.Calmed, Event.RiotSize);
    }
}

// Requests a car fire event for one particular vehicle. Agents of another kind, invalid ones and
// those off the tile grid are refused before anything is changed.
bool AVertigyroMissionSystemActor::StartCarFireForAgent(AVertigyroGroundAgent* Vehicle)
{
    AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    int32 X = -1;
    int32 Y = -1;
    if (!Traffic || !IsValid(Vehicle) || Vehicle->GetAgentKind() != EVertigyroGroundAgentKind::Vehicle ||
        !Traffic->WorldToTile(Vehicle->GetActorLocation(), X, Y))
    {
        return false;
    }
    // The vehicle is made pending only around CreateEvent and cleared whether or not that
    // succeeds. Left set, it would still be pending when a later event is created.
    Traffic->SetPendingEventVehicle(Vehicle);
    const int32 EventId = CreateEvent(X, Y, CarFireFlags);
    Traffic->ClearPendingEventVehicle();
    return EventId != -1;
}

void AVertigyroMissionSystemActor::SprayFireTruckWater(const FVector& NozzleBase, const FVector& Target)
{
    const UWorld* const World = GetWorld();
    if (!FireSmokeComponent || !World || NozzleBase.ContainsNaN() || Target.ContainsNaN())
    {
        return;
    }
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    const double Unit = Traffic ? Traffic->GetOriginalUnitScale() : DefaultOriginalUnitCm;
    if (!(Unit > 0.0))
    {
        return;
    }
    const FVector Delta = Target - NozzleBase;
    const double DistanceSquared = Delta.SizeSquared();
    const double Distance = std::sqrt(DistanceSquared);
    // Under 0.0001 cm apart there is no usable direction, and dividing by the distance could
    // divide by zero. The zero vector then leads to the return below.
    const FVector Direction = DistanceSquared < 1.0e-8 ? FVector::ZeroVector : Delta / Distance;
    if (Direction.IsNearlyZero(1.0e-4))
    {
        return;
    }
    const int32 Random = FMath::RandRange(0, 99);
    // Works on a copy of the sweep state. HoseOscillator belongs to the mission actor, so all
    // trucks that spray through it advance the same up and down movement.
    FVertigyroVerticalOscillation Oscillator{HoseOscillator.Elevation, HoseOscillator.Step};
    // Inputs go over as 16.16 fixed point: a direction part of 0.5 becomes 32768, and 625 cm at
    // 6.25 cm per unit is 100 units, or 6553600.
    const FVertigyroOscillationSpray Spray =
        StepVerticalOscillation(Oscillator, HoseElevationLimit, HoldFixedToInt32(std::round(Direction.X * FixedScale)),
                                HoldFixedToInt32(std::round(Direction.Y * FixedScale)),
                                HoldFixedToInt32(std::round(Distance / Unit * FixedScale)), Random);
    // Stored before the zero test, so the sweep moves on even when this step yields no water.
    HoseOscillator = {Oscillator.Value, Oscillator.Step};
    if (Spray.Direction == FIntVector::ZeroValue)
    {
        return;
    }
    // At the default scale the water leaves 30 * 6.25 = 187.5 cm above the given base.
    const FVector Start = NozzleBase + FVector(0.0, 0.0, NozzleLiftOriginalUnits * Unit);
    // Updated only once water is really going out, because UpdateSirensAndHose takes these two
    // values as proof of a running hose.
    HosePoint = NozzleBase;
    LastSprayWorldSeconds = World->GetTimeSeconds();
    // Both factors come back from fixed point. A speed of 655360 is 10 units per second, or 62.5
    // cm per second at the default scale.
    const FVector Velocity = FVector(Spray.Direction.X, Spray.Direction.Y, Spray.Direction.Z) / FixedScale *
                             (static_cast<double>(Spray.Speed) / FixedScale * Unit);
    FireSmokeComponent->SpawnTypedEffect(WaterEffectType, Start, Velocity, 0.0f, -1, -1);
}

// Picks the nearest fire for a responder among active flames and burning traffic vehicles. Flames
// are ranked first, then a vehicle may displace the winner. OutTarget is reset at the start, so it
// holds defaults on failure.
bool AVertigyroMissionSystemActor::FindNearestFireTarget(int32 TileX, int32 TileY, int32 RadiusTiles,
                                                         FVertigyroFireTarget& OutTarget) const
{
    OutTarget = FVertigyroFireTarget();
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    if (!Traffic)
    {
        return false;
    }
    // Range is a square of RadiusTiles on each axis, while ranking uses the longer axis plus half
    // the shorter: offsets 4 and 3 give 4 + 1 = 5.
    const auto TileDistance = [TileX, TileY, RadiusTiles](int32 X, int32 Y, int32& OutDistance)
    {
        const int32 DX = std::abs(X - TileX);
        const int32 DY = std::abs(Y - TileY);
        OutDistance = std::max(DX, DY) + std::min(DX, DY) / 2;
        return DX <= RadiusTiles && DY <= RadiusTiles;
    };
    const FVertigyroMissionFlame* Best = nullptr;
    int32 BestDistance = 0;
    int32 Ties = 0;
    for (const FVertigyroMissionFlame& Flame : Director.Flames)
    {
        int32 Distance = 0;
        if (!Flame.bActive || !TileDistance(Flame.TileX, Flame.TileY, Distance))
        {
            continue;
        }
        if (!Best || Distance < BestDistance)
        {
            Best = &Flame;
            BestDistance = Distance;
            Ties = 1;
        }
        else if (Distance == BestDistance && FMath::RandRange(0, ++Ties - 1) == 0)
        {
            // Each further tie replaces the choice with a chance of one in the number seen so far:
            // one half for the second, one third for the third. All tied flames end up equally
            // likely without being stored in a list.
            Best = &Flame;
        }
    }

    TScratchArray<FVertigyroBurningVehicle> Vehicles;
    Traffic->CollectBurningVehicles(*Vehicles);
    for (const FVertigyroBurningVehicle& Vehicle : *Vehicles)
    {
        int32 X = -1;
        int32 Y = -1;
        int32 Distance = 0;
        // A vehicle no farther than the best flame is taken at once, so vehicles win ties and list
        // order decides between several of them.
        if (Traffic->WorldToTile(Vehicle.Location, X, Y) && TileDistance(X, Y, Distance) &&
            (!Best || Distance <= BestDistance))
        {
            OutTarget = {Vehicle.Location, X, Y, Vehicle.EventId};
            return true;
        }
    }
    FVector Centre;
    if (!Best || !Traffic->TileToWorld(Best->TileX, Best->TileY, Centre))
    {
        return false;
    }
    // The aim point builds on the tile centre's height; the surface trace of GetFlameWorldPoint is
    // not used here.
    OutTarget = {Centre + Traffic->OriginalToWorld(Best->OffsetX, Best->Height, Best->OffsetZ), Best->TileX,
                 Best->TileY, Best->EventId};
    return true;
}

int32 AVertigyroMissionSystemActor::ForceBuildingFire()
{
    return Director.StartRandomBuildingFire();
}

int32 AVertigyroMissionSystemActor::ForceCarFire()
{
    return Director.StartRandomCarFire();
}
