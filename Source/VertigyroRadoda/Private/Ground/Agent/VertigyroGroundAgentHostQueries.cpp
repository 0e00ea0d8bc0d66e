// The host slots by which a person looks at the world, selects things and walks to them.
//
// Sections: [measures] directions, gaps and the helicopter; [tiles and the player] slots 1..7;
// [select] slot 8; [facing] slots 10..12; [probe and fire] slots 14, 15, 17, 22; [goto] slot 23.
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Core/Math/MathUtility.h"
#include "Ground/Faces/VertigyroAgentGround.h"
#include "Ground/Faces/VertigyroAgentMissions.h"
#include "Ground/Faces/VertigyroPassengerCarrier.h"
#include "Ground/Faces/VertigyroPawnSpeed.h"
#include "Ground/VertigyroBehaviorTrace.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "World/ActorIterator.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;

// The object classes of SELECT; 7, 15 and any other find nothing.
namespace ESelectClass
{
constexpr int32 MissionTarget = 0;
constexpr int32 CurrentSelection = 1;
constexpr int32 Helicopter = 2;
constexpr int32 RopeEnd = 3;
constexpr int32 ReactionSource = 4;
constexpr int32 MedevacPatient = 5;
constexpr int32 Criminal = 6;
constexpr int32 Police = 8;
constexpr int32 PlayerPawn = 9;
constexpr int32 Ambulance = 10;
constexpr int32 PoliceCar = 11;
constexpr int32 FireTruck = 12;
constexpr int32 RobberCar = 13;
constexpr int32 AmbientPerson = 14;
constexpr int32 Spotlight = 16;
} // namespace ESelectClass

// Rows of the traffic system's service vehicle query.
constexpr int32 FireUnitRow = 0;
constexpr int32 PoliceUnitRow = 1;
constexpr int32 HospitalUnitRow = 2;
constexpr int32 RobberCarRow = 3;
// Fills whichever of group and state a search does not narrow by. The patient and ambient searches
// pass it as the group, the criminal and police searches as the state.
constexpr int32 AnyCode = -2;

// This is a squared distance, so the limit is 1 cm on the ground plane. Closer than that, an angle
// between two points means nothing, and GetDirectionToPoint gives no direction.
constexpr double MinPointDistanceSquaredCm = 1.0;
constexpr double PlayerNearbyHeightCm = 1200.0;
constexpr double PlayerNearbyRangeCm = 1600.0;
constexpr int32 MaxPlayerSpeedLevel = 10;
constexpr int32 RiotEventFlag = 0x1000;
// A riot's value is the crowd's count times its mean agitation over this.
constexpr int32 RiotValueDivisor = 15;
// The height gate's window in original units.
constexpr float GotoWindowOriginalUnits = 5.0f;
// The tile class a person stands on when the traffic system cannot tell: off a route, or on one.
constexpr int32 UnknownTileClassOffRoute = 10;
constexpr int32 UnknownTileClassOnRoute = 7;
constexpr const char* LocationOnlyName = "<location>";

double PlanarDistance(const FVector& A, const FVector& B)
{
    return std::hypot(A.X - B.X, A.Y - B.Y);
}

// An actor that is gone or being destroyed counts as none. Callers then treat the selection as a
// bare location, so a null here is a normal answer and not an error.
AActor* LiveSelectedActor(const FVertigyroPersonBehavior& Behavior)
{
    AActor* const Actor = Cast<AActor>(Behavior.SelectedActor.Get());
    return IsValid(Actor) ? Actor : nullptr;
}

// Only called for a line that goes somewhere: the name allocates.
std::string NameOrLocation(const AActor* Actor)
{
    return Actor ? Actor->GetName() : std::string(LocationOnlyName);
}

// Words for the step result that GotoSelectedObject writes when a walk is blocked. Codes without a
// case, 4 among them, read as unknown; the text has no effect on the walk.
const char* GetBlockedReason(int32 StepResult)
{
    switch (StepResult)
    {
    case 1:
        return "something solid ahead";
    case 2:
        return "a drop";
    case 3:
        return "a cell it may not enter";
    case 5:
        return "another person";
    default:
        return "unknown";
    }
}

// Both comparisons are strict, so equal values hold: agitation 32 against a riot value of 32 gives
// "hold", 33 gives "DECREMENT" and 31 "increment".
const char* GetProbeWord(int32 Agitation, int32 RiotValue)
{
    if (Agitation > RiotValue)
    {
        return "DECREMENT";
    }
    return Agitation < RiotValue ? "increment" : "hold";
}

