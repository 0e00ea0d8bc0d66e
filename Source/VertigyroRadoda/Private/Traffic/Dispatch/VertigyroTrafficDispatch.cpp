// Station units sent out, routed, sent home and released, and what the helicopter and people ask of
// them.
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Dispatch/DispatchTileRules.h"
#include "Traffic/Dispatch/VertigyroDispatchTileAdapter.h"
#include "Traffic/Dispatch/VertigyroUnitMissions.h"
#include "Traffic/Dispatch/VertigyroUnitRules.h"
#include "Traffic/Grid/TrafficRoadCodes.h"
#include "Traffic/Routes/TrafficPlanarMath.h"
#include "Traffic/VertigyroDispatchMarkerComponent.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using EResult = EVertigyroDispatchResult;

// Indexed by station kind, so the order must stay that of EVertigyroStationKind: fire, police,
// hospital.
constexpr const char* StationVehicleMeshNames[StationKindCount] = {"CARFIRET", "CARPOLIC", "CARAMBUL"};
// The vehicle spawns this far above the tile's point, and SnapToGroundImmediate then sets it down.
constexpr double StationVehicleSpawnLiftCm = 100.0;
// Where the release request looks round its tile.
constexpr int32 ReleaseSearchReach = 2;

// One station that could answer the call, with its tile distance to the target as the sort key.
struct FDispatchCandidate
{
    // An index into StationSites of the requested kind, not a tile. The unit keeps it as
    // StationIndex so that its release can credit the same site.
    int32 Site = -1;
    int32 Distance = 0;
};
} // namespace

