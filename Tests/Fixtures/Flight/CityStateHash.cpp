/*
 * Reduces a running world to eight hashes, one for each part of the city, so that two worlds can
 * be compared and the first difference named. HashCityState calls one function per part, and each
 * starts its own hasher, so a change in one part leaves the others alone. Things without a
 * meaningful order are hashed one by one and sorted before they are combined. The Parts table ties
 * each field to its printed name for both the comparison and the printout. Hashing only reads the
 * world.
 */
#include "Fixtures/Flight/CityStateHash.h"

#include "Fixtures/Flight/FieldHasher.h"
#include "Fixtures/Flight/FlightStateHash.h"
#include "Fixtures/Missions/MissionDirectorBlockHash.h"

#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// Adds the engine's small types to the field hasher. The using line is needed because the
// overloads declared here would otherwise hide the base ones.
struct FCityStateHasher : FFieldHasher
{
    using FFieldHasher::Add;
    void Add(uint8 Value) { Bytes(Value, 1); }
    // The cast keeps a negative value to a single byte: -1 goes in as 0xFF.
    void Add(int8 Value) { Bytes(static_cast<uint8>(Value), 1); }
    void Add(const FVector& Vector)
    {
        Add(Vector.X);
        Add(Vector.Y);
        Add(Vector.Z);
    }
    void Add(const FRotator& Rotator)
    {
        Add(Rotator.Pitch);
        Add(Rotator.Yaw);
        Add(Rotator.Roll);
    }
    void Add(const FIntPoint& Point)
    {
        Add(Point.X);
        Add(Point.Y);
    }
    // The comma fold runs from left to right, so the order of the arguments is part of the hash.
    // Reordering a call changes its value, though two worlds hashed by the same build still
    // compare correctly.
    template <typename... Ts> void AddAll(const Ts&... Values) { (Add(Values), ...); }
    // Hashes of things whose order means nothing, added in their sorted order.
    void AddUnordered(std::vector<uint64> Hashes)
    {
        // Sorting makes the hashes {9, 3} and {3, 9} give the same result, while duplicates still
        // count.
        std::sort(Hashes.begin(), Hashes.end());
        // The count goes in first, so an empty list also leaves its mark.
        Add(static_cast<int32>(Hashes.size()));
        for (const uint64 Hash : Hashes)
        {
            Add(Hash);
        }
    }
};

// Combines the flight state's own hash with the actor's pose, since the pawn can be moved without
// its flight state changing.
uint64 HashHelicopter(const AVertigyroHelicopterPawn& Helicopter)
{
    FCityStateHasher Hasher;
    Hasher.AddAll(HashFlightState(Helicopter.FlightState), Helicopter.GetActorLocation(),
                  Helicopter.GetActorRotation());
    return Hasher.Hash;
}

uint64 HashAgent(const AVertigyroGroundAgent& Agent)
{
    FCityStateHasher Hasher;
    Hasher.AddAll(Agent.GetActorLocation(), Agent.GetActorRotation(), Agent.Velocity, Agent.FallSpeed,
                  Agent.BehaviorAccumulator, Agent.bBehaviorRunning, Agent.bMotionFrozen, Agent.bReplayPuppet);
    for (const int16 Attribute : Agent.Person.Attributes)
    {
        Hasher.Add(static_cast<int32>(Attribute));
    }
    // Only the number of frames counts here, not what they hold.
    Hasher.AddAll(static_cast<int32>(Agent.Person.Random), static_cast<int32>(Agent.Person.Frames.size()));
    Hasher.AddAll(Agent.MoveTarget, Agent.bHasMoveTarget, Agent.SpeedScale, Agent.RouteTargetNode,
                  Agent.RoutePreviousNode, Agent.RouteFollowingNode, Agent.bStopping, Agent.bStopped,
                  Agent.bPursuitVehicle);
    return Hasher.Hash;
}

// Slots are added in index order, and dead ones too, so the same effects sitting in other slots
// give a different hash.
uint64 HashEffectPool(const UVertigyroParticleFXComponent& Pool)
{
    FCityStateHasher Hasher;
    Hasher.AddAll(Pool.FireColorCounter, Pool.SparkColorCounter, Pool.DebrisShapeCounter);
    for (const FVertigyroEffectSlot& Slot : Pool.Slots)
    {
        // All four colours go in whatever ColorCount says, so a leftover colour beyond the count
        // still shows as a difference.
        Hasher.AddAll(Slot.bLive, Slot.EffectType, Slot.Category, Slot.Location, Slot.Velocity, Slot.FixedDirection.X,
                      Slot.FixedDirection.Y, Slot.FixedDirection.Z, Slot.TileX, Slot.TileY, Slot.AgeFixed,
                      Slot.LifeFixed, Slot.TimerFixed, Slot.SpeedFixed, Slot.WaterStepFixed, Slot.SizeCm, Slot.Color,
                      Slot.Colors[0], Slot.Colors[1], Slot.Colors[2], Slot.Colors[3], Slot.ColorCount, Slot.DrawStyle,
                      Slot.BurstKind, Slot.FlashFrame, Slot.PrimitiveKey, Slot.bTrail, Slot.bGravity,
                      Slot.GravityCmPerSec2, Slot.bSpawnedChildren);
    }
    return Hasher.Hash;
}

