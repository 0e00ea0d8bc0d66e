// People around the player by the original ambient rule, the special sites, and a person put at a
// tile or at a point.
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Collision/Queries/CollisionQueryParams.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "OriginalData/City/CityFile.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr int32 MaxScanRadiusTiles = 128;
constexpr double PedestrianSpawnLiftCm = 92.0;
// Number of random places tried on a tile before the spawn is given up.
constexpr int32 JitterTries = 2;
constexpr double RoofSpreadWidthFraction = 0.58;
constexpr double RoofSpreadEdgeCm = 90.0;
constexpr double RoofSpreadMinTileFraction = 0.25;
constexpr double ProbeAboveGroundCm = 12000.0;
constexpr double ProbeBelowGroundCm = 500.0;
constexpr double ProbeToleranceCm = 160.0;
// On road tiles the allowed height above ground grows with the tile size: a tile of 1000 cm would
// give 78.125 + 60 = 138.125 cm.
constexpr double RoadProbeToleranceTileFraction = 0.078125;
constexpr double RoadProbeToleranceCm = 60.0;
// One hospital or police visit in this many brings a whole crew of up to MaxSiteCrew.
constexpr uint16 SiteCrewChance = 16250;
constexpr uint16 MaxSiteCrew = 30;
constexpr uint16 SiteVariantDraw = 10;

constexpr uint8 HospitalCode = 209;
constexpr uint8 PoliceStationCode = 210;
constexpr uint8 GroupSiteCode = 215;
constexpr uint8 LoneSiteCode = 219;
// Passed as GuardState, this makes IsSiteOccupied count people outside missions instead of
// comparing a person state.
constexpr int32 AnyAmbientGuard = -1;
constexpr int32 GroupLeaderProgram = 1205;
constexpr int32 GroupMemberProgram = 1206;
constexpr int32 LoneSiteProgram = 1202;

// Offset from the site's node in original units; OriginalOffsetToWorld converts it when the person
// is placed.
struct FSiteOffset
{
    double X;
    double Y;
};
constexpr FSiteOffset GroupLeaderOffset{70, -70};
constexpr FSiteOffset GroupMemberOffsets[] = {{20, -70},  {20, -20}, {70, -20}, {45, -45},
                                              {-40, -40}, {40, 40},  {-40, 40}};
constexpr FSiteOffset LoneSiteOffset{8, 32};

bool IsLivePedestrian(const TWeakObjectPtr<AVertigyroGroundAgent>& Weak)
{
    const AVertigyroGroundAgent* const Agent = Weak.Get();
    return IsValid(Agent) && !Agent->IsActorBeingDestroyed();
}

double PlanarDistance(const FVector& A, const FVector& B)
{
    return std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y));
}

bool IsRoadPeopleTileClass(int32 PeopleTileClass)
{
    return PeopleTileClass >= 10 && PeopleTileClass <= 13;
}
} // namespace

// During an ambient scan the answer comes from PedestrianScanCounts, which spares a walk over the
// list for each tile. Otherwise the list is counted afresh.
int32 AVertigyroTrafficSystemActor::CountLivePedestrians() const
{
    if (PedestrianScanCounts)
    {
        return PedestrianScanCounts->Live;
    }
    return static_cast<int32>(std::count_if(PedestrianAgents.begin(), PedestrianAgents.end(), IsLivePedestrian));
}

int32 AVertigyroTrafficSystemActor::CountAmbientPedestrians() const
{
    if (PedestrianScanCounts)
    {
        return PedestrianScanCounts->Ambient;
    }
    // Ambient people are those with mission event id -1, a subset of the live count.
    return static_cast<int32>(std::count_if(PedestrianAgents.begin(), PedestrianAgents.end(),
                                            [](const TWeakObjectPtr<AVertigyroGroundAgent>& Weak)
                                            { return IsLivePedestrian(Weak) && Weak.Get()->MissionEventId == -1; }));
}

