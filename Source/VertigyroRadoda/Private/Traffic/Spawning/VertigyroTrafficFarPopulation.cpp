// The whole-map population: cheap records beyond the live agents, drawn as mesh instances and
// moved in whole-map steps.
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "OriginalData/City/CityFile.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Traffic/Grid/TrafficTileLocator.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace
{
// Limits for the configured sector size. The lower one also keeps the divisions in FSectorLists
// away from zero.
constexpr int32 MinSectorTiles = 4;
constexpr int32 MaxSectorTiles = 128;
constexpr double PedestrianInstanceLiftCm = 85.0;
constexpr double VehicleInstanceLiftCm = 52.0;
const FVector PedestrianInstanceScale(0.42, 0.42, 1.7);
const FVector VehicleInstanceScale(3.6, 1.7, 1.05);
constexpr int32 CityDirections = 8;
// Scaled by the step length when used: a step of 0.2 s gives a 5 percent chance of a new facing, a
// full second 25 percent.
constexpr float TurnChancePerSecond = 0.25f;
constexpr float PedestrianStepSpeedFraction = 0.8f;
constexpr float VehicleStepSpeedFraction = 0.9f;
// Longest time one step may cover, which bounds how far a record can jump at once after a long
// pause.
constexpr float MaxStepSeconds = 1.0f;
constexpr double MinTileSize = 0.0001;

int32 RoundHalfUp(double Value)
{
    // Halves go upwards for either sign: 2.5 becomes 3 and -2.5 becomes -2.
    return static_cast<int32>(std::floor(Value + 0.5));
}

bool IsFarWalkableClass(int32 PeopleTileClass)
{
    // Classes outside this set block a step, including -1 for no class.
    return PeopleTileClass == 7 || (PeopleTileClass >= 10 && PeopleTileClass <= 13);
}

bool IsInsideHideRadius(const FVector& Position, const FVector& Focus, double HideRadius)
{
    const double Dx = Position.X - Focus.X;
    const double Dy = Position.Y - Focus.Y;
    // A position that is not finite counts as outside the radius.
    return Dx * Dx + Dy * Dy < HideRadius * HideRadius;
}

// The yaw quaternion of atan2(Dy, Dx) from the half-angle identities instead of trigonometry,
// each branch free of cancellation; Length is the planar length of (Dx, Dy).
FQuat YawTowards(double Dx, double Dy, double Length)
{
    // The negated test catches a NaN length as well as zero, either of which would otherwise spoil
    // the division.
    if (!(Length > 0.0))
    {
        return FQuat::Identity;
    }
    if (Dx >= 0.0)
    {
        // cos(yaw / 2) carries the sum Length + Dx.
        const double W = Length + Dx;
        // For (3, 4) with length 5, W is 8 and the norm about 8.94, giving Z 0.447 and W 0.894, a
        // yaw of about 53 degrees.
        const double Norm = std::sqrt(W * W + Dy * Dy);
        return FQuat(0.0, 0.0, Dy / Norm, W / Norm);
    }
    // sin(yaw / 2) carries Length - Dx, signed as Dy (a -0 turns the half-turn the other way, as
    // atan2 does).
    const double Z = Length - Dx;
    // For (-3, 4) with length 5, Z is 8 and the norm again about 8.94, giving Z 0.894 and W 0.447,
    // a yaw of about 127 degrees.
    const double Norm = std::sqrt(Z * Z + Dy * Dy);
    return FQuat(0.0, 0.0, std::copysign(Z, Dy) / Norm, std::fabs(Dy) / Norm);
}

// Node indexes per sector, in node order.
struct FSectorLists
{
    // Declaration order matters for these three members: the constructor computes SectorsPerSide
    // from the clamped SectorTiles, and sizes Nodes from SectorsPerSide.
    int32 SectorTiles = MinSectorTiles;
    int32 SectorsPerSide = 1;
    std::vector<std::vector<int32>> Nodes;

    // Sorts the graph's nodes into square sectors. The side count rounds up so that a partial
    // sector at the far edge still exists: with sectors of 10 tiles, a side of 128 would need (10
    // + 127) / 10 = 13. OutWeights may be null when the caller needs only the lists.
    FSectorLists(int32 InSectorTiles, const std::vector<FVertigyroTrafficNode>& Graph, std::vector<double>* OutWeights)
        : SectorTiles(std::clamp(InSectorTiles, MinSectorTiles, MaxSectorTiles)),
          SectorsPerSide((SectorTiles + CityTilesPerSide - 1) / SectorTiles),
          Nodes(static_cast<std::size_t>(SectorsPerSide * SectorsPerSide))
    {
        if (OutWeights)
        {
            OutWeights->assign(Nodes.size(), 0.0);
        }
        for (int32 Index = 0; Index < static_cast<int32>(Graph.size()); ++Index)
        {
            const FVertigyroTrafficNode& Node = Graph[Index];
            // Nodes off the map are left out, since their sector number would point outside the
            // list or into a wrong row.
            if (Node.TileX < 0 || Node.TileY < 0 || Node.TileX >= CityTilesPerSide || Node.TileY >= CityTilesPerSide)
            {
                continue;
            }
            const int32 Sector = SectorsPerSide * (Node.TileY / SectorTiles) + Node.TileX / SectorTiles;
            Nodes[Sector].push_back(Index);
            if (OutWeights)
            {
                // A node counts by its footprint area, so a side of 3 adds 9. The minimum of 1
                // keeps a node without a footprint from weighing nothing.
                const double Side = Node.FootprintSide;
                (*OutWeights)[Sector] += std::max(Side * Side, 1.0);
            }
        }
    }
};
} // namespace