float GetCollisionRadius(const AActor& Actor)
{
    float Radius = 0.0f;
    float HalfHeight = 0.0f;
    Actor.GetSimpleCollisionCylinder(Radius, HalfHeight);
    return std::max(Radius, 0.0f);
}

// The lowest point of what the selection stands on: a ground agent's visual box, else the foot of
// its collision.
double GetSelectionSill(const AActor& Actor)
{
    if (const AVertigyroGroundAgent* const Agent = Cast<const AVertigyroGroundAgent>(&Actor))
    {
        FBox Box;
        if (Agent->GetVisualBounds(Box))
        {
            return Box.Min.Z;
        }
    }
    float Radius = 0.0f;
    float HalfHeight = 0.0f;
    Actor.GetSimpleCollisionCylinder(Radius, HalfHeight);
    // The actor's location is taken as the middle of its collision cylinder, so the foot lies half
    // a height below it: a location at Z 200 with a half height of 90 gives 110.
    return Actor.GetActorLocation().Z - HalfHeight;
}

// The line's label is the trace label of slot 7, asked only for a line that goes somewhere.
struct FHostTraceLine
{
    AVertigyroGroundAgent& Agent;
    FVertigyroTraceGate Gate;
    std::string Label;

    // The gate is chosen from the person's state when the line is built. While it is closed the
    // label stays empty, so writers that pass just the label and plain values need no check of
    // their own, while those that build a name test IsOpen first.
    FHostTraceLine(AVertigyroGroundAgent& InAgent, const FVertigyroPersonBehavior& Behavior)
        : Agent(InAgent), Gate(GetHostTraceGate(Behavior.Attributes[Attribute::PersonState]))
    {
        if (Gate.IsOpen())
        {
            Agent.GetTraceLabel(Label);
        }
    }
    bool IsOpen() const { return Gate.IsOpen(); }
    const char* GetLabel() const { return Label.c_str(); }
};
} // namespace

// [measures]

bool AVertigyroGroundAgent::GetDirectionToPoint(const FVector& Point, int32& OutDirection)
{
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    const FVector Here = GetActorLocation();
    const double DX = Point.X - Here.X;
    const double DY = Point.Y - Here.Y;
    // On failure OutDirection is left as the caller set it, so callers must test the result before
    // they use the direction.
    if (!Traffic || DX * DX + DY * DY < MinPointDistanceSquaredCm)
    {
        return false;
    }
    OutDirection = Traffic->GetCityOctantBetween(Here, Point);
    return true;
}

// Measures on the ground plane from a point to the nearest side of the vehicle, and gives 0 for a
// point inside its outline. A vehicle without visual bounds is treated as a circle of its capsule
// radius. The person's own radius is not taken off here; GetSelectionGap does that.
float AVertigyroGroundAgent::GetVehicleBoxDistance(const AVertigyroGroundAgent& Vehicle, const FVector& Point)
{
    FBox WorldBox;
    if (!Vehicle.GetVisualBounds(WorldBox))
    {
        const double Gap = PlanarDistance(Point, Vehicle.GetActorLocation()) - Vehicle.GetCapsuleRadius();
        return static_cast<float>(std::max(Gap, 0.0));
    }
    // The visual's own box, laid in the vehicle's frame, so a turned car is measured by its sides.
    FBox Box;
    if (!Vehicle.GetVisualBoundsInOwnFrame(Box))
    {
        return 0.0f;
    }
    const FVector InFrame = Vehicle.GetActorTransform().InverseTransformPosition(Point);
    // Gives how far a value lies outside a range, and 0 within it. With a box of X -200..200 and Y
    // -90..90, a point at (230, 130) is 30 and 40 outside, so the distance is 50. A point beside
    // one side has 0 on the other axis and is measured straight to that side.
    const auto Outside = [](double Value, double Low, double High) {
        return Value < Low ? Low - Value : Value > High ? Value - High : 0.0;
    };
    return static_cast<float>(
        std::hypot(Outside(InFrame.X, Box.Min.X, Box.Max.X), Outside(InFrame.Y, Box.Min.Y, Box.Max.Y)));
}

