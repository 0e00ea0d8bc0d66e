// What people look for in the city: directions, the spotlight, the nearest person or unit vehicle
// and the crowd around a rioter.
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Behavior/VertigyroPersonBehavior.h"
#include "OriginalData/City/CityFile.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/Types/TrafficLiveAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;

// Wildcard for the Group and State arguments of FindNearestAgentWithCodes; passing it skips the
// comparison for that argument.
constexpr int32 AnyCode = -2;
// Selects the RobberCars list in FindNearestServiceVehicle. Station rows are tested first there,
// so this value has to stay outside the range below StationKindCount to be reached.
constexpr int32 RobberCarRow = 3;

} // namespace

// Works in city-local axes, so the answer does not change with the city's rotation in the world.
// Octant 0 is +X, 2 is +Y, 4 is -X and 6 is -Y, with the odd numbers on the diagonals between
// them. GetOctantOffsetPoint uses the same numbering.
int32 AVertigyroTrafficSystemActor::GetCityOctantBetween(const FVector& From, const FVector& To) const
{
    const FVector Local = WorldVectorToLocal(To - From);
    const double AX = std::abs(Local.X);
    const double AY = std::abs(Local.Y);
    // An axis wins when the other component is less than half of it. A local offset of (100, 40)
    // gives 40 < 50 and so octant 0, while (100, 60) passes both axis tests and becomes diagonal
    // 1. Two equal points also fall through to octant 1, because 0 < 0 is false and both signs
    // count as positive.
    if (AY < AX / 2.0)
    {
        return Local.X >= 0.0 ? 0 : 4;
    }
    if (AX < AY / 2.0)
    {
        return Local.Y >= 0.0 ? 2 : 6;
    }
    if (Local.X >= 0.0)
    {
        return Local.Y >= 0.0 ? 1 : 7;
    }
    return Local.Y >= 0.0 ? 3 : 5;
}

bool AVertigyroTrafficSystemActor::GetSpotlightGroundPoint(FVector& OutPoint) const
{
    // The point is written even when the light is not on the ground, so callers must go by the
    // return value and not by the output.
    OutPoint = SpotlightPoint;
    return bSpotlightOnGround != 0;
}

AVertigyroGroundAgent* AVertigyroTrafficSystemActor::FindNearestAgentWithCodes(const AVertigyroGroundAgent* Asking,
                                                                               int32 Group, int32 State) const
{
    if (!Asking)
    {
        return nullptr;
    }
    const FVector From = Asking->GetActorLocation();
    // Sum of the three axis distances, not the straight line. An offset of (30, 40, 0) counts as
    // 70, so the ranking can differ from that of FindNearestActiveAgent, which compares squared
    // planar distance.
    const auto Distance = [&From](const FVector& Location)
    {
        const FVector D = Location - From;
        return std::abs(D.X) + std::abs(D.Y) + std::abs(D.Z);
    };
    const auto Accepts = [&](std::size_t Index)
    {
        const AVertigyroGroundAgent* const Candidate = PedestrianAgents[Index].Get();
        if (Candidate == Asking || !IsLiveAgent(Candidate) || !Candidate->bBehaviorRunning)
        {
            return false;
        }
        const auto& Attributes = Candidate->Person.Attributes;
        // The last condition applies only when the caller asks for CriminalGroup by name. A search
        // with AnyCode as the group still returns people whose UnseenAsCriminal is set.
        return Attributes[Attribute::Present] != 0 &&
               (Group == AnyCode || Attributes[Attribute::PersonStateGroup] == Group) &&
               (State == AnyCode || Attributes[Attribute::PersonState] == State) &&
               (Group != CriminalGroup || Attributes[Attribute::UnseenAsCriminal] == 0);
    };
    // The location index is brought up to date before it is queried. Its result is a position in
    // PedestrianAgents, which is also how Accepts reads candidates, so the list must not change
    // between these calls and the final lookup.
    PedestrianLocations.Refresh(PedestrianAgents, this);
    const int32 Nearest =
        PedestrianLocations.FindNearest(PedestrianAgents, std::numeric_limits<double>::infinity(), Distance, Accepts);
    return Nearest >= 0 ? PedestrianAgents[static_cast<std::size_t>(Nearest)].Get() : nullptr;
}