// Picks the nearest station of the kind that has no unit out and a road route to the target, then
// spawns its vehicle and starts it on that route. The checks run from cheap to costly, and nothing
// is changed until a route is found, so the earlier refusals leave sites and slots as they were.
int32 AVertigyroTrafficSystemActor::DispatchStationUnit(uint8 Kind, int32 TileX, int32 TileY, bool bChase)
{
    const FIntPoint Target(TileX, TileY);
    // Keys, the wheel and the console all land here: nothing is looked at before this check.
    if (Kind >= StationKindCount || !IsDispatchGridTile(Target))
    {
        return static_cast<int32>(EResult::OffTheMap);
    }
    std::vector<FVertigyroStationSite>& Sites = StationSites[Kind];
    std::vector<FVertigyroStationUnit>& Units = StationUnits[Kind];
    std::vector<FDispatchCandidate> Candidates;
    for (int32 Site = 0; Site < static_cast<int32>(Sites.size()); ++Site)
    {
        // A site sends one unit at a time: while its count is 1 it is no candidate, and
        // ReleaseStationUnit brings it back to 0.
        if (Sites[Site].UnitsOut <= 0)
        {
            Candidates.push_back(
                {Site, GetDispatchTileDistance(FIntPoint(Sites[Site].CentreX, Sites[Site].CentreY), Target)});
        }
    }
    int32 FreeSlot = -1;
    for (int32 Slot = 0; Slot < static_cast<int32>(Units.size()); ++Slot)
    {
        // There is no early exit, so the last free slot wins: with slots 0 and 2 free, the unit
        // takes slot 2.
        FreeSlot = Units[Slot].State == EVertigyroDispatchUnitState::Free ? Slot : FreeSlot;
    }
    if (Candidates.empty())
    {
        return static_cast<int32>(EResult::NoUnitAvailable);
    }
    const FVertigyroDispatchTileAdapter Tiles = MakeDispatchTileAdapter(*this);
    FIntPoint RoadTarget;
    // The road tile is looked for once and shared by the candidates, since it depends on the
    // target alone. A target with no road within DispatchRoadReach is refused before a route is
    // searched.
    if (!FindNearestDispatchRoadTile(Tiles, Target, DispatchRoadReach, RoadTarget))
    {
        return static_cast<int32>(EResult::Unreachable);
    }
    // Nearest first, the earlier site on equal distances. The route found for the chosen site is
    // kept: the vehicle starts on the site's road tile, where routing it would find the same one.
    std::stable_sort(Candidates.begin(), Candidates.end(),
                     [](const FDispatchCandidate& A, const FDispatchCandidate& B) { return A.Distance < B.Distance; });
    const auto Chosen =
        std::find_if(Candidates.begin(), Candidates.end(),
                     [&](const FDispatchCandidate& Candidate)
                     {
                         // The test has a side effect: FindRoadRoute fills UnitRouteScratch. The
                         // search stops at the first success, so the scratch then holds the chosen
                         // site's route. Without a free slot no route is tried and the answer is
                         // Unreachable, not NoUnitAvailable.
                         const FVertigyroStationSite& Site = Sites[Candidate.Site];
                         return FreeSlot >= 0 &&
                                FindRoadRoute(FIntPoint(Site.RoadTileX, Site.RoadTileY), RoadTarget, UnitRouteScratch);
                     });
    if (Chosen == Candidates.end())
    {
        return static_cast<int32>(EResult::Unreachable);
    }
    const int32 SiteIndex = Chosen->Site;
    const FIntPoint Home(Sites[SiteIndex].RoadTileX, Sites[SiteIndex].RoadTileY);
    // The site counts as busy before the vehicle exists, so a failed spawn has to take the count
    // back below.
    ++Sites[SiteIndex].UnitsOut;
    AVertigyroGroundAgent* const Vehicle = SpawnStationVehicle(static_cast<EVertigyroStationKind>(Kind), Home);
    if (!Vehicle)
    {
        Sites[SiteIndex].UnitsOut = std::max(Sites[SiteIndex].UnitsOut - 1, 0);
        return static_cast<int32>(EResult::NoUnitAvailable);
    }
    FVertigyroStationUnit& Unit = Units[FreeSlot];
    // Starts from a blank unit so that no path, fire, officer or paramedic of the slot's previous
    // user carries over.
    Unit = FVertigyroStationUnit{};
    Unit.Vehicle = Vehicle;
    Unit.HomeTileX = Home.X;
    Unit.HomeTileY = Home.Y;
    Unit.StationIndex = SiteIndex;
    Unit.SceneSecondsLeft = 0.0f;
    Unit.ActionSecondsLeft = 0.0f;
    Unit.State = bChase ? EVertigyroDispatchUnitState::Chasing : EVertigyroDispatchUnitState::EnRoute;
    Unit.bSceneActionDone = 0;
    Unit.EventId = -1;
    FIntPoint Start;
    // The kept route begins at Home, so it may be followed only if the spawned vehicle really
    // stands on that tile. Otherwise a route is searched from where it stands.
    if (WorldToTile(Vehicle->GetActorLocation(), Start.X, Start.Y) && Start == Home)
    {
        FollowFoundUnitRoute(Unit, RoadTarget);
    }
    else if (!RouteUnitToTile(Unit, RoadTarget))
    {
        // The unit step tries the route again, or sends the unit home.
        Unit.TargetTileX = RoadTarget.X;
        Unit.TargetTileY = RoadTarget.Y;
    }
    return static_cast<int32>(EResult::Sent);
}