// Free ground between the person at Point and the selection; zero or less means contact, and
// overlap gives a negative gap. A helicopter is measured to its airframe, a vehicle to its box and
// others as circles. Rope ends and bare locations also get a number, but both IsTouchingSelection
// and GotoSelectedObject judge those by tile.
float AVertigyroGroundAgent::GetSelectionGap(const FVertigyroPersonBehavior& Behavior, const FVector& Point) const
{
    // At least 1 cm, so a person with an empty capsule still has some reach.
    const double Radius = std::max(GetCapsuleRadius(), 1.0f);
    AActor* const Selected = LiveSelectedActor(Behavior);
    if (const IVertigyroPassengerCarrier* const Helicopter = dynamic_cast<const IVertigyroPassengerCarrier*>(Selected);
        Helicopter && !Behavior.bSelectionIsRopeEnd)
    {
        return static_cast<float>(Helicopter->GetDistanceToAirframeCm(Point, true) - Radius);
    }
    if (const AVertigyroGroundAgent* const Vehicle = Cast<AVertigyroGroundAgent>(Selected);
        Vehicle && Vehicle->AgentKind == EVertigyroGroundAgentKind::Vehicle)
    {
        return static_cast<float>(GetVehicleBoxDistance(*Vehicle, Point) - Radius);
    }
    const double ActorRadius = Selected ? GetCollisionRadius(*Selected) : 0.0;
    // This reads the stored SelectedLocation and not the actor's present one, so a caller
    // following a moving target must refresh it first, as GotoSelectedObject does. Centres 120 cm
    // apart with radii of 40 and 35 leave a gap of 45.
    return static_cast<float>(PlanarDistance(Point, Behavior.SelectedLocation) - Radius - ActorRadius);
}

bool AVertigyroGroundAgent::IsTouchingSelection(const FVertigyroPersonBehavior& Behavior, const FVector& Point) const
{
    if (!Behavior.bHasSelection)
    {
        return false;
    }
    if (LiveSelectedActor(Behavior) && !Behavior.bSelectionIsRopeEnd)
    {
        return GetSelectionGap(Behavior, Point) <= 0.0f;
    }
    // A rope end or a bare location has no body to touch, so sharing a tile counts as contact. If
    // either point has no tile the answer is false, which keeps two failed lookups of -1 from
    // matching.
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    int32 PointX = -1;
    int32 PointY = -1;
    int32 SelectedX = -1;
    int32 SelectedY = -1;
    return Traffic && Traffic->WorldToTile(Point, PointX, PointY) &&
           Traffic->WorldToTile(Behavior.SelectedLocation, SelectedX, SelectedY) && PointX == SelectedX &&
           PointY == SelectedY;
}

AActor* AVertigyroGroundAgent::FindNearestHelicopter() const
{
    APawn* const Player = UGameplayStatics::GetPlayerPawn(this, 0);
    // A player who is flying wins outright, however near another helicopter may be. The search
    // below runs just when the player's pawn is no carrier or there is no pawn.
    if (dynamic_cast<IVertigyroPassengerCarrier*>(Player))
    {
        return Player;
    }
    const UWorld* const World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    // Nearness is measured from the player and not from this person, who is used as the origin
    // only when there is no player pawn. People all over the city therefore settle on the same
    // helicopter.
    const FVector From = Player ? Player->GetActorLocation() : GetActorLocation();
    AActor* Nearest = nullptr;
    double NearestDistance = std::numeric_limits<double>::infinity();
    for (TActorIterator<APawn> It(World); It; ++It)
    {
        APawn* const Candidate = *It;
        if (!dynamic_cast<IVertigyroPassengerCarrier*>(Candidate))
        {
            continue;
        }
        // The distance includes height. The strict comparison below keeps the first pawn met when
        // two are equally far.
        const double Distance = FVector::Dist(From, Candidate->GetActorLocation());
        if (Distance < NearestDistance)
        {
            NearestDistance = Distance;
            Nearest = Candidate;
        }
    }
    return Nearest;
}

// Walks the world's actors on each call and keeps nothing, returning the first that offers the
// missions interface. Callers should fetch it once and reuse the pointer, and must handle null
// when there is no such actor.
IVertigyroAgentMissions* AVertigyroGroundAgent::FindMissionSystem() const
{
    const UWorld* const World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    for (TActorIterator<AActor> It(World); It; ++It)
    {
        if (IVertigyroAgentMissions* const Missions = dynamic_cast<IVertigyroAgentMissions*>(*It))
        {
            return Missions;
        }
    }
    return nullptr;
}

// [tiles and the player]

int32 AVertigyroGroundAgent::GetPeopleTileClassHere()
{
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    const int32 TileClass = Traffic ? Traffic->GetPeopleTileClassAt(GetActorLocation()) : -1;
    // -1 covers both a missing traffic system and one that has no class for this spot. Either way
    // the answer is guessed from whether the person has a route node to walk to.
    if (TileClass != -1)
    {
        return TileClass;
    }
    return RouteTargetNode == -1 ? UnknownTileClassOffRoute : UnknownTileClassOnRoute;
}