// Scans the units of one station row, or the robber cars, by squared 3D distance. A row that
// matches neither branch yields null, as does a list without a live vehicle.
AVertigyroGroundAgent* AVertigyroTrafficSystemActor::FindNearestServiceVehicle(const FVector& Point, int32 Row) const
{
    AVertigyroGroundAgent* Nearest = nullptr;
    double NearestDistance = std::numeric_limits<double>::infinity();
    const auto Consider = [&](AVertigyroGroundAgent* Vehicle)
    {
        if (!IsLiveAgent(Vehicle))
        {
            return;
        }
        const double Distance = FVector::DistSquared(Point, Vehicle->GetActorLocation());
        // The strict comparison keeps the first vehicle found when two are equally far.
        if (Distance < NearestDistance)
        {
            NearestDistance = Distance;
            Nearest = Vehicle;
        }
    };
    if (Row >= 0 && Row < StationKindCount)
    {
        for (const FVertigyroStationUnit& Unit : StationUnits[static_cast<std::size_t>(Row)])
        {
            // Units in the Free state are passed over, so just those in some other dispatch state
            // compete.
            if (Unit.State != EVertigyroDispatchUnitState::Free)
            {
                Consider(Unit.Vehicle.Get());
            }
        }
    }
    else if (Row == RobberCarRow)
    {
        for (const TWeakObjectPtr<AVertigyroGroundAgent>& Car : RobberCars)
        {
            Consider(Car.Get());
        }
    }
    return Nearest;
}

// Measures the people in a square of tiles around the agent, leaving the agent out. Success needs
// at least one neighbour and a positive agitation total, so a calm crowd returns false.
bool AVertigyroTrafficSystemActor::ProbeCrowdNearAgent(AVertigyroGroundAgent* Agent, int32 RadiusTiles, int32& OutCount,
                                                       int32& OutMeanAgitation, FVector& OutCentre) const
{
    OutCount = 0;
    OutMeanAgitation = 0;
    OutCentre = FVector::ZeroVector;
    int32 TileX = -1;
    int32 TileY = -1;
    if (RadiusTiles < 0 || !Agent || !Agent->GetAgentTile(TileX, TileY))
    {
        return false;
    }
    int64 AgitationSum = 0;
    FVector LocationSum = FVector::ZeroVector;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        AVertigyroGroundAgent* const Other = Weak.Get();
        int32 OtherX = -1;
        int32 OtherY = -1;
        if (Other == Agent || !IsLiveAgent(Other) || !Other->bBehaviorRunning || !Other->GetAgentTile(OtherX, OtherY))
        {
            continue;
        }
        // Both axes are tested separately, which makes the area a square: a radius of 2 covers 5
        // by 5 tiles, corners included.
        if (std::abs(OtherX - TileX) <= RadiusTiles && std::abs(OtherY - TileY) <= RadiusTiles)
        {
            ++OutCount;
            AgitationSum += Other->Person.Attributes[Attribute::Agitation];
            LocationSum += Other->GetActorLocation();
        }
    }
    // OutCount keeps its value on this exit. Three neighbours with no agitation leave a count of 3
    // beside a false return, with the mean and centre still zero.
    if (OutCount <= 0 || AgitationSum <= 0)
    {
        return false;
    }
    // Integer division drops the fraction, so a sum of 10 over 4 people gives 2. A sum smaller
    // than the head count gives 0 although the probe succeeds.
    OutMeanAgitation = static_cast<int32>(AgitationSum / OutCount);
    OutCentre = LocationSum / static_cast<double>(OutCount);
    return true;
}

bool AVertigyroTrafficSystemActor::GetOctantOffsetPoint(const FVector& Location, int32 Direction, float DistanceCm,
                                                        FVector& OutPoint, int32& OutPeopleTileClass) const
{
    // Single precision, as the pace was always measured.
    constexpr float Diagonal = 0.70710677f;
    // The two tables start at -Y and turn in the same sense as the octant numbers, which is why
    // the lookup below adds 2 to the direction.
    static constexpr float StepX[8] = {0.0f, Diagonal, 1.0f, Diagonal, 0.0f, -Diagonal, -1.0f, -Diagonal};
    static constexpr float StepY[8] = {-1.0f, -Diagonal, 0.0f, Diagonal, 1.0f, Diagonal, 0.0f, -Diagonal};
    OutPoint = FVector::ZeroVector;
    OutPeopleTileClass = -1;
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (TilePeopleClasses.size() != static_cast<std::size_t>(CityTileCount) || !(DistanceCm > 0.0f))
    {
        return false;
    }
    // The double modulo brings negative directions into range. Direction 0 gives entry 2, the +X
    // step; direction -3 gives -1, then 7, the same diagonal as octant 5.
    const int32 Entry = ((Direction + 2) % 8 + 8) % 8;
    const FVector Offset =
        CityTransform.TransformVector(FVector(DistanceCm * StepX[Entry], DistanceCm * StepY[Entry], 0.0));
    // The height of the start point is kept; only the planar part of the transformed step is used.
    OutPoint = FVector(Location.X + Offset.X, Location.Y + Offset.Y, Location.Z);
    OutPeopleTileClass = GetPeopleTileClassAt(OutPoint);
    // A class of -1 means failure, yet OutPoint already holds the computed point by then.
    return OutPeopleTileClass != -1;
}

