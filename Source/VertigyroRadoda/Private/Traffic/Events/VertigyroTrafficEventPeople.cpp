// Event people: roof posts and spots, and the persons spawned for mission events.
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Collision/CollisionShape.h"
#include "Collision/Queries/CollisionQueryParams.h"
#include "Collision/Queries/OverlapResult.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// The spirals step by the golden angle in single precision, as the original did.
constexpr float GoldenAngleRadians = 2.3999631f;
// The probe capsule reaches 88 cm below its centre, so a point lifted by 92 cm holds it 4 cm clear
// of the height the spot was taken at.
constexpr double PersonSpawnLiftCm = 92.0;
constexpr double RoofSpreadWidthFraction = 0.58;
constexpr double RoofSpreadEdgeCm = 90.0;
constexpr double RoofSpreadMinTileFraction = 0.25;
constexpr double RoofInnerRingFraction = 0.45;
constexpr double RoofOuterRingFraction = 0.85;
constexpr int32 RoofRingTraces = 8;
constexpr double RoofRingStepRadians = 45.0 * 3.14159265358979323846 / 180.0;
constexpr int32 RoofSpotTries = 14;
constexpr double RoofSpotTraceAboveCm = 2000.0;
constexpr double RoofSpotTraceBelowCm = 250.0;
constexpr double RoofSpotMaxDropCm = 100.0;
// A unit normal with Z of 0.99 leans about 8 degrees, so anything steeper is refused as a standing
// place.
constexpr double RoofSpotMinNormalZ = 0.99;
constexpr float ProbeCapsuleRadiusCm = 32.0f;
constexpr float ProbeCapsuleHalfHeightCm = 88.0f;
constexpr float ProbeBuildingMarginCm = 32.0f;
constexpr int32 MinRingLimit = 1;
constexpr int32 MaxRingLimit = 4;
constexpr int32 ExtraRings = 2;
constexpr int32 CentreRingTries = 8;
constexpr int32 OuterRingTries = 5;
constexpr double CentreRingBaseFraction = 0.12;
constexpr double CentreRingStepFraction = 0.05;
constexpr double OuterRingFraction = 0.18;
constexpr int32 SpiralIndexPerRing = 4;
constexpr int32 RioterAgitation = 7;
// Riders keep the agent's own behaviour class; -1 already means a drawn one.
constexpr int32 NoBehaviorClass = -2;
constexpr double MinCrowdSpreadCm = 20.0;
constexpr int32 CrowdProbes = 16;
constexpr double CrowdBaseRadiusCm = 35.0;
constexpr double CrowdStepRadiusCm = 28.0;
constexpr double MinRiderSpreadCm = 40.0;
constexpr double RiderGroundLiftCm = 20.0;

// Building codes where a person may stand although the ground probe refused (open lots and squares).
bool IsOpenGroundCode(uint8 Code)
{
    return (Code >= 29 && Code <= 43) || Code == 67 || Code == 68;
}

// The index sets only the angle, about 137.5 degrees a step, and the caller chooses the radius.
// Neighbouring indices therefore land far apart round the centre, and index 0 lies along +X. The
// height stays the centre's.
FVector GoldenAngleSpot(const FVector& Centre, int32 Index, double RadiusCm)
{
    const double Angle = static_cast<double>(static_cast<float>(Index) * GoldenAngleRadians);
    return FVector(Centre.X + std::cos(Angle) * RadiusCm, Centre.Y + std::sin(Angle) * RadiusCm, Centre.Z);
}

// For wide roofs the 0.58 share rules; below a half width of about 214 cm the 90 cm edge margin is
// the tighter limit. The tile fraction is a floor under both. With a 300 cm tile and a half width
// of 150 cm, the share gives 87, the margin 60 and the floor 75, so the result is 75.
double RoofSpreadRadius(float HalfWidthCm, float TileSizeCm)
{
    return std::max(std::min(RoofSpreadWidthFraction * HalfWidthCm, HalfWidthCm - RoofSpreadEdgeCm),
                    RoofSpreadMinTileFraction * TileSizeCm);
}