// A tile qualifies when it lies on the map, has a valid pedestrian node and is land. Without a
// complete surface grid no tile qualifies.
bool AVertigyroTrafficSystemActor::IsPedestrianSpawnTile(int32 TileX, int32 TileY) const
{
    if (TileX < 0 || TileY < 0 || TileX >= CityTilesPerSide || TileY >= CityTilesPerSide ||
        TileSurfaceClasses.size() != static_cast<std::size_t>(CityTileCount))
    {
        return false;
    }
    const auto Found = PedestrianNodeByTile.find(FIntPoint(TileX, TileY));
    if (Found == PedestrianNodeByTile.end() || Found->second < 0 ||
        Found->second >= static_cast<int32>(PedestrianNodes.size()))
    {
        return false;
    }
    // Water is class 5; every land class lies above 9.
    return TileSurfaceClasses[TileX + TileY * CityTilesPerSide] > 9;
}

// Checks that nothing stands well above the ground at the point. When it cannot judge, for lack of
// a world, heights or a tile, it accepts the point, so missing data does not stop spawning.
bool AVertigyroTrafficSystemActor::ProbePedestrianSpawnGround(const FVector& Point) const
{
    const UWorld* const World = GetWorld();
    int32 X = -1;
    int32 Y = -1;
    if (!World || TileHeights.size() != static_cast<std::size_t>(CityTileCount) || !WorldToTile(Point, X, Y))
    {
        return true;
    }
    const double Ground = TileHeights[X + Y * CityTilesPerSide];
    const double Tolerance = IsRoadPeopleTileClass(TilePeopleClasses[X + Y * CityTilesPerSide])
                                 ? EffectiveTileSize * RoadProbeToleranceTileFraction + RoadProbeToleranceCm
                                 : ProbeToleranceCm;
    static const FName ProbeTag("VertigyroPedSpawnProbe");
    const FCollisionQueryParams Params(ProbeTag);
    // The trace starts high enough to meet a roof or canopy before the ground, and ends below
    // ground level so that slightly lower terrain is still hit.
    const FVector Start(Point.X, Point.Y, Ground + ProbeAboveGroundCm);
    const FVector End(Point.X, Point.Y, Ground - ProbeBelowGroundCm);
    // Straight down, so the scene answers from the elements over the point instead of walking its
    // whole tree along a 125 m ray: a crowd spawned in one frame probes once per person.
    FVector Impact;
    if (!World->LineTraceBlockingPointByChannel(Impact, Start, End, ECC_Camera, Params))
    {
        return true;
    }
    // The first hit must be close to the tile height. With ground at 200 and a tolerance of 160, a
    // hit at 350 is accepted and one at 900, such as a roof, is refused.
    return Impact.Z <= Ground + Tolerance;
}

// Fills the tiles that come into range as the focus moves. Attempts is a budget shared by the
// whole scan: SpawnAmbientAtTile takes it by reference and lowers it.
bool AVertigyroTrafficSystemActor::SpawnAmbientPedestrians(const FVector& Focus, int32 Attempts)
{
    if (!GetWorld() || !GetGroundAgentClass() || PedestrianNodes.empty() || Attempts <= 0 ||
        PedestrianMeshNames.empty() || CountAmbientPedestrians() > OriginalAmbientPeriodCap)
    {
        return false;
    }
    int32 X = -1;
    int32 Y = -1;
    // Nothing happens until the focus enters another tile, so standing still does not add people.
    if (!WorldToTile(Focus, X, Y) || FIntPoint(X, Y) == LastAmbientScanTile)
    {
        return false;
    }
    const FIntPoint Previous = LastAmbientScanTile;
    // The tile (-1, -1) marks that no scan has run yet. The old tile is saved before the member is
    // overwritten, because the strip test below needs both.
    const bool bFirstScan = Previous == FIntPoint(-1, -1);
    LastAmbientScanTile = FIntPoint(X, Y);
    const int32 R = std::clamp(OriginalAmbientScanRadiusTiles, 1, MaxScanRadiusTiles);

    // Both counts are taken while the cache is still unset, so they come from the real list.
    // SpawnPedestrianAtTile then keeps them current until the scan ends.
    PedestrianScanCounts = FPedestrianScanCounts{CountLivePedestrians(), CountAmbientPedestrians()};
    bool bSpawned = false;
    bool bCapped = false;
    for (int32 TileY = Y - R; TileY <= Y + R && !bCapped; ++TileY)
    {
        for (int32 TileX = X - R; TileX <= X + R; ++TileX)
        {
            // The first scan walks the border; later ones only the strip the move uncovered.
            const bool bVisit = bFirstScan ? std::abs(TileX - X) == R || std::abs(TileY - Y) == R
                                           : std::abs(TileX - Previous.X) > R || std::abs(TileY - Previous.Y) > R;
            if (!bVisit)
            {
                continue;
            }
            // Checked again for each visited tile, since the previous one may have used up the
            // attempts or passed the cap. The flag also ends the outer loop.
            bCapped = Attempts <= 0 || CountAmbientPedestrians() > OriginalAmbientPeriodCap;
            if (bCapped)
            {
                break;
            }
            // The call stands left of the || on purpose: the other way round, one success would
            // skip the remaining tiles.
            bSpawned = SpawnAmbientAtTile(TileX, TileY, 1, Attempts) || bSpawned;
        }
    }
    // The cache must be dropped here, or later counts would miss people who have since gone.
    PedestrianScanCounts.reset();
    return bSpawned;
}