AVertigyroGroundAgent* AVertigyroTrafficSystemActor::FindNearestActiveAgent(const AVertigyroGroundAgent* Except,
                                                                            const FVector& Point, float RadiusCm) const
{
    const auto Squared = [&Point](const FVector& Location) { return FVector::DistSquared2D(Location, Point); };
    const auto Accepts = [&](std::size_t Index)
    {
        const AVertigyroGroundAgent* const Candidate = PedestrianAgents[Index].Get();
        return Candidate != Except && IsLiveAgent(Candidate) && Candidate->bBehaviorRunning &&
               Candidate->Person.Attributes[Attribute::Present] != 0;
    };
    PedestrianLocations.Refresh(PedestrianAgents, this);
    // The limit is squared because the metric is a squared planar distance: a radius of 300 cm
    // becomes 90000. Changing one without the other would break the range.
    const int32 Nearest =
        PedestrianLocations.FindNearest(PedestrianAgents, static_cast<double>(RadiusCm) * RadiusCm, Squared, Accepts);
    return Nearest >= 0 ? PedestrianAgents[static_cast<std::size_t>(Nearest)].Get() : nullptr;
}

AVertigyroGroundAgent* AVertigyroTrafficSystemActor::FindRescuedAgentCarriedBy(const AActor* Carrier) const
{
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        AVertigyroGroundAgent* const Candidate = Weak.Get();
        // The test for a null Carrier matters: without it, a person with an empty Carrier pointer
        // would compare equal to null and be returned. The person must also be a medevac patient
        // or be marked written off or dead, and the first match in list order wins.
        if (Carrier && IsLiveAgent(Candidate) && Candidate->Carrier.Get() == Carrier &&
            (Candidate->Person.Attributes[Attribute::PersonState] == EVertigyroPersonState::MedevacPatient ||
             Candidate->Person.Attributes[Attribute::WrittenOffOrDead] != 0))
        {
            return Candidate;
        }
    }
    return nullptr;
}

// Looser than FindRescuedAgentCarriedBy, since it accepts a carried person in whatever state. The
// first match in list order is returned.
AVertigyroGroundAgent* AVertigyroTrafficSystemActor::FindFirstCarriedAgent(const AActor* Carrier) const
{
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        AVertigyroGroundAgent* const Candidate = Weak.Get();
        if (Carrier && Candidate != Carrier && IsLiveAgent(Candidate) && Candidate->Carrier.Get() == Carrier)
        {
            return Candidate;
        }
    }
    return nullptr;
}

AVertigyroGroundAgent* AVertigyroTrafficSystemActor::FindPassengerOf(const AActor* Carrier,
                                                                     const AVertigyroGroundAgent* Except) const
{
    if (!Carrier)
    {
        return nullptr;
    }
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        AVertigyroGroundAgent* const Candidate = Weak.Get();
        // Being carried is not enough here: bBoarding must be set too. Except lets a caller look
        // for a second passenger beside one it already knows.
        if (Candidate != Except && IsLiveAgent(Candidate) && Candidate->Carrier.Get() == Carrier &&
            Candidate->bBoarding)
        {
            return Candidate;
        }
    }
    return nullptr;
}

bool AVertigyroTrafficSystemActor::HasAgentWithRole(int16 PersonState) const
{
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        const AVertigyroGroundAgent* const Candidate = Weak.Get();
        // Matches people whose behaviour runs while their Present attribute is 0, the opposite of
        // what the nearest-person searches accept.
        if (IsLiveAgent(Candidate) && Candidate->bBehaviorRunning &&
            Candidate->Person.Attributes[Attribute::PersonState] == PersonState &&
            Candidate->Person.Attributes[Attribute::Present] == 0)
        {
            return true;
        }
    }
    return false;
}

