// The cars the missions claim for a car fire or a traffic jam, and put out again.
#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Math/MathUtility.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Services/VertigyroServicePeople.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"

namespace
{
using VertigyroServicePeople::IsGone;

constexpr int32 CarFireSlot = 129;
// Both claim methods report this tile on both axes when WorldToTile can't place the car, so a
// claim still succeeds and its tile outputs hold a value.
constexpr int32 GridCentreTile = 64;
// Clears the top two bits of a car's unique index, which keeps the tagged id a positive int32 once
// TaggedIdBit is set. Index 5 becomes 0x40000005, or 1073741829.
constexpr int32 TaggedIdMask = 0x3FFFFFFF;
constexpr int32 TaggedIdBit = 0x40000000;

// A vehicle whose state is missing is never a candidate: the traffic has not seen it yet.
template <typename FTakes>
AVertigyroGroundAgent*
DrawVehicle(const std::vector<TWeakObjectPtr<AVertigyroGroundAgent>>& Vehicles,
            std::unordered_map<TWeakObjectPtr<AVertigyroGroundAgent>, FVertigyroVehicleTrafficState>& States,
            FTakes&& Takes)
{
    // Runs in the counting pass and again in the drawing pass. Both must give the same answer for
    // a car, or the drawn number would fall on the wrong one, so Takes may only read the state.
    const auto Candidate = [&](const TWeakObjectPtr<AVertigyroGroundAgent>& Weak)
    {
        if (IsGone(Weak.Get()))
        {
            return false;
        }
        const auto Found = States.find(Weak);
        return Found != States.end() && Takes(Found->second);
    };
    int32 Count = 0;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : Vehicles)
    {
        Count += Candidate(Weak) ? 1 : 0;
    }
    if (Count == 0)
    {
        return nullptr;
    }
    // The number picks among the candidates, not among the list entries: three candidates in a
    // list of ten give 0, 1 or 2.
    int32 Drawn = FMath::RandRange(0, Count - 1);
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : Vehicles)
    {
        // The countdown stands after the candidate test, so only candidates use it up. With Drawn
        // at 1, the first candidate leaves it at 0 and the second is returned.
        if (Candidate(Weak) && Drawn-- == 0)
        {
            return Weak.Get();
        }
    }
    return nullptr;
}

// Walks the world's actors instead of VehicleAgents, so a car is reached through its owner and
// kind even when the list has no entry for it. Without a world nothing is visited.
template <typename FVisit> void ForEachOwnedVehicle(const AVertigyroTrafficSystemActor& Traffic, FVisit&& Visit)
{
    UWorld* const World = Traffic.GetWorld();
    if (!World)
    {
        return;
    }
    for (TActorIterator<AVertigyroGroundAgent> It(World); It; ++It)
    {
        AVertigyroGroundAgent* const Vehicle = *It;
        if (!IsGone(Vehicle) && Vehicle->GetOwner() == &Traffic &&
            Vehicle->GetAgentKind() == EVertigyroGroundAgentKind::Vehicle)
        {
            Visit(*Vehicle);
        }
    }
}
} // namespace

// Names the car the next PickVehicleForEvent tries before it draws one. There is one slot, so a
// second call replaces the first car, and null leaves the choice to the draw.
void AVertigyroTrafficSystemActor::SetPendingEventVehicle(AVertigyroGroundAgent* Vehicle)
{
    PendingEventVehicle = Vehicle;
}

void AVertigyroTrafficSystemActor::ClearPendingEventVehicle()
{
    PendingEventVehicle.Reset();
}

// Sets a car on fire for the event: the pending one when it is live, otherwise a random one that
// isn't burning. A live pending agent that is no vehicle, or burns already, fails the call without
// falling back to a draw. On failure the tile outputs are left as they were.
bool AVertigyroTrafficSystemActor::PickVehicleForEvent(int32 EventId, int32& OutTileX, int32& OutTileY)
{
    AVertigyroGroundAgent* Vehicle = PendingEventVehicle.Get();
    // Emptied before any of the returns below, so a pending car that is refused isn't tried again
    // by the next event.
    PendingEventVehicle.Reset();
    FVertigyroVehicleTrafficState* State = nullptr;
    if (!IsGone(Vehicle))
    {
        if (Vehicle->GetAgentKind() != EVertigyroGroundAgentKind::Vehicle)
        {
            return false;
        }
        // A pending car may have no state yet, so one is made here. The draw below passes such
        // cars over instead.
        State = &FindOrAddVehicleState(Vehicle);
        if (State->bBurning != 0)
        {
            return false;
        }
    }
    else
    {
        // Only the burning mark is tested, so a car claimed for a jam can be drawn too. Its claim
        // then passes to this event.
        Vehicle = DrawVehicle(VehicleAgents, VehicleStates,
                              [](const FVertigyroVehicleTrafficState& Candidate) { return Candidate.bBurning == 0; });
        if (!Vehicle)
        {
            return false;
        }
        // The lookup can't come up empty, because DrawVehicle returns only cars it found in this
        // map.
        State = &VehicleStates.find(TWeakObjectPtr<AVertigyroGroundAgent>(Vehicle))->second;
    }
    // A burning car carries the jam mark as well, which keeps ClaimRandomVehicleForEvent from
    // drawing it while the mark stands.
    State->bJamClaimed = 1;
    State->bBurning = 1;
    State->ClaimEventId = EventId;
    const FVector Location = Vehicle->GetActorLocation();
    if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
    {
        Audio->PlaySlotAtLocation(CarFireSlot, Location, 0);
    }
    if (!WorldToTile(Location, OutTileX, OutTileY))
    {
        OutTileX = GridCentreTile;
        OutTileY = GridCentreTile;
    }
    return true;
}