// Rebuilds the records from nothing. Old records, instances, the step timer and the counts are
// cleared before the on/off check, so a rebuild with the whole-map simulation turned off leaves
// the far population empty.
void AVertigyroTrafficSystemActor::BuildFarPopulation()
{
    FarPedestrianRecords.clear();
    FarVehicleRecords.clear();
    if (FarPedestrianInstances)
    {
        FarPedestrianInstances->ClearInstances();
    }
    if (FarVehicleInstances)
    {
        FarVehicleInstances->ClearInstances();
    }
    WholeMapStepSeconds = 0.0f;
    WholeMapPedestrianRecordCount = 0;
    WholeMapVehicleRecordCount = 0;
    if (!bSimulateWholeMap || !FarPedestrianInstances || !FarVehicleInstances)
    {
        return;
    }

    std::vector<double> Weights;
    const FSectorLists People(WholeMapSectorTiles, PedestrianNodes, &Weights);
    // Uses the clamped sector size held by the list, which may differ from the configured
    // WholeMapSectorTiles.
    const double SectorArea = double(People.SectorTiles) * People.SectorTiles;
    for (std::size_t Sector = 0; Sector < People.Nodes.size(); ++Sector)
    {
        // The cap is spent in sector order, so when it runs out the later sectors receive nobody.
        const int32 Room = WholeMapMaxPedestrians - static_cast<int32>(FarPedestrianRecords.size());
        if (Room <= 0)
        {
            break;
        }
        const std::vector<int32>& Nodes = People.Nodes[Sector];
        if (Nodes.empty())
        {
            continue;
        }
        // Share of the sector covered by pedestrian nodes, capped at 1. A sector of 16 by 16 tiles
        // with a weight of 64 is 64 / 256 = 0.25 full; at 40 people per full sector it would get
        // 10.
        const double Fill = std::min(Weights[Sector] / SectorArea, 1.0);
        const int32 Count = std::min(RoundHalfUp(Fill * WholeMapPedestriansPerFullSector), Room);
        for (int32 Pick = 0; Pick < Count; ++Pick)
        {
            // Nodes are drawn with replacement, so several people may share one node and are told
            // apart by their jitter.
            const FVertigyroTrafficNode& Node =
                PedestrianNodes[Nodes[TrafficRandom.RandRange(0, static_cast<int32>(Nodes.size()) - 1)]];
            const int32 Class = ChoosePersonKindForSpawn(Node.PeopleTileClass, TrafficLfsr);
            if (Class == -1)
            {
                // A tile class that yields no person kind uses up the pick, so the sector can end
                // below Count.
                continue;
            }
            const std::pair<int32, int32> Jitter = GetSpawnJitter(Node.FootprintSide, Node.JitterMode, TrafficLfsr);
            FVertigyroFarPopulationRecord Record;
            Record.Position = Node.WorldPosition + OriginalOffsetToWorld(Jitter.first, Jitter.second);
            Record.Facing = static_cast<int32>(TrafficRandom.GetFraction() * CityDirections);
            Record.BehaviorClass = Class;
            FarPedestrianRecords.push_back(Record);
        }
    }

    // The modernized traffic mode makes ChooseNextRoadNode prefer going straight.
    // StepFarPopulation applies the same rule when a vehicle reaches a node.
    const bool bPreferStraight = TrafficAiMode == EVertigyroTrafficAiMode::Modernized;
    const FSectorLists Roads(WholeMapSectorTiles, RoadNodes, nullptr);
    for (const std::vector<int32>& Nodes : Roads.Nodes)
    {
        const int32 Room = WholeMapMaxVehicles - static_cast<int32>(FarVehicleRecords.size());
        if (Room <= 0)
        {
            break;
        }
        if (Nodes.empty())
        {
            continue;
        }
        // Vehicles depend on the number of road nodes and not on footprint area: 50 nodes at 0.05
        // per tile give 2.5, rounded to 3.
        const int32 Count = std::min(RoundHalfUp(double(Nodes.size()) * WholeMapVehiclesPerRoadTile), Room);
        for (int32 Pick = 0; Pick < Count; ++Pick)
        {
            const int32 Node = Nodes[TrafficRandom.RandRange(0, static_cast<int32>(Nodes.size()) - 1)];
            const int32 To = ChooseNextRoadNode(RoadNodes, Node, -1, TrafficRandom, bPreferStraight);
            // A vehicle is recorded only if it has somewhere to go from its starting node.
            if (To < 0)
            {
                continue;
            }
            FVertigyroFarPopulationRecord Record;
            Record.Position = RoadNodes[Node].WorldPosition;
            Record.FromNode = Node;
            Record.ToNode = To;
            FarVehicleRecords.push_back(Record);
        }
    }
    FillFarPopulationInstances();
}