bool AVertigyroGroundAgent::GetAgentTile(int32& OutTileX, int32& OutTileY)
{
    // Both are set before the lookup, so a person without a traffic system reports -1,-1; the
    // trace in SelectNearestObject prints these values even after a failure.
    OutTileX = -1;
    OutTileY = -1;
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    return Traffic && Traffic->WorldToTile(GetActorLocation(), OutTileX, OutTileY);
}

bool AVertigyroGroundAgent::IsExtraWalkableTileClass(int32 BehaviorClass, int32 PeopleTileClass)
{
    const std::span<const int32> Classes = GetExtraWalkableTileClasses(BehaviorClass);
    return std::find(Classes.begin(), Classes.end(), PeopleTileClass) != Classes.end();
}

bool AVertigyroGroundAgent::IsPlayerNearby()
{
    const APawn* const Player = UGameplayStatics::GetPlayerPawn(this, 0);
    if (!Player)
    {
        return false;
    }
    const FVector There = Player->GetActorLocation();
    const FVector Here = GetActorLocation();
    // Height and ground distance are tested apart, so the zone is an upright cylinder around the
    // person. A player 1000 cm up and 1500 cm across is nearby; one exactly 1200 cm up is not.
    return std::abs(There.Z - Here.Z) < PlayerNearbyHeightCm && PlanarDistance(There, Here) < PlayerNearbyRangeCm;
}

bool AVertigyroGroundAgent::GetPlayerTileSpeedAndDirection(FVertigyroPersonBehavior& Behavior,
                                                           FVertigyroPlayerTileMotion& OutMotion)
{
    (void)Behavior;
    // Cleared first, so a caller that gets false is not left with the motion of an earlier call.
    OutMotion = FVertigyroPlayerTileMotion();
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    const APawn* const Player = UGameplayStatics::GetPlayerPawn(this, 0);
    int32 TileX = -1;
    int32 TileY = -1;
    if (!Traffic || !Player || !Traffic->WorldToTile(Player->GetActorLocation(), TileX, TileY))
    {
        return false;
    }
    FVector Velocity = Player->GetVelocity();
    double TopSpeed = 1.0;
    // A pawn that reports its own pace replaces the plain velocity, and its top speed sets the
    // scale. Both must come from the same source for the level below to be a true fraction.
    if (const IVertigyroPawnSpeed* const Speed = dynamic_cast<const IVertigyroPawnSpeed*>(Player))
    {
        Velocity = Speed->GetPaceVelocityCmPerSec();
        TopSpeed = Speed->GetTopSpeedCmPerSec();
    }
    const double PlanarSpeed = std::hypot(Velocity.X, Velocity.Y);
    // Rounds to the nearest tenth of top speed: 2600 of 4000 cm/s is 6.5, plus 0.5 and floored
    // gives level 7. The floor of 1 on the divisor prevents a division by zero, and the clamp
    // below holds a pawn faster than its top speed at 10.
    const double Level = std::floor(PlanarSpeed * 10.0 / std::max(TopSpeed, 1.0) + 0.5);
    OutMotion.TileX = TileX;
    OutMotion.TileY = TileY;
    OutMotion.SpeedLevel = static_cast<int16>(std::clamp(Level, 0.0, double(MaxPlayerSpeedLevel)));
    // This is the direction from the person to the player, not the way the player is moving.
    OutMotion.Direction =
        static_cast<int16>(Traffic->GetCityOctantBetween(GetActorLocation(), Player->GetActorLocation()));
    return true;
}

std::string AVertigyroGroundAgent::GetTraceLabel(std::string& OutLabel)
{
    OutLabel = GetName();
    return OutLabel;
}

// [select]

