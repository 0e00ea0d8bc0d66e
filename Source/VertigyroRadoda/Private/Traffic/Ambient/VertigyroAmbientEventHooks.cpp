// What the mission system starts on the vehicles, and where the on-foot pilot's console finds them.
#include "Core/Math/MathUtility.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/Ambient/VertigyroAmbientMissions.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <vector>

namespace
{
// City tiles are numbered 0 to 127 on both axes, so the last of the constants below is the top
// index of a draw, not a count.
constexpr int32 TrainPlacementRings = 20;
constexpr int32 RescueBoatPlacementRings = 30;
constexpr int32 LastCityTile = 127;
constexpr float TrainFireRiderSpreadTiles = 0.16f;
constexpr float RescueRiderSpreadTiles = 0.3f;
constexpr int32 PeopleAboardNotice = 14;
// Asked of GetVehicleLocation.
constexpr int32 TrainKind = 0;
constexpr int32 RescueBoatKind = 1;
constexpr int32 AircraftKind = 2;
} // namespace

// Arms a crash on the plane rather than running it: the event id and the request flag are left on
// the vehicle for its own update. The first slot of the plane type settles the answer either way,
// so a later slot of that type is not tried.
bool AVertigyroAmbientVehiclesActor::StartPlaneEvent(int32 EventId)
{
    EnsureVehicles();
    for (int32 Slot = 0; Slot < static_cast<int32>(AirVehicles.size()); ++Slot)
    {
        FVertigyroAmbientAirVehicle& Air = AirVehicles[Slot];
        if (Air.Type != AmbientPlaneType)
        {
            continue;
        }
        // The spawn sits last in the test, so it runs only for an idle plane with no crash asked
        // for and no fall in progress. A refusal leaves the slot's event id as it was.
        if (Air.bCrashRequested || Air.bFalling || (!Air.bActive && !SpawnAirVehicleNearView(Slot)))
        {
            return false;
        }
        Air.MissionEventId = EventId;
        Air.bCrashRequested = 1;
        return true;
    }
    return false;
}

FIntPoint AVertigyroAmbientVehiclesActor::DrawTrainEventTile() const
{
    // Drawn y first.
    const int32 Y = RandomStream.RandRange(0, LastCityTile);
    // Two statements, not two constructor arguments: C++ leaves the order of arguments open, and
    // swapping the draws would give other tiles for the same seed.
    const int32 X = RandomStream.RandRange(0, LastCityTile);
    return FIntPoint(X, Y);
}

// Asks for a crash of the train, placing one first if none runs. A running train is used where it
// is.
bool AVertigyroAmbientVehiclesActor::StartTrainEvent(int32 EventId)
{
    EnsureVehicles();
    // A burning train may still be given a crash.
    if (Train.bTrainCrashRequested || Train.bTrainCrashing)
    {
        return false;
    }
    if (!Train.bTrainActive)
    {
        // An idle train goes back near the tile it last held. An X of -1 means it has none, and
        // only then is a tile drawn, so otherwise this line takes nothing from the random stream.
        const FIntPoint Tile = Train.TrainTile.X != -1 ? Train.TrainTile : DrawTrainEventTile();
        if (!PlaceTrainNear(Tile, TrainPlacementRings))
        {
            return false;
        }
    }
    Train.bTrainCrashRequested = 1;
    Train.TrainMissionEventId = EventId;
    return true;
}

// Sets the train alight with one to three riders round the locomotive. The fire flag and the out
// tile are written only once at least one rider stands, so a caller must not read the tile after
// false.
bool AVertigyroAmbientVehiclesActor::StartTrainFireEvent(int32 EventId, float FireSeconds, int32& OutTileX,
                                                         int32& OutTileY)
{
    EnsureVehicles();
    if (Train.bTrainCrashRequested || Train.bTrainCrashing || Train.bTrainOnFire)
    {
        return false;
    }
    // Unlike the crash, an idle train here ignores its last tile and starts from a drawn one.
    if (!Train.bTrainActive && !PlaceTrainNear(DrawTrainEventTile(), TrainPlacementRings))
    {
        return false;
    }
    Train.TrainFireSecondsLeft = FireSeconds;
    Train.TrainMissionEventId = EventId;
    // DrawBelow(3) gives 0 to 2, hence 1 to 3 riders wanted; the traffic system may place fewer.
    const int32 Wanted = 1 + DrawBelow(3);
    ClearTrainFireRiders();
    int32 Spawned = 0;
    if (AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem())
    {
        std::vector<AVertigyroGroundAgent*> Riders;
        Spawned = Traffic->SpawnRidersAround(Wanted, Train.LocoLocation, EventId, EVertigyroPersonState::TrainFireRider,
                                             GetTileSizeCm() * TrainFireRiderSpreadTiles, false, &Riders);
        TrainFireRiders.assign(Riders.begin(), Riders.end());
    }
    // Spawned also stays 0 when there is no traffic system, so that case is refused here too.
    if (Spawned <= 0)
    {
        // The placed train runs on as an ordinary one.
        Train.TrainMissionEventId = -1;
        ClearTrainFireRiders();
        return false;
    }
    PlaceTrainFireRiders();
    Train.bTrainOnFire = 1;
    OutTileX = Train.TrainTile.X;
    OutTileY = Train.TrainTile.Y;
    if (IVertigyroAmbientMissions* const Missions = FindMissionSystem())
    {
        // Reports the riders really placed, not the number wanted. Without a mission system the
        // event still starts, just unannounced.
        Missions->NotifyEvent(PeopleAboardNotice, EventId, Spawned, true);
    }
    return true;
}