// Adds one instance per record in record order. StepFarPopulation relies on this when it updates
// instances by index, so records must not be added or removed without filling again. Headings and
// hiding near the focus are not applied here; they come with the first step.
void AVertigyroTrafficSystemActor::FillFarPopulationInstances()
{
    WholeMapPedestrianRecordCount = static_cast<int32>(FarPedestrianRecords.size());
    WholeMapVehicleRecordCount = static_cast<int32>(FarVehicleRecords.size());
    if (!FarPedestrianInstances || !FarVehicleInstances)
    {
        return;
    }
    FarPedestrianInstances->ClearInstances();
    FarVehicleInstances->ClearInstances();
    FarInstanceTransforms.clear();
    for (const FVertigyroFarPopulationRecord& Record : FarPedestrianRecords)
    {
        FarInstanceTransforms.emplace_back(
            FQuat::Identity, Record.Position + FVector(0.0, 0.0, PedestrianInstanceLiftCm), PedestrianInstanceScale);
    }
    FarPedestrianInstances->AddInstances(FarInstanceTransforms, false, true);
    // The scratch array is shared, so the pedestrian transforms must be cleared before the
    // vehicles are gathered.
    FarInstanceTransforms.clear();
    for (const FVertigyroFarPopulationRecord& Record : FarVehicleRecords)
    {
        FarInstanceTransforms.emplace_back(FQuat::Identity, Record.Position + FVector(0.0, 0.0, VehicleInstanceLiftCm),
                                           VehicleInstanceScale);
    }
    FarVehicleInstances->AddInstances(FarInstanceTransforms, false, true);
}