// Claims a car for a jam without setting it on fire or using the pending car. The jam mark is the
// only thing tested, and it is set at once, so two events in a row can't draw the same car.
bool AVertigyroTrafficSystemActor::ClaimRandomVehicleForEvent(int32 EventId, int32& OutTileX, int32& OutTileY)
{
    AVertigyroGroundAgent* const Vehicle =
        DrawVehicle(VehicleAgents, VehicleStates,
                    [](const FVertigyroVehicleTrafficState& Candidate) { return Candidate.bJamClaimed == 0; });
    if (!Vehicle)
    {
        return false;
    }
    FVertigyroVehicleTrafficState& State = VehicleStates.find(TWeakObjectPtr<AVertigyroGroundAgent>(Vehicle))->second;
    State.bJamClaimed = 1;
    State.ClaimEventId = EventId;
    if (!WorldToTile(Vehicle->GetActorLocation(), OutTileX, OutTileY))
    {
        OutTileX = GridCentreTile;
        OutTileY = GridCentreTile;
    }
    return true;
}

// Gives back the cars claimed under this event. The burning mark stays, so a car on fire is still
// listed by CollectBurningVehicles, now with event -1, until ExtinguishVehiclesNear reaches it.
void AVertigyroTrafficSystemActor::ReleaseEventVehicleClaims(int32 EventId)
{
    for (auto& Entry : VehicleStates)
    {
        FVertigyroVehicleTrafficState& State = Entry.second;
        if (State.bJamClaimed != 0 && State.ClaimEventId == EventId)
        {
            State.bJamClaimed = 0;
            State.ClaimEventId = -1;
        }
    }
}

// Puts out the burning cars within the radius, height included in the distance. OutEventIds is
// added to, not cleared. It gets one entry for each car put out, so an id can appear twice, and it
// is -1 for a car whose claim was released before.
void AVertigyroTrafficSystemActor::ExtinguishVehiclesNear(const FVector& Point, float RadiusCm,
                                                          std::vector<int32>& OutEventIds)
{
    const double RadiusSquared = static_cast<double>(RadiusCm) * RadiusCm;
    ForEachOwnedVehicle(*this,
                        [&](AVertigyroGroundAgent& Vehicle)
                        {
                            const auto Found = VehicleStates.find(TWeakObjectPtr<AVertigyroGroundAgent>(&Vehicle));
                            // A car exactly at the radius is still put out: with 300 cm the limit
                            // is 90000, and only a larger square is turned away.
                            if (Found == VehicleStates.end() || Found->second.bBurning == 0 ||
                                FVector::DistSquared(Vehicle.GetActorLocation(), Point) > RadiusSquared)
                            {
                                return;
                            }
                            FVertigyroVehicleTrafficState& State = Found->second;
                            State.bJamClaimed = 0;
                            State.bBurning = 0;
                            Vehicle.SetSpeedScale(1.0f);
                            // The id is handed out before the next line clears it; the other way
                            // round the caller would get -1 for every car.
                            OutEventIds.push_back(State.ClaimEventId);
                            State.ClaimEventId = -1;
                        });
}

// Adds to OutVehicles without clearing it. Cars with no traffic state are left out, as nothing
// marks them as burning.
void AVertigyroTrafficSystemActor::CollectBurningVehicles(std::vector<FVertigyroBurningVehicle>& OutVehicles) const
{
    ForEachOwnedVehicle(*this,
                        [&](AVertigyroGroundAgent& Vehicle)
                        {
                            const auto Found = VehicleStates.find(TWeakObjectPtr<AVertigyroGroundAgent>(&Vehicle));
                            if (Found != VehicleStates.end() && Found->second.bBurning != 0)
                            {
                                OutVehicles.push_back({(Vehicle.GetUniqueIndex() & TaggedIdMask) | TaggedIdBit,
                                                       Found->second.ClaimEventId, Vehicle.GetActorLocation()});
                            }
                        });
}

// Answers for the first live robber car of the event in list order. The outputs are reset first,
// so a false return leaves a zero location, a zero counter and no robber out.
bool AVertigyroTrafficSystemActor::GetRobberCarInfo(int32 EventId, FVector& OutLocation, int32& OutSpotlightCounter,
                                                    bool& bOutRobberOut) const
{
    constexpr uint8 RobberOutPhase = 3;
    OutLocation = FVector::ZeroVector;
    OutSpotlightCounter = 0;
    bOutRobberOut = false;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : RobberCars)
    {
        const AVertigyroGroundAgent* const Car = Weak.Get();
        if (!IsGone(Car) && Car->RoleEventId == EventId)
        {
            OutLocation = Car->GetActorLocation();
            OutSpotlightCounter = Car->SpotlightCounter;
            bOutRobberOut = Car->RobberPhase == RobberOutPhase;
            return true;
        }
    }
    return false;
}