// Puts the rescue boat, slot 0, near the given tile and fills it with three to five people. A boat
// already active is refused, so a running rescue keeps its timer, event and riders.
bool AVertigyroAmbientVehiclesActor::StartBoatEvent(int32 EventId, float RescueSeconds, int32 TileX, int32 TileY,
                                                    int32& OutTileX, int32& OutTileY)
{
    EnsureVehicles();
    FVertigyroAmbientBoat& Boat = Boats[0];
    if (Boat.bActive || !PlaceBoatNear(Boat, FIntPoint(TileX, TileY), RescueBoatPlacementRings))
    {
        return false;
    }
    Boat.RescueSecondsLeft = RescueSeconds;
    Boat.MissionEventId = EventId;
    const int32 Wanted = 3 + DrawBelow(3);
    RescueBoatRiders.clear();
    int32 Spawned = 0;
    if (AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystem())
    {
        std::vector<AVertigyroGroundAgent*> Riders;
        Spawned = Traffic->SpawnRidersAround(Wanted, Boat.Location, EventId, EVertigyroPersonState::Rescue,
                                             GetTileSizeCm() * RescueRiderSpreadTiles, true, &Riders);
        // Each keeps the seat it was put on, in the boat's frame.
        FVector Forward = FVector(Boat.Heading.X, Boat.Heading.Y, 0.0).GetSafeNormal();
        // The heading is flattened first so that seats are measured along the level. With no
        // usable heading both axes become zero, and every rider's forward and side offsets come
        // out as 0.
        if (Forward.IsNearlyZero(0.0001))
        {
            Forward = FVector::ZeroVector;
        }
        // Up crossed with forward: a heading of (1, 0, 0) gives a right of (0, 1, 0).
        const FVector Right = FVector::CrossProduct(FVector(0.0, 0.0, 1.0), Forward);
        for (AVertigyroGroundAgent* const Rider : Riders)
        {
            const FVector Offset = Rider->GetActorLocation() - Boat.Location;
            // The half height is taken off because an agent's location is the middle of its
            // capsule. A middle 120 above the boat with a half height of 90 is stored as feet at
            // 30.
            RescueBoatRiders.push_back({Rider, FVector::DotProduct(Offset, Forward), FVector::DotProduct(Offset, Right),
                                        Offset.Z - Rider->GetCapsuleHalfHeight()});
        }
    }
    // A rescue without people is no event, so the boat is withdrawn, where the train would have
    // run on.
    if (Spawned <= 0)
    {
        DeactivateBoat(Boat);
        Boat.MissionEventId = -1;
        return false;
    }
    OutTileX = Boat.TileX;
    OutTileY = Boat.TileY;
    if (IVertigyroAmbientMissions* const Missions = FindMissionSystem())
    {
        Missions->NotifyEvent(PeopleAboardNotice, EventId, Spawned, true);
    }
    return true;
}

// Finds one live vehicle of the kind asked for. Out is written only when the answer is true.
bool AVertigyroAmbientVehiclesActor::GetVehicleLocation(int32 Kind, FVector& Out) const
{
    if (Kind == TrainKind)
    {
        if (!Train.bTrainActive)
        {
            return false;
        }
        Out = Train.LocoLocation;
        return true;
    }
    if (Kind == RescueBoatKind)
    {
        for (const FVertigyroAmbientBoat& Boat : Boats)
        {
            if (Boat.bActive && Boat.Type == AmbientRescueBoatType)
            {
                Out = Boat.Location;
                return true;
            }
        }
        return false;
    }
    if (Kind == AircraftKind)
    {
        // The first active slot wins whatever its type, so a later aircraft is reported only while
        // the earlier ones are idle.
        for (const FVertigyroAmbientAirVehicle& Air : AirVehicles)
        {
            if (Air.bActive)
            {
                Out = Air.Location;
                return true;
            }
        }
        return false;
    }
    // Any kind other than 0, 1 and 2 ends here and means the wreck at the front of the list.
    if (Wrecks.empty())
    {
        return false;
    }
    Out = Wrecks.front().Location;
    return true;
}