// Adds to the caller's params, so it can be called once per list. Expired weak pointers are
// skipped, since the lists may still hold agents that are gone.
void IgnoreLive(FCollisionQueryParams& Params, const std::vector<TWeakObjectPtr<AVertigyroGroundAgent>>& Agents)
{
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Agent : Agents)
    {
        if (Agent.IsValid())
        {
            Params.AddIgnoredActor(Agent.Get());
        }
    }
}

void IgnoreFirstPawn(FCollisionQueryParams& Params, const UWorld& World)
{
    const APlayerController* const Player = World.GetFirstPlayerController();
    const APawn* const Pawn = Player ? Player->GetPawn() : nullptr;
    if (IsValid(Pawn))
    {
        Params.AddIgnoredActor(Pawn);
    }
}
} // namespace

// Finds the deck rather than the highest thing on it: of the sample clusters that are big enough,
// the one with the lowest mean wins. Samples 1000 four times, 1010 and 1300, with tolerance 20 and
// band 500, keep all six and need clusters of two. The five low ones average 1002, and 1300 stands
// alone, so the answer is 1002.
bool AVertigyroTrafficSystemActor::EstimateRoofHeight(const std::vector<double>& Samples, float ToleranceCm,
                                                      float BandCm, double& OutHeight)
{
    OutHeight = 0.0;
    if (Samples.empty())
    {
        return false;
    }
    const double Top = *std::max_element(Samples.begin(), Samples.end());
    // Samples more than the band below the highest are left out, such as traces that missed the
    // roof and hit something far lower. A negative band counts as zero and keeps only samples
    // equal to the top.
    const double Floor = Top - std::max(BandCm, 0.0f);
    const double Tolerance = std::max(ToleranceCm, 0.0f);
    // Sixteen-odd samples at most: the square pass costs less than sorting.
    int32 Kept = 0;
    for (const double Sample : Samples)
    {
        Kept += Sample >= Floor ? 1 : 0;
    }
    // A quarter of the kept samples, rounded up: 17 kept need a cluster of 5, and 4 or fewer need
    // just 1.
    const int32 MinClusterSize = std::max((Kept + 3) / 4, 1);
    bool bQualified = false;
    double LowestQualifiedMean = 0.0;
    int32 LargestSize = 0;
    double LargestMean = 0.0;
    for (const double Centre : Samples)
    {
        if (Centre < Floor)
        {
            continue;
        }
        int32 Size = 0;
        double Sum = 0.0;
        for (const double Other : Samples)
        {
            if (Other >= Floor && std::abs(Other - Centre) <= Tolerance)
            {
                ++Size;
                Sum += Other;
            }
        }
        // Size cannot be zero for finite heights: Centre has passed the floor test and lies at
        // distance 0 from itself, so it is counted in its own cluster.
        const double Mean = Sum / Size;
        if (Size >= MinClusterSize && (!bQualified || Mean < LowestQualifiedMean))
        {
            bQualified = true;
            LowestQualifiedMean = Mean;
        }
        // Fallback for heights too scattered to qualify. Five samples 100 cm apart with a
        // tolerance of 10 need clusters of two but form only singles; the tie then goes to the
        // lowest.
        if (Size > LargestSize || (Size == LargestSize && Mean < LargestMean))
        {
            LargestSize = Size;
            LargestMean = Mean;
        }
    }
    OutHeight = bQualified ? LowestQualifiedMean : LargestMean;
    return true;
}