// Returns null when the world, the agent class, the tile's point or the spawn itself fails. The
// caller owns the bookkeeping: this neither fills a slot nor counts the vehicle at its site.
AVertigyroGroundAgent* AVertigyroTrafficSystemActor::SpawnStationVehicle(EVertigyroStationKind Kind,
                                                                         const FIntPoint& RoadTile)
{
    FVector Point;
    if (!GetWorld() || !GetGroundAgentClass() || !TileToWorld(RoadTile.X, RoadTile.Y, Point))
    {
        return nullptr;
    }
    AVertigyroGroundAgent* const Vehicle =
        SpawnGroundAgent(Point + FVector(0.0, 0.0, StationVehicleSpawnLiftCm), FRotator::ZeroRotator);
    if (!Vehicle)
    {
        return nullptr;
    }
    const float Speed = DrawVehicleSpeed();
    const std::string& Root = GetSpawnOriginalGameRoot();
    Vehicle->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, StationVehicleMeshNames[static_cast<uint8>(Kind)], Root,
                            Speed);
    // If the station's own mesh did not take, the vehicle is configured again with one from the
    // general list, keeping the speed already drawn. With an empty list it stays as first
    // configured.
    if (!Vehicle->IsUsingOriginalMesh() && !VehicleMeshNames.empty())
    {
        Vehicle->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, PickMeshName(VehicleMeshNames), Root, Speed);
    }
    Vehicle->SnapToGroundImmediate();
    const auto Node = RoadNodeByTile.find(RoadTile);
    // A tile without a valid road node leaves -1, meaning no node, rather than an index that could
    // run past RoadNodes.
    Vehicle->RouteTargetNode =
        Node != RoadNodeByTile.end() && IsValidTrafficNode(RoadNodes, Node->second) ? Node->second : -1;
    Vehicle->RoutePreviousNode = -1;
    Vehicle->RouteFollowingNode = -1;
    // The vehicle waits without a move target until its unit is given a route.
    Vehicle->ClearMoveTarget();
    return Vehicle;
}

// Routes from the vehicle's present tile, not from its station. On failure the unit's target and
// path stay untouched, and the caller decides what follows: CheckUnitArrival sends the unit home,
// StepUnitReturning releases it.
bool AVertigyroTrafficSystemActor::RouteUnitToTile(FVertigyroStationUnit& Unit, const FIntPoint& Tile)
{
    const AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get();
    FIntPoint Start;
    if (!IsLiveUnitAgent(Vehicle) || !WorldToTile(Vehicle->GetActorLocation(), Start.X, Start.Y))
    {
        return false;
    }
    // A vehicle that stands off the road starts its route at the nearest road tile within
    // DispatchRoadReach, since the route search runs over roads.
    if (!IsStationRoadCode(GetTileBuildingCode(Start.X, Start.Y)) &&
        !FindNearestDispatchRoadTile(MakeDispatchTileAdapter(*this), Start, DispatchRoadReach, Start))
    {
        return false;
    }
    if (!FindRoadRoute(Start, Tile, UnitRouteScratch))
    {
        return false;
    }
    FollowFoundUnitRoute(Unit, Tile);
    return true;
}

// Call this only straight after a successful FindRoadRoute to the same tile, because it takes
// whatever UnitRouteScratch holds.
void AVertigyroTrafficSystemActor::FollowFoundUnitRoute(FVertigyroStationUnit& Unit, const FIntPoint& Tile)
{
    Unit.TargetTileX = Tile.X;
    Unit.TargetTileY = Tile.Y;
    // Swapping hands the route over without copying it. The scratch is left with the unit's old
    // path, so it must be filled again before its next use.
    Unit.Path.swap(UnitRouteScratch);
    Unit.PathIndex = 0;
    AdvanceUnitRoute(Unit);
}

void AVertigyroTrafficSystemActor::SendUnitHome(FVertigyroStationUnit& Unit)
{
    // A free slot has no vehicle; without this check it would turn into a returning unit.
    if (Unit.State == EVertigyroDispatchUnitState::Free)
    {
        return;
    }
    Unit.State = EVertigyroDispatchUnitState::Returning;
    Unit.SceneSecondsLeft = 0.0f;
    Unit.ActionSecondsLeft = 0.0f;
    // With the event id gone, GetDispatchedVehicleInfo no longer reports this vehicle for the
    // event while it drives home.
    Unit.EventId = -1;
    // A unit that finds no way home now is released by its returning step.
    RouteUnitToTile(Unit, FIntPoint(Unit.HomeTileX, Unit.HomeTileY));
}