bool AVertigyroTrafficSystemActor::GetEventCrowdCentre(int32 EventId, const AVertigyroGroundAgent* Except,
                                                       FVector& OutPoint) const
{
    OutPoint = FVector::ZeroVector;
    // People outside a mission carry event id -1, so searching for it would average rioters who
    // belong to no event.
    if (EventId == -1)
    {
        return false;
    }
    FVector WeightedSum = FVector::ZeroVector;
    double WeightSum = 0.0;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        const AVertigyroGroundAgent* const Candidate = Weak.Get();
        if (Candidate == Except || !IsLiveAgent(Candidate) || Candidate->MissionEventId != EventId ||
            Candidate->Person.Attributes[Attribute::PersonState] != EVertigyroPersonState::Rioter)
        {
            continue;
        }
        // The floor of 1 lets calm rioters still pull on the centre and keeps the weight sum
        // positive once somebody matches. One rioter at X = 0 with agitation 0 and another at X =
        // 100 with agitation 3 give (0 * 1 + 100 * 3) / 4 = 75.
        const double Weight = std::max<int32>(Candidate->Person.Attributes[Attribute::Agitation], 1);
        WeightedSum += Candidate->GetActorLocation() * Weight;
        WeightSum += Weight;
    }
    if (!(WeightSum > 0.0))
    {
        return false;
    }
    OutPoint = WeightedSum / WeightSum;
    return true;
}

// Passes a move on to the same location index that the nearest-person searches refresh and query.
void AVertigyroTrafficSystemActor::NotePersonMoved(const AVertigyroGroundAgent& Person, const FVector& Location) const
{
    PedestrianLocations.NoteMoved(Person, Location);
}

void AVertigyroTrafficSystemActor::ForgetPerson(const AVertigyroGroundAgent& Person) const
{
    PedestrianLocations.Forget(Person);
}

// Picks a road node near the pedestrian and returns the flat unit vector from it to the person.
// The two route nodes are preferred, and a search over the road nodes is the fallback.
bool AVertigyroTrafficSystemActor::GetDirectionAwayFromRoad(const AVertigyroGroundAgent* Pedestrian,
                                                            FVector& OutDirection) const
{
    OutDirection = FVector::ZeroVector;
    if (!IsLiveAgent(Pedestrian))
    {
        return false;
    }
    const FVector Location = Pedestrian->GetActorLocation();
    int32 Road = -1;
    double BestSquared = std::numeric_limits<double>::infinity();
    for (const int32 Node : {Pedestrian->RouteTargetNode, Pedestrian->RoutePreviousNode})
    {
        if (Node < 0 || static_cast<size_t>(Node) >= PedestrianNodes.size())
        {
            continue;
        }
        // A pedestrian node helps only if a road node shares its tile; otherwise the loop moves on
        // to the other route node.
        const auto Found = RoadNodeByTile.find(FIntPoint(PedestrianNodes[Node].TileX, PedestrianNodes[Node].TileY));
        if (Found == RoadNodeByTile.end() || Found->second < 0 ||
            static_cast<size_t>(Found->second) >= RoadNodes.size())
        {
            continue;
        }
        const double Squared = FVector::DistSquared2D(RoadNodes[Found->second].WorldPosition, Location);
        if (Squared < BestSquared)
        {
            BestSquared = Squared;
            Road = Found->second;
        }
    }
    if (Road < 0)
    {
        Road = FindNearestRoadNode(RoadNodes, Location);
    }
    if (Road < 0 || static_cast<size_t>(Road) >= RoadNodes.size())
    {
        return false;
    }
    const FVector Away = Location - RoadNodes[Road].WorldPosition;
    const double LengthSquared = Away.X * Away.X + Away.Y * Away.Y;
    // Within 0.0001 cm of the node there is no usable direction, so the vector stays zero and the
    // division is avoided.
    if (LengthSquared >= 1e-8)
    {
        OutDirection = FVector(Away.X, Away.Y, 0.0) / std::sqrt(LengthSquared);
    }
    // A unit vector has at least one component of about 0.7, so this test fails just when the
    // direction was left at zero.
    return std::abs(OutDirection.X) > 1e-4 || std::abs(OutDirection.Y) > 1e-4;
}