// Gives a fixed point above the middle of the tile's pedestrian node and half the footprint's
// width. The first successful estimate is stored by tile and reused. On failure OutPoint stays
// zero, though the half width may already be set.
bool AVertigyroTrafficSystemActor::FindBuildingRoofPost(int32 TileX, int32 TileY, FVector& OutPoint,
                                                        float& OutHalfWidthCm)
{
    OutPoint = FVector::ZeroVector;
    OutHalfWidthCm = 0.0f;
    const UWorld* const World = GetWorld();
    const FIntPoint Tile(TileX, TileY);
    const auto Found = PedestrianNodeByTile.find(Tile);
    if (!World || Found == PedestrianNodeByTile.end() || Found->second < 0 ||
        Found->second >= static_cast<int32>(PedestrianNodes.size()))
    {
        return false;
    }
    const FVertigyroTrafficNode& Node = PedestrianNodes[Found->second];
    // Set before the stored post is looked up, so a caller gets the width on a repeat call too. A
    // footprint side below 1 counts as one tile; side 3 with 400 cm tiles gives 600.
    OutHalfWidthCm = static_cast<float>(std::max(Node.FootprintSide, 1)) * EffectiveTileSize * 0.5f;
    // A post once found stays: a burning or damaged building must not move its victims' post.
    const auto Known = RoofPostPoints.find(Tile);
    if (Known != RoofPostPoints.end())
    {
        OutPoint = Known->second;
        return true;
    }
    FCollisionQueryParams Params(FName("VertigyroBuildingRoofPost"));
    // Persons, vehicles and the player's pawn must not be measured as roof, because the height
    // found here is kept for later calls.
    Params.AddIgnoredActor(this);
    IgnoreLive(Params, PedestrianAgents);
    IgnoreLive(Params, VehicleAgents);
    IgnoreFirstPawn(Params, *World);
    const double Spread = RoofSpreadRadius(OutHalfWidthCm, EffectiveTileSize);
    std::vector<double> Heights;
    // One centre trace and two rings of eight make at most 17 samples.
    Heights.reserve(1 + 2 * RoofRingTraces);
    ProbeRoofHeight(Node, 0.0, 0.0, Params, Heights);
    for (int32 J = 0; J < RoofRingTraces; ++J)
    {
        const double Angle = J * RoofRingStepRadians;
        const double Radius = RoofInnerRingFraction * Spread;
        ProbeRoofHeight(Node, std::cos(Angle) * Radius, std::sin(Angle) * Radius, Params, Heights);
    }
    for (int32 J = 0; J < RoofRingTraces; ++J)
    {
        // The half step turns the outer ring by 22.5 degrees, so its traces fall between the
        // directions of the inner ring.
        const double Angle = (J + 0.5) * RoofRingStepRadians;
        const double Radius = RoofOuterRingFraction * Spread;
        ProbeRoofHeight(Node, std::cos(Angle) * Radius, std::sin(Angle) * Radius, Params, Heights);
    }
    double Height = 0.0;
    // A failed estimate is not stored, so a later call probes the roof again.
    if (!EstimateRoofHeight(Heights, RoofSpawnSupportToleranceCm, RoofDeckMaxSampleDropCm, Height))
    {
        return false;
    }
    OutPoint = FVector(Node.WorldPosition.X, Node.WorldPosition.Y, Height);
    RoofPostPoints[Tile] = OutPoint;
    return true;
}