// Serves special sites first, then up to Count ordinary people. The site part runs even when the
// ambient cap is already reached, as that cap is tested only afterwards.
bool AVertigyroTrafficSystemActor::SpawnAmbientAtTile(int32 TileX, int32 TileY, int32 Count, int32& Attempts)
{
    bool bSpawned = SpawnSpecialSitePeople(TileX, TileY, Attempts) > 0;
    const int32 Cap = std::min(OriginalAmbientRandomCap, MaxPedestrianAgents);
    if (Attempts <= 0 || Count <= 0 || CountAmbientPedestrians() >= Cap)
    {
        return bSpawned;
    }
    // The original draws here below 1: always 0, but the generator steps.
    RandomBelow(TrafficLfsr, 1);
    // Tested after the draw above, so the generator steps for unsuitable tiles too and the
    // sequence stays the same.
    if (!IsPedestrianSpawnTile(TileX, TileY))
    {
        return bSpawned;
    }
    while (Attempts > 0 && CountAmbientPedestrians() < Cap)
    {
        // A try is paid for before its outcome is known. An empty person kind or a refused place
        // therefore costs an attempt and one of Count, which also guarantees that the loop ends.
        --Attempts;
        const auto Found = PedestrianNodeByTile.find(FIntPoint(TileX, TileY));
        if (Found != PedestrianNodeByTile.end() && Found->second >= 0 &&
            Found->second < static_cast<int32>(PedestrianNodes.size()))
        {
            const int32 Class = ChoosePersonKindForSpawn(PedestrianNodes[Found->second].PeopleTileClass, TrafficLfsr);
            if (Class != -1 && SpawnPedestrianAtTile(TileX, TileY, Class, EVertigyroPersonState::Ambient, -1, -1,
                                                     std::nullopt, false, false))
            {
                bSpawned = true;
            }
        }
        if (--Count <= 0)
        {
            break;
        }
    }
    return bSpawned;
}

// Tells whether somebody already belongs to the site, so that repeated scans do not stack new
// crews on it. A tile without a world position counts as free.
bool AVertigyroTrafficSystemActor::IsSiteOccupied(int32 TileX, int32 TileY, int32 GuardState) const
{
    FVector Centre;
    if (!TileToWorld(TileX, TileY, Centre))
    {
        return false;
    }
    // The radius is the building size in tiles, but at least half a tile: size 3 reaches three
    // tile lengths, size 0 half of one.
    const double Radius = std::max(double(GetBuildingSizeAt(TileX, TileY)), 0.5) * EffectiveTileSize;
    return std::any_of(PedestrianAgents.begin(), PedestrianAgents.end(),
                       [&](const TWeakObjectPtr<AVertigyroGroundAgent>& Weak)
                       {
                           if (!IsLivePedestrian(Weak))
                           {
                               return false;
                           }
                           const AVertigyroGroundAgent* const Agent = Weak.Get();
                           // Compares the state the person was spawned with, so a guard whose
                           // current state has changed still holds the site.
                           const bool bGuard = GuardState == AnyAmbientGuard ? Agent->MissionEventId == -1
                                                                             : Agent->InitialPersonState == GuardState;
                           return bGuard && PlanarDistance(Agent->GetActorLocation(), Centre) <= Radius;
                       });
}