bool AVertigyroGroundAgent::SelectNearestObject(FVertigyroPersonBehavior& Behavior, int32 ObjectClass,
                                                int32& OutDistanceTiles)
{
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    const FVector Here = GetActorLocation();
    AActor* Found = nullptr;
    FVector Location = FVector::ZeroVector;
    bool bFound = false;
    // A null or dying actor leaves bFound false, so each search that comes back empty ends in the
    // shared "nothing found" path without a check of its own.
    const auto TakeActor = [&](AActor* Actor)
    {
        if (IsValid(Actor))
        {
            Found = Actor;
            Location = Actor->GetActorLocation();
            bFound = true;
        }
    };
    const auto TakeAgent = [&](int32 Group, int32 State)
    {
        if (Traffic)
        {
            TakeActor(Traffic->FindNearestAgentWithCodes(this, Group, State));
        }
    };
    const auto TakeServiceVehicle = [&](int32 Row)
    {
        if (Traffic)
        {
            TakeActor(Traffic->FindNearestServiceVehicle(Here, Row));
        }
    };
    // Each case has to leave bFound and Location right, and Found when there is an actor. The
    // mission target and the spotlight set no actor, which makes them bare locations for the gap,
    // touch and goto code.
    switch (ObjectClass)
    {
    case ESelectClass::MissionTarget:
    {
        const IVertigyroAgentMissions* const Missions = FindMissionSystem();
        int32 TileX = -1;
        int32 TileY = -1;
        // The order matters: the event must fill in the tile before it is turned into a world
        // point. Any failed link leaves bFound false.
        bFound = Missions && Traffic && Missions->GetEventTargetTile(MissionEventId, TileX, TileY) &&
                 Traffic->TileToWorld(TileX, TileY, Location);
        break;
    }
    case ESelectClass::CurrentSelection:
        if (Behavior.bHasSelection)
        {
            Found = LiveSelectedActor(Behavior);
            // Selecting the current selection again refreshes the position of a live actor. If the
            // actor has gone, the last stored position is kept and the selection becomes a bare
            // location.
            Location = Found ? Found->GetActorLocation() : Behavior.SelectedLocation;
            bFound = true;
        }
        break;
    case ESelectClass::Helicopter:
    {
        AActor* const Helicopter = FindNearestHelicopter();
        // With an active post, the helicopter is seen only inside a square around the post centre.
        // A radius of 1500 and a margin of 500 refuse it beyond 2000 cm on either axis, at any
        // height. Negative settings count as 0.
        const double HalfSize = std::max(PostRadiusCm, 0.0f) + std::max(HospitalRoofPostAggroMarginCm, 0.0f);
        if (Helicopter && bPostActive)
        {
            const FVector There = Helicopter->GetActorLocation();
            if (std::abs(There.X - PostCentre.X) > HalfSize || std::abs(There.Y - PostCentre.Y) > HalfSize)
            {
                break;
            }
        }
        TakeActor(Helicopter);
        break;
    }
    case ESelectClass::RopeEnd:
    {
        AActor* const Helicopter = FindNearestHelicopter();
        const IVertigyroPassengerCarrier* const Carrier = dynamic_cast<const IVertigyroPassengerCarrier*>(Helicopter);
        // Found is the helicopter while Location is the rope's end, so the actor alone cannot tell
        // this selection from the airframe. bSelectionIsRopeEnd, set below, carries that
        // difference to the later slots.
        if (Carrier && Carrier->GetRopeEndLocation(Location))
        {
            Found = Helicopter;
            bFound = true;
        }
        break;
    }
    case ESelectClass::ReactionSource:
        TakeActor(ReactionSource.Get());
        break;
    case ESelectClass::MedevacPatient:
        TakeAgent(AnyCode, EVertigyroPersonState::MedevacPatient);
        break;
    case ESelectClass::Criminal:
        TakeAgent(CriminalGroup, AnyCode);
        break;
    case ESelectClass::Police:
        TakeAgent(PoliceGroup, AnyCode);
        break;
    case ESelectClass::PlayerPawn:
        TakeActor(UGameplayStatics::GetPlayerPawn(this, 0));
        break;
    case ESelectClass::Ambulance:
        TakeServiceVehicle(HospitalUnitRow);
        break;
    case ESelectClass::PoliceCar:
        TakeServiceVehicle(PoliceUnitRow);
        break;
    case ESelectClass::FireTruck:
        TakeServiceVehicle(FireUnitRow);
        break;
    case ESelectClass::RobberCar:
        TakeServiceVehicle(RobberCarRow);
        break;
    case ESelectClass::AmbientPerson:
        TakeAgent(AnyCode, EVertigyroPersonState::Ambient);
        break;
    case ESelectClass::Spotlight:
        bFound = Traffic && Traffic->GetSpotlightGroundPoint(Location);
        break;
    default:
        break;
    }

    const FHostTraceLine Line(*this, Behavior);
    if (!bFound)
    {
        WritePeopleTraceLine(Line.Gate, "%-18s SELECT class %-2d -> nothing found", Line.GetLabel(), ObjectClass);
        // A failed search drops the earlier selection too, so the program cannot go on walking to
        // an old target. OutDistanceTiles is not written.
        Behavior.ClearSelection();
        return false;
    }
    int32 MyX = -1;
    int32 MyY = -1;
    int32 TheirX = -1;
    int32 TheirY = -1;
    const bool bMine = GetAgentTile(MyX, MyY);
    const bool bTheirs = Traffic && Traffic->WorldToTile(Location, TheirX, TheirY);
    // The result is a distance in tiles, so a target that was found is still refused when it or
    // the person stands off the tile map.
    if (!Traffic || !bMine || !bTheirs)
    {
        if (Line.IsOpen())
        {
            WritePeopleTraceLine(Line.Gate,
                                 "%-18s SELECT class %-2d -> found '%s' but one end has no tile (mine %d,%d theirs "
                                 "%d,%d)",
                                 Line.GetLabel(), ObjectClass, NameOrLocation(Found).c_str(), MyX, MyY, TheirX, TheirY);
        }
        Behavior.ClearSelection();
        return false;
    }
    Behavior.SelectedActor = Found;
    Behavior.SelectedLocation = Location;
    Behavior.bSelectionIsRopeEnd = ObjectClass == ESelectClass::RopeEnd;
    Behavior.bHasSelection = true;
    // The larger of the two axis gaps, so a diagonal tile counts as 1: from 10,10 to 13,14 is 4.
    // LocateNearestFire adds the axes instead and would say 7, so the two distances must not be
    // compared.
    OutDistanceTiles = std::max(std::abs(TheirX - MyX), std::abs(TheirY - MyY));
    if (Line.IsOpen())
    {
        WritePeopleTraceLine(Line.Gate, "%-18s SELECT class %-2d -> '%s' at %d tiles (%.0f cm), tile %d,%d",
                             Line.GetLabel(), ObjectClass, NameOrLocation(Found).c_str(), OutDistanceTiles,
                             PlanarDistance(Here, Location), TheirX, TheirY);
    }
    return true;
}