uint64 HashHelicopters(const UWorld& World)
{
    const AVertigyroHelicopterPawn* const Player = FindPlayerHelicopter(&World);
    FCityStateHasher Hasher;
    // The player's helicopter goes in alone and first, so swapping it with a parked one changes
    // the hash. Without one a 0 holds its place.
    Hasher.Add(Player ? HashHelicopter(*Player) : 0);
    std::vector<uint64> Others;
    for (TActorIterator<AVertigyroHelicopterPawn> It(&World); It; ++It)
    {
        // Already counted above; without this test the player's helicopter would be hashed twice.
        if (*It != Player)
        {
            Others.push_back(HashHelicopter(**It));
        }
    }
    Hasher.AddUnordered(std::move(Others));
    return Hasher.Hash;
}

uint64 HashMissions(const UWorld& World)
{
    FCityStateHasher Hasher;
    for (TActorIterator<AVertigyroMissionSystemActor> It(&World); It; ++It)
    {
        // Waiting ignitions count by number only, so two worlds with equally many but different
        // ones agree here.
        Hasher.AddAll(HashSavedBlock(It->Director), It->ElapsedSeconds, It->HoseOscillator.Elevation,
                      It->HoseOscillator.Step, static_cast<int32>(It->PendingIgnitions.size()));
        for (const auto& [EventId, Tile] : It->MedevacHospitals)
        {
            Hasher.AddAll(EventId, Tile);
        }
        for (const FVertigyroMedevacHandoff& Handoff : It->MedevacHandoffs)
        {
            // The helicopter and ambulance enter only as present or gone, because the objects
            // themselves differ between two worlds even when the hand-off is the same.
            Hasher.AddAll(Handoff.EventId, Handoff.PassengerCount, Handoff.Seconds, Handoff.Helicopter.IsValid(),
                          Handoff.Ambulance.IsValid());
        }
    }
    return Hasher.Hash;
}

uint64 HashTraffic(const UWorld& World)
{
    FCityStateHasher Hasher;
    // Actors are added in iteration order, unlike the agents, which is stable as long as a world
    // holds one traffic actor. With none, the hash keeps its starting value.
    for (TActorIterator<AVertigyroTrafficSystemActor> It(&World); It; ++It)
    {
        // Not the pursuit check's counter: the traffic keeps it outside its record, so a loaded city
        // counts afresh (a lost pursuit vehicle is then replaced on another frame, which the agents show).
        Hasher.AddAll(It->TrafficRandom.GetCurrentSeed(), static_cast<int32>(It->TrafficLfsr), It->SpawnThinkSeconds,
                      It->WholeMapStepSeconds);
    }
    return Hasher.Hash;
}

uint64 HashAmbient(const UWorld& World)
{
    FCityStateHasher Hasher;
    for (TActorIterator<AVertigyroAmbientVehiclesActor> It(&World); It; ++It)
    {
        // The wrecks count by number only; NextWreckNumber also tells apart worlds that had
        // different wrecks but hold equally many now.
        Hasher.AddAll(It->RandomStream.GetCurrentSeed(), It->UfoStepAccumulator, It->NextWreckNumber,
                      static_cast<int32>(It->Wrecks.size()));
        // Inactive vehicles are hashed as well, so their respawn timers and stale positions must
        // match too. The boats below are treated the same way.
        for (const FVertigyroAmbientAirVehicle& Air : It->AirVehicles)
        {
            Hasher.AddAll(Air.Type, Air.bActive, Air.bCrashRequested, Air.bFalling, Air.Heading, Air.LegDistanceLeft,
                          Air.Speed, Air.TileX, Air.TileY, Air.RespawnSeconds, Air.ClimbRate, Air.MissionEventId,
                          Air.UfoBeamSeconds, Air.HitCount, Air.Location);
        }
        for (const FVertigyroAmbientBoat& Boat : It->Boats)
        {
            Hasher.AddAll(Boat.bActive, Boat.Heading, Boat.DistanceLeft, Boat.Speed, Boat.BaseSpeed, Boat.TileX,
                          Boat.TileY, Boat.NextTileX, Boat.NextTileY, Boat.RespawnSeconds, Boat.MissionEventId,
                          Boat.RescueSecondsLeft, Boat.WakeSeconds, Boat.Location);
        }
        const FVertigyroAmbientTrain& Train = It->Train;
        // The trail counts by its length, not its points; the locomotive's own position and
        // heading stand for where the train is.
        Hasher.AddAll(Train.bTrainActive, Train.bTrainOnFire, Train.TrainTile, Train.TrainNextTile, Train.TrainPrevTile,
                      Train.TrainSpeed, Train.TrainCruiseSpeed, Train.TrainRespawnSeconds, Train.TrainFireSecondsLeft,
                      Train.LocoLocation, Train.LocoHeading, static_cast<int32>(Train.Trail.size()));
    }
    return Hasher.Hash;
}