// Chooses people by the tile's building code: a roof crew for hospitals and police stations, a
// leader with members for the group site, one person for the lone site. Other codes return 0
// without touching the generator. The result is the number spawned, while Attempts also falls for
// failed tries.
int32 AVertigyroTrafficSystemActor::SpawnSpecialSitePeople(int32 TileX, int32 TileY, int32& Attempts)
{
    const uint8 Code = GetTileBuildingCode(TileX, TileY);
    int32 Spawned = 0;
    // Site people ignore the ambient caps but respect the attempt budget and the overall
    // MaxPedestrianAgents limit.
    const auto CanSpawn = [&] { return Attempts > 0 && CountLivePedestrians() < MaxPedestrianAgents; };
    const auto SpawnOne = [&](int32 Class, int32 State, int32 Program, int32 Variant,
                              const std::optional<FVector2D>& Offset, bool bOnRoof)
    {
        --Attempts;
        if (SpawnPedestrianAtTile(TileX, TileY, Class, State, Program, Variant, Offset, bOnRoof, false))
        {
            ++Spawned;
        }
    };

    if (Code == HospitalCode || Code == PoliceStationCode)
    {
        const bool bHospital = Code == HospitalCode;
        if (IsSiteOccupied(TileX, TileY,
                           bHospital ? EVertigyroPersonState::HospitalWorker : EVertigyroPersonState::AerialCop))
        {
            return 0;
        }
        int32 Crew = 1;
        // The second draw happens only when the first gives 0. It yields 0 to 29, so the crew is 1
        // to 30 strong; otherwise a single person appears.
        if (RandomBelow(TrafficLfsr, SiteCrewChance) == 0)
        {
            Crew = 1 + RandomBelow(TrafficLfsr, MaxSiteCrew);
        }
        for (int32 Person = 0; Person < Crew && CanSpawn(); ++Person)
        {
            SpawnOne(bHospital ? static_cast<int32>(EVertigyroBehaviorClass::Medic)
                               : static_cast<int32>(EVertigyroBehaviorClass::Cop),
                     bHospital ? EVertigyroPersonState::HospitalWorker : EVertigyroPersonState::AerialCop, -1, -1,
                     std::nullopt, true);
        }
        return Spawned;
    }
    if (Code != GroupSiteCode && Code != LoneSiteCode)
    {
        return 0;
    }
    if (IsSiteOccupied(TileX, TileY, AnyAmbientGuard))
    {
        return 0;
    }
    if (Code == GroupSiteCode)
    {
        // Both variants are drawn before it is known whether anyone fits, so the generator steps
        // the same either way. The members share one variant, and the whole group shares one
        // person kind.
        const int32 LeaderVariant = RandomBelow(TrafficLfsr, SiteVariantDraw);
        const int32 MemberVariant = RandomBelow(TrafficLfsr, SiteVariantDraw);
        const int32 SiteClass = ChoosePersonKindForTile(TileX, TileY);
        if (CanSpawn())
        {
            SpawnOne(SiteClass, EVertigyroPersonState::Ambient, GroupLeaderProgram, LeaderVariant,
                     FVector2D(GroupLeaderOffset.X, GroupLeaderOffset.Y), false);
        }
        // The members do not depend on the leader: if the leader's place was refused, they are
        // still tried.
        for (const FSiteOffset& Offset : GroupMemberOffsets)
        {
            if (!CanSpawn())
            {
                break;
            }
            SpawnOne(SiteClass, EVertigyroPersonState::Ambient, GroupMemberProgram, MemberVariant,
                     FVector2D(Offset.X, Offset.Y), false);
        }
        return Spawned;
    }
    const int32 SiteClass = ChoosePersonKindForTile(TileX, TileY);
    if (CanSpawn())
    {
        // The variant of -1 leaves the figure unset here, unlike the group site, which draws one.
        SpawnOne(SiteClass, EVertigyroPersonState::Ambient, LoneSiteProgram, -1,
                 FVector2D(LoneSiteOffset.X, LoneSiteOffset.Y), false);
    }
    return Spawned;
}