// Tries up to 14 spots on a golden-angle spiral round the post and takes the first that is level,
// near the post's height and supported. StartIndex moves the start along the spiral, so persons of
// one event begin their search at different places. OutPoint is zero on failure.
bool AVertigyroTrafficSystemActor::FindMissionRoofSpawnPoint(const FVector& Centre, float RadiusCm, int32 StartIndex,
                                                             FVector& OutPoint) const
{
    OutPoint = FVector::ZeroVector;
    const UWorld* const World = GetWorld();
    if (!World)
    {
        return false;
    }
    FCollisionQueryParams Params(FName("VertigyroMissionRoofSpawn"));
    Params.AddIgnoredActor(this);
    IgnoreLive(Params, PedestrianAgents);
    IgnoreFirstPawn(Params, *World);
    const float TryStep = 1.0f / static_cast<float>(RoofSpotTries);
    for (int32 I = 0; I < RoofSpotTries; ++I)
    {
        const int32 K = StartIndex + I;
        // The square root spreads spots evenly over the disc's area instead of crowding the
        // middle. K = 0 is the centre itself, K = 3 lies at about 0.46 of the radius, and from K =
        // 14 on each spot is on the rim.
        const float Fraction = K == 0 ? 0.0f : std::sqrt(std::min(1.0f, static_cast<float>(K) * TryStep));
        const FVector Spot = GoldenAngleSpot(Centre, K, static_cast<double>(RadiusCm * Fraction));
        FHitResult Hit;
        // The trace comes from above and stops at its first hit, so a spot under a higher
        // structure is judged by that structure's top and fails the height test below.
        if (!World->LineTraceSingleByChannel(Hit, FVector(Spot.X, Spot.Y, Centre.Z + RoofSpotTraceAboveCm),
                                             FVector(Spot.X, Spot.Y, Centre.Z - RoofSpotTraceBelowCm), ECC_Camera,
                                             Params) ||
            !Hit.bBlockingHit)
        {
            continue;
        }
        const double HitHeight = static_cast<float>(Hit.ImpactPoint.Z);
        const FVector Point(Spot.X, Spot.Y, HitHeight);
        // The height limit works both ways: a surface more than 100 cm above the post is refused
        // like one more than 100 cm below it.
        if (std::abs(HitHeight - Centre.Z) <= RoofSpotMaxDropCm &&
            Hit.ImpactNormal.GetSafeNormal().Z >= RoofSpotMinNormalZ &&
            IsRoofSpawnSupported(Point, static_cast<float>(Centre.Z), Params))
        {
            OutPoint = Point;
            return true;
        }
    }
    return false;
}

// Takes a point already lifted to body height. Being inside a building or touching city geometry
// refuses it outright; after that either the ground probe or an open-ground tile code is enough.
// Without a city actor the geometry checks are skipped.
bool AVertigyroTrafficSystemActor::ProbeMissionPersonSpawnPoint(const FVector& Point) const
{
    const AUrbanexCityActor* const City = GetCityActor();
    if (City)
    {
        if (City->IsLocationInsideBuilding(Point, ProbeBuildingMarginCm))
        {
            return false;
        }
        if (const UWorld* const World = GetWorld())
        {
            const FCollisionQueryParams Params(FName("VertigyroMissionPersonSpawnProbe"));
            std::vector<FOverlapResult> Overlaps;
            // The query asks for static world objects, so persons and vehicles of other object
            // types do not refuse a spot; keeping people apart is left to the spiral and the spawn
            // handling.
            World->OverlapMultiByObjectType(
                Overlaps, Point, FQuat::Identity, FCollisionObjectQueryParams(ECC_WorldStatic),
                FCollisionShape::MakeCapsule(ProbeCapsuleRadiusCm, ProbeCapsuleHalfHeightCm), Params);
            // An overlap alone does not refuse the point. The city must recognise the component as
            // its own geometry there, so other static objects are let through.
            for (const FOverlapResult& Overlap : Overlaps)
            {
                if (City->IsCityGeometryHit(Overlap.GetComponent(), Point))
                {
                    return false;
                }
            }
        }
    }
    if (ProbePedestrianSpawnGround(Point))
    {
        return true;
    }
    int32 TileX = 0;
    int32 TileY = 0;
    return WorldToTile(Point, TileX, TileY) && IsOpenGroundCode(GetTileBuildingCode(TileX, TileY));
}

// Counts over the live list, so a person is included only once the spawning code has added it
// there. The result serves as the next person's spiral index and drops again when persons of the
// event disappear.
int32 AVertigyroTrafficSystemActor::CountEventPersons(int32 EventId) const
{
    int32 Count = 0;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Person : PedestrianAgents)
    {
        Count += Person.IsValid() && Person->MissionEventId == EventId ? 1 : 0;
    }
    return Count;
}