// [facing]

bool AVertigyroGroundAgent::FaceSelection(FVertigyroPersonBehavior& Behavior)
{
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    if (!Behavior.bHasSelection || !Traffic)
    {
        return false;
    }
    // The mask keeps Facing within 0..7. The direction is asked for directly, without the 1 cm
    // test of GetDirectionToPoint, so having a selection and a traffic system is enough to
    // succeed.
    Behavior.Attributes[Attribute::Facing] =
        static_cast<int16>(Traffic->GetCityOctantBetween(GetActorLocation(), Behavior.SelectedLocation) & 7);
    return true;
}

bool AVertigyroGroundAgent::FaceAwayFromSelection(FVertigyroPersonBehavior& Behavior)
{
    // With nothing to turn from, the slot succeeds and leaves Facing alone; false is kept for a
    // selection whose direction cannot be told.
    if (!Behavior.bHasSelection)
    {
        return true;
    }
    int32 Direction = 0;
    if (!GetDirectionToPoint(Behavior.SelectedLocation, Direction))
    {
        return false;
    }
    // Four of the eight directions is a half turn, and the mask wraps a negative result: 6 becomes
    // 2, and 1 becomes -3, which masks to 5.
    Behavior.Attributes[Attribute::Facing] = static_cast<int16>((Direction - 4) & 7);
    return true;
}

bool AVertigyroGroundAgent::FaceReactionSource(FVertigyroPersonBehavior& Behavior, bool bToward)
{
    const AActor* const Source = ReactionSource.Get();
    // A missing source is a success with Facing unchanged, as in FaceAwayFromSelection.
    if (!IsValid(Source))
    {
        return true;
    }
    int32 Direction = 0;
    if (!GetDirectionToPoint(Source->GetActorLocation(), Direction))
    {
        // When no direction can be told, for instance with the source on the same spot, the person
        // turns at random. Facing therefore changes here even though the result is false.
        Behavior.Attributes[Attribute::Facing] = static_cast<int16>(Behavior.RandomBelow(8));
        return false;
    }
    Behavior.Attributes[Attribute::Facing] = static_cast<int16>(bToward ? Direction : (Direction - 4) & 7);
    return true;
}

// [probe and fire]