// Collects frame time until the interval is reached, then moves the records of both kinds once and
// uploads their transforms. Between steps the instances stand still.
void AVertigyroTrafficSystemActor::StepFarPopulation(float DeltaSeconds)
{
    if (!bSimulateWholeMap || (FarPedestrianRecords.empty() && FarVehicleRecords.empty()) || !FarPedestrianInstances ||
        !FarVehicleInstances)
    {
        return;
    }
    WholeMapStepSeconds += DeltaSeconds;
    if (WholeMapStepSeconds < WholeMapSimTickIntervalSeconds)
    {
        return;
    }
    // Time beyond the limit is dropped and not carried over: 2.5 s of collected time moves the
    // population by 1 s.
    const float StepSeconds = std::min(WholeMapStepSeconds, MaxStepSeconds);
    WholeMapStepSeconds = 0.0f;
    const FVector Focus = GetPopulationFocusPoint();
    const double HideRadius = WholeMapHideRadiusCm;

    // Without a complete class grid nobody walks; pedestrians then just turn in place. Missing
    // heights are milder, as walkers keep their current Z.
    const bool bHasClassGrid = TilePeopleClasses.size() == static_cast<std::size_t>(CityTileCount);
    const bool bHasHeights = TileHeights.size() == static_cast<std::size_t>(CityTileCount);
    const float WalkLength = PedestrianSpeedCmPerSec * PedestrianStepSpeedFraction * StepSeconds;
    // Each facing's city-local unit vector scaled with the city (not normalised again), once a step.
    FVector WalkSteps[CityDirections];
    for (int32 Direction = 0; Direction < CityDirections; ++Direction)
    {
        WalkSteps[Direction] = CityTransform.TransformVector(GetCityLocalDirection(Direction) * WalkLength);
    }
    const FTrafficTileLocator Tiles(CityTransform, EffectiveTileSize);
    // One scratch array serves both kinds; it keeps its size so no step constructs it again.
    FarInstanceTransforms.resize(
        std::max({FarInstanceTransforms.size(), FarPedestrianRecords.size(), FarVehicleRecords.size()}));
    for (std::size_t Index = 0; Index < FarPedestrianRecords.size(); ++Index)
    {
        FVertigyroFarPopulationRecord& Record = FarPedestrianRecords[Index];
        if (TrafficRandom.GetFraction() < TurnChancePerSecond * StepSeconds)
        {
            Record.Facing = static_cast<int32>(TrafficRandom.GetFraction() * CityDirections);
        }
        bool bMoved = false;
        if (bHasClassGrid && WalkLength > 0.0f)
        {
            const FVector& Step = WalkSteps[Record.Facing & 7];
            FVector Candidate(Record.Position.X + Step.X, Record.Position.Y + Step.Y, Record.Position.Z);
            int32 X = -1;
            int32 Y = -1;
            // Just the tile at the end of the step is tested, not those crossed on the way. A
            // place off the map is refused like an unwalkable class.
            if (Tiles.Locate(Candidate, X, Y) && IsFarWalkableClass(TilePeopleClasses[X + Y * CityTilesPerSide]))
            {
                if (bHasHeights && EffectiveTileSize > MinTileSize)
                {
                    Candidate.Z = TileHeights[X + Y * CityTilesPerSide];
                }
                Record.Position = Candidate;
                bMoved = true;
            }
        }
        if (!bMoved)
        {
            // A blocked person stays put and turns one eighth, so later steps try other directions
            // until one is open.
            Record.Facing = (Record.Facing + 1) & 7;
        }
        // Records near the focus go on moving but are drawn at zero scale. Removing their
        // instances instead would shift the indexes that tie instances to records.
        const bool bHidden = IsInsideHideRadius(Record.Position, Focus, HideRadius);
        FarInstanceTransforms[Index] =
            FTransform(FQuat::Identity, Record.Position + FVector(0.0, 0.0, PedestrianInstanceLiftCm),
                       bHidden ? FVector::ZeroVector : PedestrianInstanceScale);
    }
    // The span covers just the pedestrian records, because the scratch array may be longer and
    // hold entries left from the vehicles.
    FarPedestrianInstances->BatchUpdateInstancesTransforms(
        0, std::span<const FTransform>(FarInstanceTransforms.data(), FarPedestrianRecords.size()), true, true, true);

    const bool bPreferStraight = TrafficAiMode == EVertigyroTrafficAiMode::Modernized;
    const double DriveLength = VehicleSpeedCmPerSec * VehicleStepSpeedFraction * StepSeconds;
    const int32 NodeCount = static_cast<int32>(RoadNodes.size());
    for (std::size_t Index = 0; Index < FarVehicleRecords.size(); ++Index)
    {
        // The target nodes lie all over a node array larger than the cache; asking a few records
        // ahead lets those reads overlap.
        constexpr std::size_t PrefetchAhead = 8;
        if (Index + PrefetchAhead < FarVehicleRecords.size())
        {
            const int32 Ahead = FarVehicleRecords[Index + PrefetchAhead].ToNode;
            if (Ahead >= 0 && Ahead < NodeCount)
            {
                __builtin_prefetch(&RoadNodes[Ahead].WorldPosition);
            }
        }
        FVertigyroFarPopulationRecord& Record = FarVehicleRecords[Index];
        FQuat Heading = FQuat::Identity;
        // A vehicle without a valid target keeps its place and gets the identity heading.
        if (Record.ToNode >= 0 && Record.ToNode < NodeCount)
        {
            const FVector Target = RoadNodes[Record.ToNode].WorldPosition;
            const FVector Before = Record.Position;
            const double Dx = Target.X - Before.X;
            const double Dy = Target.Y - Before.Y;
            const double Distance = std::sqrt(Dx * Dx + Dy * Dy);
            if (Distance > DriveLength)
            {
                // The floor of 1 avoids dividing by a tiny length. With 400 cm to go and a drive
                // length of 100, the vehicle covers a quarter of X and Y, and the Z line below
                // adds the same quarter of the height difference.
                const double Divisor = Distance < 1.0 ? 1.0 : Distance;
                Record.Position.X += Dx / Divisor * DriveLength;
                Record.Position.Y += Dy / Divisor * DriveLength;
                Record.Position.Z += (Target.Z - Before.Z) * std::min(DriveLength / Distance, 1.0);
            }
            else
            {
                // On arrival the vehicle snaps to the node and any leftover distance is dropped.
                // The next node is chosen while FromNode still names the node it came from, so
                // FromNode must be overwritten last.
                const int32 Arrived = Record.ToNode;
                Record.Position = Target;
                Record.ToNode = ChooseNextRoadNode(RoadNodes, Arrived, Record.FromNode, TrafficRandom, bPreferStraight);
                Record.FromNode = Arrived;
            }
            // Dx and Dy were taken before the move, so a vehicle that has just arrived still faces
            // along the leg it finished and turns on the next step.
            Heading = YawTowards(Dx, Dy, Distance);
        }
        const bool bHidden = IsInsideHideRadius(Record.Position, Focus, HideRadius);
        FarInstanceTransforms[Index] = FTransform(Heading, Record.Position + FVector(0.0, 0.0, VehicleInstanceLiftCm),
                                                  bHidden ? FVector::ZeroVector : VehicleInstanceScale);
    }
    FarVehicleInstances->BatchUpdateInstancesTransforms(
        0, std::span<const FTransform>(FarInstanceTransforms.data(), FarVehicleRecords.size()), true, true, true);
}