uint64 HashAgents(const UWorld& World)
{
    FCityStateHasher Hasher;
    std::vector<uint64> Agents;
    for (TActorIterator<AVertigyroGroundAgent> It(&World); It; ++It)
    {
        Agents.push_back(HashAgent(**It));
    }
    // Agents are sorted by hash, so spawn order drops out, while two identical agents still count
    // as two.
    Hasher.AddUnordered(std::move(Agents));
    return Hasher.Hash;
}

uint64 HashParticles(const UWorld& World)
{
    FCityStateHasher Hasher;
    std::vector<uint64> Pools;
    // A particle component can sit on any actor, so every actor is searched, not just the
    // helicopters.
    for (TActorIterator<AActor> It(&World); It; ++It)
    {
        std::vector<UVertigyroParticleFXComponent*> Found;
        It->GetComponents(Found);
        for (const UVertigyroParticleFXComponent* const Pool : Found)
        {
            Pools.push_back(HashEffectPool(*Pool));
        }
    }
    Hasher.AddUnordered(std::move(Pools));
    return Hasher.Hash;
}

uint64 HashPilot(const UWorld& World)
{
    FCityStateHasher Hasher;
    // Only the player's: a pilot left behind on boarding lingers hidden a moment and counts for nothing.
    const APlayerController* const Player = World.GetFirstPlayerController();
    // With no player, or a player whose pawn is something else such as a helicopter, nothing is
    // added. All such worlds therefore share one pilot hash, and boarding changes it.
    if (const AVertigyroOnFootPawn* const Pilot = Player ? Cast<AVertigyroOnFootPawn>(Player->GetPawn()) : nullptr)
    {
        Hasher.AddAll(Pilot->GetActorLocation(), Pilot->GetActorRotation(), Pilot->GetVelocity(),
                      Pilot->CameraPitchDegrees, Pilot->BobSeconds, Pilot->CarriedPersonEventId,
                      Pilot->RepickupCooldownSeconds);
    }
    return Hasher.Hash;
}

uint64 HashHour(const UWorld& World)
{
    FCityStateHasher Hasher;
    // A world without the subsystem keeps the starting value, which differs from adding an hour of
    // zero.
    if (const UVertigyroDayNightSubsystem* const DayNight = UVertigyroDayNightSubsystem::Get(&World))
    {
        Hasher.Add(DayNight->GetTimeOfDayHours());
    }
    return Hasher.Hash;
}

// The row order decides which part is named when several differ, so it should follow the order of
// the fields in the header.
constexpr std::pair<const char*, uint64 FCityStateHash::*> Parts[] = {{"helicopters", &FCityStateHash::Helicopters},
                                                                      {"missions", &FCityStateHash::Missions},
                                                                      {"traffic", &FCityStateHash::Traffic},
                                                                      {"ambient vehicles", &FCityStateHash::Ambient},
                                                                      {"agents", &FCityStateHash::Agents},
                                                                      {"particles", &FCityStateHash::Particles},
                                                                      {"pilot", &FCityStateHash::Pilot},
                                                                      {"hour", &FCityStateHash::Hour}};
// Eight rows of eight bytes match a 64-byte struct, so a new hash field without a row stops the
// build. It compares sizes only and would not notice one field listed twice.
static_assert(sizeof(FCityStateHash) == sizeof(Parts) / sizeof(Parts[0]) * sizeof(uint64), "name every part");
} // namespace

// Walks the table and stops at the first mismatch: if missions and hour both differ, it returns
// "missions". The names are string literals, so the pointer stays valid after both hashes are
// gone.
const char* FCityStateHash::FirstDifferingPart(const FCityStateHash& Other) const
{
    for (const auto& [Name, Part] : Parts)
    {
        if (this->*Part != Other.*Part)
        {
            return Name;
        }
    }
    return nullptr;
}

// Prints each part in hexadecimal and switches back to decimal after each one, so numbers the
// caller writes later are not affected.
void PrintTo(const FCityStateHash& Hash, std::ostream* Out)
{
    for (const auto& [Name, Part] : Parts)
    {
        *Out << Name << " " << std::hex << Hash.*Part << std::dec << "; ";
    }
}

// The calls may run in any order, as each fills its own field from a world it cannot change. A new
// part needs a field, a row in Parts and a call here; forgetting the call leaves its hash at 0 in
// both worlds, which compares as equal.
FCityStateHash HashCityState(const UWorld& World)
{
    FCityStateHash Hash;
    Hash.Helicopters = HashHelicopters(World);
    Hash.Missions = HashMissions(World);
    Hash.Traffic = HashTraffic(World);
    Hash.Ambient = HashAmbient(World);
    Hash.Agents = HashAgents(World);
    Hash.Particles = HashParticles(World);
    Hash.Pilot = HashPilot(World);
    Hash.Hour = HashHour(World);
    return Hash;
}