// Ends a unit at once, wherever it stands: its site gets the unit back, the vehicle and marker are
// destroyed and the slot is blanked. It also serves when the vehicle is already gone, as each part
// is checked by itself.
void AVertigyroTrafficSystemActor::ReleaseStationUnit(EVertigyroStationKind Kind, int32 Slot)
{
    const uint8 KindIndex = static_cast<uint8>(Kind);
    if (KindIndex >= StationKindCount || Slot < 0 || Slot >= static_cast<int32>(StationUnits[KindIndex].size()))
    {
        return;
    }
    FVertigyroStationUnit& Unit = StationUnits[KindIndex][Slot];
    std::vector<FVertigyroStationSite>& Sites = StationSites[KindIndex];
    if (Unit.StationIndex >= 0 && Unit.StationIndex < static_cast<int32>(Sites.size()))
    {
        int32& UnitsOut = Sites[Unit.StationIndex].UnitsOut;
        UnitsOut = std::max(UnitsOut - 1, 0);
    }
    if (AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get())
    {
        Vehicle->Destroy();
    }
    if (UVertigyroDispatchMarkerComponent* const Marker = Unit.Marker.Get())
    {
        Marker->DestroyComponent();
    }
    // This must come last, because the site index, vehicle and marker above are read from the
    // unit. References to the slot stay valid but now show a blank unit.
    Unit = FVertigyroStationUnit{};
}

// Sends home the first unit met on a walk outward from the tile, and returns true only if that
// unit is of the requested kind. The unit drives back and is released on arrival, not here.
bool AVertigyroTrafficSystemActor::ReleaseUnitAtTile(uint8 Kind, int32 TileX, int32 TileY)
{
    const FIntPoint Start(TileX, TileY);
    if (Kind >= StationKindCount || !IsDispatchGridTile(Start))
    {
        return false;
    }
    FVertigyroStationUnit* Met = nullptr;
    int32 MetKind = -1;
    WalkDispatchSpiral(Start, ReleaseSearchReach,
                       [&](const FIntPoint& Tile)
                       {
                           // Kinds are tried in index order on each tile, so of two units sharing
                           // a tile the one with the lower kind is met first.
                           for (int32 UnitKind = 0; UnitKind < StationKindCount; ++UnitKind)
                           {
                               for (FVertigyroStationUnit& Unit : StationUnits[UnitKind])
                               {
                                   const AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get();
                                   FIntPoint At;
                                   if (Unit.State != EVertigyroDispatchUnitState::Free && IsLiveUnitAgent(Vehicle) &&
                                       WorldToTile(Vehicle->GetActorLocation(), At.X, At.Y) && At == Tile)
                                   {
                                       Met = &Unit;
                                       MetKind = UnitKind;
                                       return true;
                                   }
                               }
                           }
                           return false;
                       });
    // A unit of another kind met first shields the one asked for, as in the original.
    if (!Met || MetKind != Kind)
    {
        return false;
    }
    SendUnitHome(*Met);
    return true;
}

// Unlike ReleaseUnitAtTile this sends nobody driving: units vanish on the spot. Returns how many
// slots were in use.
int32 AVertigyroTrafficSystemActor::ReleaseAllStationUnits()
{
    int32 Released = 0;
    for (int32 Kind = 0; Kind < StationKindCount; ++Kind)
    {
        for (int32 Slot = 0; Slot < static_cast<int32>(StationUnits[Kind].size()); ++Slot)
        {
            if (StationUnits[Kind][Slot].State != EVertigyroDispatchUnitState::Free)
            {
                ReleaseStationUnit(static_cast<EVertigyroStationKind>(Kind), Slot);
                ++Released;
            }
        }
    }
    // Puts the spotlight tile off the map, so a unit sent to chase next does not steer for the
    // last lit tile.
    SpotlightTile = FIntPoint(-1, -1);
    return Released;
}