bool AVertigyroGroundAgent::ProbeRiotCensus(FVertigyroPersonBehavior& Behavior, int32 RadiusTiles, int32& OutDirection,
                                            int32& OutMeanAgitation, int32& OutCount)
{
    OutDirection = 0;
    OutMeanAgitation = 0;
    OutCount = 0;
    const IVertigyroAgentMissions* const Missions = FindMissionSystem();
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    if (!Missions || !Traffic || Missions->FindEventIdWithFlags(RiotEventFlag) == -1)
    {
        return false;
    }
    FVector Centre = FVector::ZeroVector;
    int32 Direction = 0;
    // True from this slot means that a riot event exists, not that a crowd was found. If the probe
    // fails or the centre is under the person's feet, OutDirection stays 0, so callers should look
    // at the count as well.
    if (Traffic->ProbeCrowdNearAgent(this, RadiusTiles, OutCount, OutMeanAgitation, Centre) &&
        GetDirectionToPoint(Centre, Direction))
    {
        OutDirection = Direction;
    }
    const bool bRioterLine = AgentKind == EVertigyroGroundAgentKind::Pedestrian && MissionEventId != -1 &&
                             Behavior.Attributes[Attribute::PersonState] == EVertigyroPersonState::Rioter &&
                             Missions->AreRiotLogsEnabled();
    const FVertigyroTraceGate Gate = GetLogOnlyTraceGate(bRioterLine);
    if (Gate.IsOpen())
    {
        // Whole-number arithmetic that multiplies first: 12 people at a mean of 40 give 480 / 15 =
        // 32, and 7 at 10 give 70 / 15 = 4. The value is worked out here for the log line and is
        // not handed back.
        const int32 RiotValue = OutCount * OutMeanAgitation / RiotValueDivisor;
        const int32 Agitation = Behavior.Attributes[Attribute::Agitation];
        WritePeopleTraceLine(Gate,
                             "PROBE  event %d rioter '%s' radius %d: count %d, mean %d -> riotValue %d (agitation %d, "
                             "so BHAV 852 will %s)",
                             MissionEventId, GetName().c_str(), RadiusTiles, OutCount, OutMeanAgitation, RiotValue,
                             Agitation, GetProbeWord(Agitation, RiotValue));
    }
    return true;
}

void AVertigyroGroundAgent::SetBumpRadiusFactor(float Factor)
{
    BumpRadiusFactor = Factor;
}

bool AVertigyroGroundAgent::LocateNearestFire(FVertigyroPersonBehavior& Behavior, int32 RadiusTiles,
                                              int32& OutDistanceTiles)
{
    OutDistanceTiles = 0;
    const IVertigyroAgentMissions* const Missions = FindMissionSystem();
    int32 TileX = -1;
    int32 TileY = -1;
    if (!Missions || RadiusTiles <= 0 || !GetAgentTile(TileX, TileY))
    {
        return false;
    }
    FVertigyroFireTarget Fire;
    // A target whose tile is -1 counts as no fire even when the search reports success.
    if (!Missions->FindNearestFireTarget(TileX, TileY, RadiusTiles, Fire) || Fire.TileX == -1)
    {
        return false;
    }
    // Steps along both axes are added, so a diagonal tile counts as 2.
    OutDistanceTiles = std::abs(Fire.TileX - TileX) + std::abs(Fire.TileY - TileY);
    int32 Direction = 0;
    // Finding the fire also turns the person towards it. A person standing on the fire's point
    // keeps the old facing, and the slot still succeeds.
    if (GetDirectionToPoint(Fire.WorldPoint, Direction))
    {
        Behavior.Attributes[Attribute::Facing] = static_cast<int16>(Direction);
    }
    return true;
}

int32 AVertigyroGroundAgent::GetBehaviorRunCount()
{
    return BehaviorRunCount;
}

// [goto]