// Finds the place in one of three ways: on the roof, at a fixed site offset, or at a random jitter
// on the tile. Only the last two probe the ground, because a roof place lies above it by design.
bool AVertigyroTrafficSystemActor::PlacePedestrianAtTile(const FVertigyroTrafficNode& Node, int32 TileX, int32 TileY,
                                                         const std::optional<FVector2D>& OffsetOriginalUnits,
                                                         bool bOnRoof, FVector& OutPlace)
{
    OutPlace = Node.WorldPosition;
    if (bOnRoof)
    {
        FVector Post;
        float HalfWidth = 0.0f;
        if (!FindBuildingRoofPost(TileX, TileY, Post, HalfWidth))
        {
            return false;
        }
        // Keeps people off the roof edge. A half width of 500 gives min(290, 410) = 290, while 150
        // gives min(87, 60) = 60. The quarter-tile minimum then applies, so on a very narrow roof
        // the radius can exceed that margin.
        const double Radius = std::max(std::min(RoofSpreadWidthFraction * HalfWidth, HalfWidth - RoofSpreadEdgeCm),
                                       RoofSpreadMinTileFraction * EffectiveTileSize);
        FVector Spot;
        // If no free spot is found around the post, the post itself is used, so a known roof does
        // not fail.
        OutPlace = FindMissionRoofSpawnPoint(Post, static_cast<float>(Radius), 0, Spot) ? Spot : Post;
        return true;
    }
    if (OffsetOriginalUnits)
    {
        // A site's offset is its own: it is never retried elsewhere.
        OutPlace = Node.WorldPosition + OriginalOffsetToWorld(OffsetOriginalUnits->X, OffsetOriginalUnits->Y);
        return ProbePedestrianSpawnGround(OutPlace);
    }
    for (int32 Try = 0; Try < JitterTries; ++Try)
    {
        // Each try draws a new jitter from the generator, so a refused first place also changes
        // the draws that follow.
        const std::pair<int32, int32> Jitter = GetSpawnJitter(Node.FootprintSide, Node.JitterMode, TrafficLfsr);
        OutPlace = Node.WorldPosition + OriginalOffsetToWorld(Jitter.first, Jitter.second);
        if (ProbePedestrianSpawnGround(OutPlace))
        {
            return true;
        }
    }
    return false;
}