// Called with the person who came back; the person's PostTarget tells whom the return concerns.
// Without a live post nothing happens.
void AVertigyroTrafficSystemActor::OnStationUnitReturned(AVertigyroGroundAgent* Person, int32 Code)
{
    AActor* const Post = Person ? Person->PostTarget.Get() : nullptr;
    if (!IsValid(Post) || Post->IsActorBeingDestroyed())
    {
        return;
    }
    AVertigyroGroundAgent* const Car = dynamic_cast<AVertigyroGroundAgent*>(Post);
    // A robber's car only takes note of the return and its code here. It is no station unit, so
    // the search below is skipped.
    if (Car && Car->bRobberRole)
    {
        Car->bRobberReturned = true;
        Car->RobberReturnCode = Code;
        return;
    }
    // Only ambulances are searched, since PerformAmbulanceSceneAction makes the ambulance its
    // paramedic's post.
    for (FVertigyroStationUnit& Unit : StationUnits[static_cast<uint8>(EVertigyroStationKind::Hospital)])
    {
        if (Unit.State != EVertigyroDispatchUnitState::Free && Unit.Vehicle.Get() == Post)
        {
            Unit.Paramedic.Reset();
            SendUnitHome(Unit);
            return;
        }
    }
}

// Finds the closest live robber or pursuit car, the first in VehicleAgents on equal distances. The
// limit is strict: with PursuitTargetTileDistance at 3, a car 2 tiles away is returned and one 3
// tiles away is not.
AVertigyroGroundAgent* AVertigyroTrafficSystemActor::FindPursuitTargetNear(const FIntPoint& Tile) const
{
    AVertigyroGroundAgent* Nearest = nullptr;
    int32 NearestDistance = std::numeric_limits<int32>::max();
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : VehicleAgents)
    {
        AVertigyroGroundAgent* const Vehicle = Weak.Get();
        FIntPoint At;
        if (!IsLiveUnitAgent(Vehicle) || !(Vehicle->bRobberRole || Vehicle->bPursuitTarget) ||
            !Vehicle->GetAgentTile(At.X, At.Y))
        {
            continue;
        }
        const int32 Distance = GetDispatchTileDistance(At, Tile);
        if (Distance < NearestDistance)
        {
            Nearest = Vehicle;
            NearestDistance = Distance;
        }
    }
    return NearestDistance < PursuitTargetTileDistance ? Nearest : nullptr;
}

// Walks the world's actors anew on each call and keeps nothing, so fetch it once and pass it on,
// as PerformSceneAction does. Null when no actor answers, which callers must check.
IVertigyroUnitMissions* AVertigyroTrafficSystemActor::FindMissionSystemActor() const
{
    for (TActorIterator<AActor> It(GetWorld()); It; ++It)
    {
        if (IVertigyroUnitMissions* const Missions = dynamic_cast<IVertigyroUnitMissions*>(*It))
        {
            return Missions;
        }
    }
    return nullptr;
}

bool AVertigyroTrafficSystemActor::IsInSpotlight(const AVertigyroGroundAgent* Vehicle) const
{
    const double RadiusCm = GetSpotRadiusOriginalUnits(SpotlightSizeClass) * double(GetOriginalUnitScale());
    if (!bSpotlightOnGround || RadiusCm <= 0.0 || !IsValid(Vehicle))
    {
        return false;
    }
    const FVector Offset = Vehicle->GetActorLocation() - SpotlightPoint;
    // Height is left out, and comparing squares avoids a root. A vehicle exactly on the rim counts
    // as lit.
    return Offset.X * Offset.X + Offset.Y * Offset.Y <= RadiusCm * RadiusCm;
}

// Reports the first live unit bound to the event. The outputs are written only when it returns
// true.
bool AVertigyroTrafficSystemActor::GetDispatchedVehicleInfo(int32 EventId, FVector& OutLocation, int32& OutKind,
                                                            bool& bOutOnScene) const
{
    // Units without an event carry -1, so a negative id would otherwise match such a unit.
    if (EventId < 0)
    {
        return false;
    }
    for (int32 Kind = 0; Kind < StationKindCount; ++Kind)
    {
        for (const FVertigyroStationUnit& Unit : StationUnits[static_cast<size_t>(Kind)])
        {
            const AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get();
            if (Unit.State == EVertigyroDispatchUnitState::Free || Unit.EventId != EventId || !IsLiveUnitAgent(Vehicle))
            {
                continue;
            }
            OutLocation = Vehicle->GetActorLocation();
            OutKind = Kind;
            bOutOnScene = Unit.State == EVertigyroDispatchUnitState::OnScene;
            return true;
        }
    }
    return false;
}