EVertigyroGotoResult AVertigyroGroundAgent::GotoSelectedObject(FVertigyroPersonBehavior& Behavior)
{
    const IVertigyroAgentGround* const Traffic = GetOwningTrafficSystem();
    const FHostTraceLine Line(*this, Behavior);
    if (!Behavior.bHasSelection || !Traffic)
    {
        WritePeopleTraceLine(Line.Gate, "%-18s GOTO   no target (%s)", Line.GetLabel(),
                             Behavior.bHasSelection ? "no traffic system" : "nothing selected");
        return EVertigyroGotoResult::Failed;
    }
    AActor* const Selected = LiveSelectedActor(Behavior);
    // Riding the selected carrier counts as arrival only while bSelectionIsRopeEnd and bBoarding
    // agree, both set or both clear. When they differ, the normal walk below goes on.
    if (Selected && Selected == Carrier.Get() && Behavior.bSelectionIsRopeEnd == bBoarding)
    {
        if (Line.IsOpen())
        {
            WritePeopleTraceLine(Line.Gate, "%-18s GOTO   '%s' already aboard -> arrived", Line.GetLabel(),
                                 Selected->GetName().c_str());
        }
        return EVertigyroGotoResult::Arrived;
    }

    // The target moves: a walking selection, the rope's end, or the spotlight for a bare location.
    FVector Point = FVector::ZeroVector;
    bool bPointFound = false;
    if (Selected && Behavior.bSelectionIsRopeEnd)
    {
        const IVertigyroPassengerCarrier* const Helicopter = dynamic_cast<const IVertigyroPassengerCarrier*>(Selected);
        bPointFound = Helicopter && Helicopter->GetRopeEndLocation(Point);
    }
    else if (Selected)
    {
        Point = Selected->GetActorLocation();
        bPointFound = true;
    }
    else
    {
        bPointFound = Traffic->GetSpotlightGroundPoint(Point);
    }
    if (!bPointFound)
    {
        // The target has no position any more, so the selection is dropped and the next call fails
        // at the first test. The tile failure further down keeps the selection, so a later call
        // can try again.
        Behavior.ClearSelection();
        return EVertigyroGotoResult::Failed;
    }
    // Must come before the gap, the turn and the step: GetSelectionGap and FaceSelection read this
    // stored point and would otherwise chase where the target used to be.
    Behavior.SelectedLocation = Point;

    int32 MyX = -1;
    int32 MyY = -1;
    int32 PointX = -1;
    int32 PointY = -1;
    if (!GetAgentTile(MyX, MyY) || !Traffic->WorldToTile(Point, PointX, PointY))
    {
        return EVertigyroGotoResult::Failed;
    }

    const double Window = GotoWindowOriginalUnits * Traffic->GetOriginalUnitScale();
    // A body is judged by what it stands on, while a rope end or bare location has no body and
    // uses the height of the point itself.
    const double Sill = Selected && !Behavior.bSelectionIsRopeEnd ? GetSelectionSill(*Selected) : Point.Z;
    const double Feet = GetActorLocation().Z - GetCapsuleHalfHeight();
    // Being close on the ground is not enough; the feet must also be level with the target. At a
    // scale of 10 the window is 50 cm: a sill 30 above or below the feet passes, and one exactly
    // 50 away is refused.
    const bool bGateOpen = Window > std::abs(Sill - Feet);
    const float Gap = GetSelectionGap(Behavior, GetActorLocation());
    if (Line.IsOpen())
    {
        WritePeopleTraceLine(Line.Gate, "%-18s GOTO   '%s' gap %7.1f cm, gate %s (sill %.1f, feet %.1f, window %.1f)",
                             Line.GetLabel(), NameOrLocation(Selected).c_str(), Gap, bGateOpen ? "ok " : "REFUSED",
                             Sill, Feet, Window);
    }

    const bool bByTile = Behavior.bSelectionIsRopeEnd || !Selected;
    // Arrival without a step, by shared tile for a rope end or bare location and by contact for a
    // body. The height gate applies to both, so someone under a roof has not reached a target on
    // top of it.
    if (bGateOpen && (bByTile ? MyX == PointX && MyY == PointY : Gap <= 0.0f))
    {
        WritePeopleTraceLine(Line.Gate, "%-18s GOTO   ARRIVED (already touching)", Line.GetLabel());
        return EVertigyroGotoResult::Arrived;
    }

    FaceSelection(Behavior);
    // Cleared just before the step, so that a contact seen afterwards belongs to this step and not
    // to an earlier one.
    PaceArrivedAtSelection = 0;
    // Marks the step as part of a goto, and is raised only for the one AnimateStep call. It has to
    // be lowered again before any return, or later ordinary steps would count as goto steps.
    PaceGotoStep = 1;
    const bool bMoved = AnimateStep(Behavior);
    PaceGotoStep = 0;

    // Contact during the step is an arrival only with the gate open. With it closed the refusal is
    // logged and control falls through, so the result is Walking or Blocked depending on whether
    // the person moved.
    if (PaceArrivedAtSelection != 0)
    {
        if (bGateOpen)
        {
            WritePeopleTraceLine(Line.Gate, "%-18s GOTO   ARRIVED (contact on the step)", Line.GetLabel());
            return EVertigyroGotoResult::Arrived;
        }
        WritePeopleTraceLine(Line.Gate,
                             "%-18s GOTO   TOUCHING but the height gate refused it - sill %.1f vs feet %.1f (window "
                             "%.1f)",
                             Line.GetLabel(), Sill, Feet, Window);
    }
    if (bMoved)
    {
        return EVertigyroGotoResult::Walking;
    }
    WritePeopleTraceLine(Line.Gate,
                         "%-18s GOTO   BLOCKED, move result %d (%s) - the walk ends here and the program takes its "
                         "false edge",
                         Line.GetLabel(), PaceLastStepResult, GetBlockedReason(PaceLastStepResult));
    // The selection is kept, so the program may turn elsewhere and call this slot again for the
    // same target.
    return EVertigyroGotoResult::Blocked;
}