// Creates a person on a tile that has a pedestrian node. A value of -1 for BehaviorClass draws a
// kind from the tile; for ForcedProgram or FigureVariant it leaves that setting alone. bIgnoreCap
// lifts just the population limit.
bool AVertigyroTrafficSystemActor::SpawnPedestrianAtTile(int32 TileX, int32 TileY, int32 BehaviorClass,
                                                         int32 PersonState, int32 ForcedProgram, int32 FigureVariant,
                                                         const std::optional<FVector2D>& OffsetOriginalUnits,
                                                         bool bOnRoof, bool bIgnoreCap)
{
    if (!GetWorld() || !GetGroundAgentClass() || (!bIgnoreCap && CountLivePedestrians() >= MaxPedestrianAgents))
    {
        return false;
    }
    const auto Found = PedestrianNodeByTile.find(FIntPoint(TileX, TileY));
    if (Found == PedestrianNodeByTile.end() || Found->second < 0 ||
        Found->second >= static_cast<int32>(PedestrianNodes.size()))
    {
        return false;
    }
    const int32 NodeIndex = Found->second;
    const FVertigyroTrafficNode& Node = PedestrianNodes[NodeIndex];
    FVector Place;
    // The place is settled before a person kind is drawn and before an actor exists, so a refused
    // place leaves no actor behind.
    if (!PlacePedestrianAtTile(Node, TileX, TileY, OffsetOriginalUnits, bOnRoof, Place))
    {
        return false;
    }
    const int32 Class =
        BehaviorClass != -1 ? BehaviorClass : ChoosePersonKindForSpawn(Node.PeopleTileClass, TrafficLfsr);
    if (Class == -1)
    {
        return false;
    }
    const double Yaw = TrafficRandom.GetFraction() * 360.0;
    AVertigyroGroundAgent* const Person =
        SpawnGroundAgent(Place + FVector(0.0, 0.0, PedestrianSpawnLiftCm), FRotator(0.0, Yaw, 0.0));
    if (!Person)
    {
        return false;
    }
    // State, kind, program and variant are set before ConfigureSpawnedAgent runs; keep this order
    // when adding settings.
    Person->InitialPersonState = std::clamp(PersonState, 0, LastPersonState);
    Person->SetInitialBehaviorClass(Class);
    if (ForcedProgram != -1)
    {
        Person->SetForcedBehaviorProgram(ForcedProgram);
    }
    if (FigureVariant != -1)
    {
        Person->SetFigureVariant(FigureVariant);
    }
    // A person whose configuration fails is not entered in PedestrianAgents and so is not seen by
    // the counts or searches.
    if (!ConfigureSpawnedAgent(*Person, EVertigyroGroundAgentKind::Pedestrian, PickMeshName(PedestrianMeshNames),
                               PedestrianSpeedCmPerSec))
    {
        return false;
    }
    Person->SnapToGroundImmediate();
    // The route starts at the person's own node with no previous or following one, and the move
    // target is cleared to match.
    Person->RouteTargetNode = NodeIndex;
    Person->RoutePreviousNode = -1;
    Person->RouteFollowingNode = -1;
    Person->ClearMoveTarget();
    PedestrianAgents.emplace_back(Person);
    // Keeps the cached counts in step with the list during a scan; without this the caps would be
    // tested against the numbers from its start.
    if (PedestrianScanCounts)
    {
        ++PedestrianScanCounts->Live;
        PedestrianScanCounts->Ambient += Person->MissionEventId == -1 ? 1 : 0;
    }
    // Roof police also receive the post and half width of their building. The lookup is repeated
    // because PlacePedestrianAtTile returns just the chosen spot. Despite the setter's name,
    // hospital workers do not get a post here.
    if (bOnRoof && Person->InitialPersonState == EVertigyroPersonState::AerialCop)
    {
        FVector Post;
        float HalfWidth = 0.0f;
        if (FindBuildingRoofPost(TileX, TileY, Post, HalfWidth))
        {
            Person->SetHospitalPost(Post, HalfWidth);
        }
    }
    return true;
}

// Puts a person at an exact world point for an event. Unlike SpawnPedestrianAtTile it applies no
// population cap, ground probe or lift, and does not clamp PersonState, so the caller must pass a
// usable point and state. It also leaves PedestrianScanCounts alone and is therefore not meant to
// run during an ambient scan.
AVertigyroGroundAgent* AVertigyroTrafficSystemActor::SpawnPedestrianAt(const FVector& Point, int32 EventId,
                                                                       int32 PersonState, int32 BehaviorClass,
                                                                       float InjuryHeightCm)
{
    if (!GetWorld() || !GetGroundAgentClass())
    {
        return nullptr;
    }
    const double Yaw = TrafficRandom.GetFraction() * 360.0;
    AVertigyroGroundAgent* const Person = SpawnGroundAgent(Point, FRotator(0.0, Yaw, 0.0));
    if (!Person)
    {
        return nullptr;
    }
    Person->InitialPersonState = PersonState;
    // With -1 the kind is drawn without regard to a tile, since no node is involved here.
    Person->SetInitialBehaviorClass(BehaviorClass != -1 ? BehaviorClass : DrawPersonKindIndex(TrafficLfsr));
    Person->MissionEventId = EventId;
    if (!ConfigureSpawnedAgent(*Person, EVertigyroGroundAgentKind::Pedestrian, PickMeshName(PedestrianMeshNames),
                               PedestrianSpeedCmPerSec))
    {
        return nullptr;
    }
    // Patients are turned into casualties after configuration and before the fall starts.
    if (PersonState == EVertigyroPersonState::MedevacPatient)
    {
        Person->BecomeMedevacCasualty();
    }
    // The fall height is at least 1 cm, so zero or negative input still starts a fall with a
    // positive height.
    Person->StartTrackedFall(EventId, std::max(InjuryHeightCm, 1.0f));
    PedestrianAgents.emplace_back(Person);
    return Person;
}