// Searches square rings of tiles outward from the event's tile and returns the first accepted
// spot, so a nearer ring wins over a farther one. OutPoint already includes the body lift and is
// left untouched on failure.
bool AVertigyroTrafficSystemActor::FindEventSpawnPointNearTile(int32 TileX, int32 TileY, int32 FirstIndex,
                                                               FVector& OutPoint) const
{
    // The class is clamped to 1 to 4 and two rings are added, giving 3 to 6 rings. A class of 0
    // still searches three rings out, a square of 7 by 7 tiles.
    const int32 RingLimit =
        std::clamp(GetBuildingCodeClass(GetTileBuildingCode(TileX, TileY)), MinRingLimit, MaxRingLimit) + ExtraRings;
    for (int32 Ring = 0; Ring <= RingLimit; ++Ring)
    {
        for (int32 Dy = -Ring; Dy <= Ring; ++Dy)
        {
            for (int32 Dx = -Ring; Dx <= Ring; ++Dx)
            {
                // Only the rim of the square is new; the inner tiles were tried by earlier rings.
                // Ring 0 passes because both offsets equal 0.
                if (std::abs(Dx) != Ring && std::abs(Dy) != Ring)
                {
                    continue;
                }
                FVector TileCentre;
                if (!TileToWorld(TileX + Dx, TileY + Dy, TileCentre) || IsWaterTile(TileX + Dx, TileY + Dy))
                {
                    continue;
                }
                const int32 Tries = Ring == 0 ? CentreRingTries : OuterRingTries;
                for (int32 K = 0; K < Tries; ++K)
                {
                    // In the centre tile the radius grows from 0.12 to 0.47 of a tile over the
                    // eight tries, which stays inside the tile. The outer tiles use a fixed 0.18
                    // and vary only the angle.
                    const double Radius =
                        (Ring == 0 ? CentreRingBaseFraction + CentreRingStepFraction * K : OuterRingFraction) *
                        EffectiveTileSize;
                    const FVector Spot =
                        GoldenAngleSpot(TileCentre, FirstIndex + SpiralIndexPerRing * Ring + K, Radius) +
                        FVector(0.0, 0.0, PersonSpawnLiftCm);
                    if (ProbeMissionPersonSpawnPoint(Spot))
                    {
                        OutPoint = Spot;
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// Common step of the three spawners: creates the agent, writes its event settings, then configures
// it. Callers must add the result to PedestrianAgents themselves, and must handle null when either
// the spawn or the configuration fails.
AVertigyroGroundAgent* AVertigyroTrafficSystemActor::SpawnEventPerson(const FVector& Point,
                                                                      ESpawnActorCollisionHandlingMethod Handling,
                                                                      int32 PersonState, int32 BehaviorClass,
                                                                      int32 EventId, const std::string& FigureName,
                                                                      int32 Agitation)
{
    const double Yaw = TrafficRandom.GetFraction() * 360.0;
    AVertigyroGroundAgent* const Person = SpawnGroundAgent(Point, FRotator(0.0, Yaw, 0.0), Handling);
    if (!Person)
    {
        return nullptr;
    }
    Person->InitialPersonState = PersonState;
    // A class of -1 takes a draw from TrafficLfsr, and -2 leaves the agent as it is. Any other
    // value is passed on unchanged, and neither of the last two cases advances the generator.
    if (BehaviorClass != NoBehaviorClass)
    {
        Person->SetInitialBehaviorClass(BehaviorClass != -1 ? BehaviorClass : DrawPersonKindIndex(TrafficLfsr));
    }
    if (Agitation != 0)
    {
        Person->InitialBehaviorAgitation = Agitation;
    }
    const std::string MeshName = PickMeshName(PedestrianMeshNames);
    Person->MissionEventId = EventId;
    if (!FigureName.empty())
    {
        Person->PedestrianFigureName = FigureName;
    }
    if (!ConfigureSpawnedAgent(*Person, EVertigyroGroundAgentKind::Pedestrian, MeshName, PedestrianSpeedCmPerSec))
    {
        return nullptr;
    }
    return Person;
}

// Places at most one person per call, despite the plural. A rooftop victim goes to the building's
// roof, anyone else to a spot near the tile. OutPerson is null whenever the result is false.
bool AVertigyroTrafficSystemActor::SpawnEventPersonsAtTile(int32 PersonState, int32 BehaviorClass, int32 TileX,
                                                           int32 TileY, int32 EventId, const std::string& FigureName,
                                                           AVertigyroGroundAgent*& OutPerson)
{
    OutPerson = nullptr;
    if (!GetWorld() || !GetGroundAgentClass())
    {
        return false;
    }
    // The tile coordinates are local copies, so moving a fare off the water does not change the
    // caller's tile. Other states keep the water tile as their centre, and the ring search passes
    // over the water itself.
    if (PersonState == EVertigyroPersonState::TransportFare && IsWaterTile(TileX, TileY) &&
        !FindFreeTileNear(TileX, TileY, TileX, TileY))
    {
        return false;
    }
    // Taken before the spawn, so the first person of an event gets index 0, which on a roof is the
    // post itself.
    const int32 FirstIndex = CountEventPersons(EventId);
    const bool bRoofVictim = PersonState == EVertigyroPersonState::RooftopVictim;
    FVector RoofPost = FVector::ZeroVector;
    double RoofRadius = 0.0;
    FVector SpawnPoint;
    if (bRoofVictim)
    {
        float HalfWidth = 0.0f;
        FVector Spot;
        if (!FindBuildingRoofPost(TileX, TileY, RoofPost, HalfWidth))
        {
            return false;
        }
        RoofRadius = RoofSpreadRadius(HalfWidth, EffectiveTileSize);
        if (!FindMissionRoofSpawnPoint(RoofPost, static_cast<float>(RoofRadius), FirstIndex, Spot))
        {
            return false;
        }
        // The roof search returns a point on the surface, so the lift is added here; the ground
        // search in the other branch has added it already.
        SpawnPoint = Spot + FVector(0.0, 0.0, PersonSpawnLiftCm);
    }
    else if (!FindEventSpawnPointNearTile(TileX, TileY, FirstIndex, SpawnPoint))
    {
        return false;
    }
    // Only a rioter at its event's tile comes stirred up; the crowds around a point start calm.
    const int32 Agitation = PersonState == EVertigyroPersonState::Rioter ? RioterAgitation : 0;
    // This handling may refuse a crowded spot, so a spot that passed the probe can still end
    // without a person.
    AVertigyroGroundAgent* const Person =
        SpawnEventPerson(SpawnPoint, ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButDontSpawnIfColliding,
                         PersonState, BehaviorClass, EventId, FigureName, Agitation);
    if (!Person)
    {
        return false;
    }
    Person->SnapToGroundImmediate();
    if (PersonState == EVertigyroPersonState::MedevacPatient)
    {
        Person->BecomeMedevacCasualty();
    }
    if (bRoofVictim)
    {
        Person->bSpawnedForEvent = true;
        Person->SetRoofPost(RoofPost, static_cast<float>(RoofRadius));
    }
    PedestrianAgents.emplace_back(Person);
    OutPerson = Person;
    return true;
}

// Places a crowd round a point and returns how many were really spawned, which can be fewer than
// Count. Nobody already present for the event is counted, so each call starts its spiral at index
// 0.
int32 AVertigyroTrafficSystemActor::SpawnEventPersonsAround(int32 Count, const FVector& Centre, int32 EventId,
                                                            int32 PersonState, int32 BehaviorClass, float SpreadCm)
{
    if (!GetGroundAgentClass() || Count < 1 || !GetWorld())
    {
        return 0;
    }
    const double MaxRadius = std::max(static_cast<double>(SpreadCm), MinCrowdSpreadCm);
    const FVector Lift(0.0, 0.0, PersonSpawnLiftCm);
    int32 Spawned = 0;
    for (int32 Attempt = 0; Attempt < Count; ++Attempt)
    {
        // A crowd is always placed; with no spot accepted the person stands at the centre.
        FVector SpawnPoint = Centre + Lift;
        for (int32 I = 0; I < CrowdProbes; ++I)
        {
            // Starts from the number spawned, not the attempt, so a failed spawn does not use up a
            // place. With a spread of 100 cm, indices 0 to 3 lie 35, 63, 91 and 100 cm out.
            const int32 K = Spawned + I;
            const FVector Spot =
                GoldenAngleSpot(Centre, K, std::min(CrowdBaseRadiusCm + CrowdStepRadiusCm * K, MaxRadius)) + Lift;
            if (ProbeMissionPersonSpawnPoint(Spot))
            {
                SpawnPoint = Spot;
                break;
            }
        }
        AVertigyroGroundAgent* const Person =
            SpawnEventPerson(SpawnPoint, ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn,
                             PersonState, BehaviorClass, EventId, std::string(), 0);
        if (!Person)
        {
            continue;
        }
        Person->SnapToGroundImmediate();
        if (PersonState == EVertigyroPersonState::MedevacPatient)
        {
            Person->BecomeMedevacCasualty();
        }
        PedestrianAgents.emplace_back(Person);
        ++Spawned;
    }
    return Spawned;
}

// Sets riders evenly over a disc without probing the spots. The spawn handling ignores collisions
// as well, so the caller has to supply a centre and spread that fit the place.
int32 AVertigyroTrafficSystemActor::SpawnRidersAround(int32 Count, const FVector& Centre, int32 EventId,
                                                      int32 PersonState, float SpreadCm, bool bUseGroundHeight,
                                                      std::vector<AVertigyroGroundAgent*>* OutRiders)
{
    if (!GetGroundAgentClass() || Count < 1 || !GetWorld())
    {
        return 0;
    }
    double RiderHeight = Centre.Z;
    float GroundHeight = 0.0f;
    uint8 GroundClass = 0;
    const AUrbanexCityActor* const City = GetCityActor();
    // The ground is sampled once, at the centre, and all riders share that height. If the sample
    // is not wanted or fails, they stand at the centre's own height.
    if (bUseGroundHeight && City && City->SampleGroundAtLocation(Centre, GroundHeight, GroundClass))
    {
        RiderHeight = GroundHeight + RiderGroundLiftCm;
    }
    const double Spread = std::max(static_cast<double>(SpreadCm), MinRiderSpreadCm);
    int32 Spawned = 0;
    for (int32 I = 0; I < Count; ++I)
    {
        // The half keeps the first rider off the exact centre and the last inside the rim: four
        // riders with a spread of 100 cm stand about 35, 61, 79 and 94 cm out. A failed spawn
        // leaves its place empty.
        FVector Spot = GoldenAngleSpot(Centre, I, std::sqrt((I + 0.5) / Count) * Spread);
        Spot.Z = RiderHeight;
        AVertigyroGroundAgent* const Rider = SpawnEventPerson(Spot, ESpawnActorCollisionHandlingMethod::AlwaysSpawn,
                                                              PersonState, NoBehaviorClass, EventId, std::string(), 0);
        if (!Rider)
        {
            continue;
        }
        // Riders stand on a deck or a carriage, not on the ground below it.
        Rider->bSnapToGround = false;
        Rider->bSpawnedForEvent = true;
        // Puts the rider on the exact spot after configuration and after ground snapping is turned
        // off.
        Rider->SetActorLocation(Spot);
        PedestrianAgents.emplace_back(Rider);
        // The list is optional and is appended to, not cleared, so one vector can collect riders
        // from several calls.
        if (OutRiders)
        {
            OutRiders->push_back(Rider);
        }
        ++Spawned;
    }
    return Spawned;
}
