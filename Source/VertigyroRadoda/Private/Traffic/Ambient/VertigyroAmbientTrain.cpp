/*
 * Runs a locomotive and two cars over the rail tiles near the view. UpdateTrain drives it: an
 * absent train waits out its respawn time, a live one moves from tile edge to tile edge, and a
 * crashing one is handed to UpdateTrainCrash. Each edge point the locomotive reaches goes to the
 * front of Trail, and the cars are placed by walking back along those points. TrainPrevTile,
 * TrainTile and TrainNextTile hold the route, with X at -1 meaning no tile.
 */
#include "Core/Math/MathUtility.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/Ambient/VertigyroAmbientMissions.h"
#include "Traffic/Ambient/VertigyroAmbientRings.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float TrainRespawnSeconds = 30.0f;
constexpr int32 SpawnRings = 7;
constexpr int32 FallbackRings = 1;
constexpr std::size_t MaxTrailPoints = AmbientMaxTrailPoints;
// Each car turns by this share of the crash's spin.
constexpr float CarSpinShares[] = {0.8f, 0.5f};
// The four tiles that share an edge, no diagonals; ChooseNextTrainTile sizes its candidate array
// to match.
const FIntPoint Neighbours[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

double FlatDistance(const FVector& A, const FVector& B)
{
    return FVector(B.X - A.X, B.Y - A.Y, 0.0).Size();
}
} // namespace

// The callback accepts a tile only if the train can also leave it. Speed, spin, slope and trail
// are reset here, so nothing of an earlier run or crash carries over.
bool AVertigyroAmbientVehiclesActor::PlaceTrainNear(const FIntPoint& Tile, int32 Rings)
{
    BuildTileLists();
    if (RailTiles.empty())
    {
        return false;
    }
    return VisitAmbientRingTiles(Tile, Rings,
                                 [this](const FIntPoint& Candidate)
                                 {
                                     FVector Point;
                                     if (!IsRailTileAt(Candidate, false) || !GetRailTilePosition(Candidate, Point))
                                     {
                                         return false;
                                     }
                                     Train.TrainTile = Candidate;
                                     Train.LocoLocation = Point;
                                     // ChooseNextTrainTile reads TrainTile and TrainPrevTile, so
                                     // both must be set before it is called. With no previous
                                     // tile, the first direction is drawn at random among the open
                                     // neighbours.
                                     Train.TrainPrevTile = Train.TrainNextTile = FIntPoint(-1, -1);
                                     // One point more than the limit, because UpdateTrain inserts
                                     // the new point before it trims the trail.
                                     Train.Trail.reserve(MaxTrailPoints + 1);
                                     Train.Trail.assign(1, Point);
                                     Train.TrainSpeed = Train.TrainCruiseSpeed;
                                     Train.bTrainActive = 1;
                                     Train.bTrainCrashing = 0;
                                     Train.TrainSpinDegrees = 0.0f;
                                     Train.SlopePitchDegrees = 0.0f;
                                     Train.TrainRespawnSeconds = 0.0f;
                                     if (!ChooseNextTrainTile())
                                     {
                                         Train.bTrainActive = 0;
                                         return false;
                                     }
                                     UpdateTrainMeshes();
                                     return true;
                                 });
}

bool AVertigyroAmbientVehiclesActor::SpawnTrainNearView()
{
    // Cleared before anything can fail, so an unsuccessful try waits the full time again instead
    // of repeating every frame.
    Train.TrainRespawnSeconds = 0.0f;
    FIntPoint View;
    if (!FindMissionSystem() || !GetViewTile(View))
    {
        return false;
    }
    const FIntPoint Target = DrawTileBesideView(View, GetSurfaceSpawnOffsetTiles(), 0, 127);
    // A train placed beyond the despawn distance would be stopped by the next UpdateTrain, so such
    // a place does not count as a success.
    if (PlaceTrainNear(Target, SpawnRings) && TileDistanceToView(Train.TrainTile) <= GetDespawnDistanceTiles())
    {
        return true;
    }
    if (const FIntPoint* const Nearest = FindNearestTileInView(RailTiles))
    {
        return PlaceTrainNear(*Nearest, FallbackRings);
    }
    StopTrain();
    return false;
}

// Prefers going straight on, then a random turn, and goes back only at a dead end. Returns false
// when not even the previous tile is rail.
bool AVertigyroAmbientVehiclesActor::ChooseNextTrainTile()
{
    const FIntPoint Tile = Train.TrainTile;
    const FIntPoint Prev = Train.TrainPrevTile;
    FIntPoint Candidates[4];
    int32 Count = 0;
    for (const FIntPoint& Step : Neighbours)
    {
        const FIntPoint Next(Tile.X + Step.X, Tile.Y + Step.Y);
        if (Next != Prev && IsRailTileAt(Next, true))
        {
            Candidates[Count++] = Next;
        }
    }
    if (Count == 0)
    {
        if (!IsRailTileAt(Prev, true))
        {
            return false;
        }
        Train.TrainNextTile = Prev;
        return true;
    }
    // The tile opposite the previous one: coming from (4,7) to (5,7), it is (6,7).
    const FIntPoint Ahead(2 * Tile.X - Prev.X, 2 * Tile.Y - Prev.Y);
    const bool bAheadOpen = Prev.X != -1 && std::find(Candidates, Candidates + Count, Ahead) != Candidates + Count;
    Train.TrainNextTile = bAheadOpen ? Ahead : Candidates[DrawBelow(Count)];
    return true;
}

// Leaves TrainTile, LocoLocation and Trail as they are; UpdateTrainCrash still reads TrainTile
// after this call.
void AVertigyroAmbientVehiclesActor::StopTrain()
{
    Train.bTrainActive = 0;
    Train.TrainSpinDegrees = 0.0f;
    Train.TrainNextTile = FIntPoint(-1, -1);
    for (UProceduralMeshComponent* const Mesh : {Train.LocoMesh, Train.CarMeshes[0], Train.CarMeshes[1]})
    {
        if (Mesh)
        {
            Mesh->SetVisibility(false);
        }
    }
}

void AVertigyroAmbientVehiclesActor::UpdateTrain(float DeltaSeconds)
{
    if (!Train.bTrainActive)
    {
        if (Train.bTrainCrashing || Train.bTrainOnFire)
        {
            return;
        }
        // Time gathers only while no train is active, so a stopped train's wait starts from the
        // zero set when it was placed.
        Train.TrainRespawnSeconds += DeltaSeconds;
        if (Train.TrainRespawnSeconds > TrainRespawnSeconds)
        {
            SpawnTrainNearView();
        }
        if (!Train.bTrainActive)
        {
            return;
        }
    }
    if (Train.bTrainOnFire)
    {
        // A fire that runs out becomes a crash in the same update, before the movement below.
        Train.TrainFireSecondsLeft -= DeltaSeconds;
        if (Train.TrainFireSecondsLeft < 0.0f)
        {
            Train.bTrainOnFire = 0;
            Train.bTrainCrashing = 1;
            Train.TrainCrashSeconds = 2.0f;
        }
    }
    // Read after the countdown, so a fire that ended just now no longer counts as burning.
    const bool bBurning = Train.bTrainOnFire != 0;
    if (Train.bTrainCrashRequested)
    {
        Train.bTrainCrashing = 1;
        Train.bTrainCrashRequested = 0;
        Train.TrainCrashSeconds = 2.0f;
    }
    if (Train.bTrainCrashing)
    {
        UpdateTrainCrash(DeltaSeconds);
        return;
    }
    // A burning train keeps running however far it is from the view; only one without a fire is
    // removed for distance.
    if (!bBurning && TileDistanceToView(Train.TrainTile) > GetDespawnDistanceTiles())
    {
        StopTrain();
        return;
    }

    // From tile edge to tile edge.
    FVector Target;
    // Tries the tile already chosen, then one new choice if that gives no edge point. Target is
    // filled by whichever call succeeds.
    if (!(Train.TrainNextTile.X != -1 && GetRailEdgePoint(Train.TrainTile, Train.TrainNextTile, Target)) &&
        !(ChooseNextTrainTile() && GetRailEdgePoint(Train.TrainTile, Train.TrainNextTile, Target)))
    {
        StopTrain();
        return;
    }
    const FVector From = Train.Trail.empty() ? Train.LocoLocation : Train.Trail.front();
    const double Stretch = FlatDistance(From, Target);
    // Pitch over the whole stretch from the last point reached: a rise of 100 cm over 400 cm gives
    // about 14 degrees. A stretch of almost no length counts as level.
    Train.SlopePitchDegrees =
        Stretch > 0.0001 ? static_cast<float>(FMath::RadiansToDegrees(std::atan2(Target.Z - From.Z, Stretch))) : 0.0f;

    const double StepCm = DeltaSeconds * Train.TrainSpeed;
    const double Left = FlatDistance(Train.LocoLocation, Target);
    if (Left > StepCm)
    {
        // Left can be almost zero when the step is zero too; the old heading is then kept rather
        // than dividing by it.
        if (Left >= 0.0001)
        {
            Train.LocoHeading = FVector(Target.X - Train.LocoLocation.X, Target.Y - Train.LocoLocation.Y, 0.0) / Left;
        }
        Train.LocoLocation.X += Train.LocoHeading.X * StepCm;
        Train.LocoLocation.Y += Train.LocoHeading.Y * StepCm;
        // Height follows the share of the stretch covered: 100 of 400 cm toward a point 80 cm
        // higher lifts the locomotive 20 cm.
        Train.LocoLocation.Z =
            Stretch > 0.0001
                ? From.Z + std::clamp(FlatDistance(From, Train.LocoLocation) / Stretch, 0.0, 1.0) * (Target.Z - From.Z)
                : Target.Z;
    }
    else
    {
        // Snaps to the edge point and drops the rest of the step, so one update passes at most one
        // edge.
        Train.LocoLocation = Target;
        Train.Trail.insert(Train.Trail.begin(), Target);
        if (Train.Trail.size() > MaxTrailPoints)
        {
            Train.Trail.resize(MaxTrailPoints);
        }
        // Both tiles move on before the next choice, which would otherwise be made from the tile
        // just left.
        Train.TrainPrevTile = Train.TrainTile;
        Train.TrainTile = Train.TrainNextTile;
        if (!ChooseNextTrainTile())
        {
            StopTrain();
            return;
        }
        IVertigyroAmbientMissions* const Missions = FindMissionSystem();
        // Tells the burning train's event its new tile at every edge it crosses.
        if (bBurning && Train.TrainMissionEventId != -1 && Missions)
        {
            Missions->ApplyEventNotice(0, Train.TrainMissionEventId, Train.TrainTile.X, Train.TrainTile.Y, 0, false);
        }
    }
    UpdateTrainMeshes();
}

// Walks back from the locomotive through the trail, car 0 one tile length behind and car 1 two.
// With 400 cm tiles and the newest point 150 cm back, car 0 lies 250 cm into the next stretch.
// OutFacing is not normalized.
void AVertigyroAmbientVehiclesActor::GetTrainCarPlacement(int32 Car, FVector& OutLocation, FVector& OutFacing) const
{
    FVector Current = Train.LocoLocation;
    double Remaining = (Car + 1) * static_cast<double>(GetTileSizeCm());
    for (const FVector& Point : Train.Trail)
    {
        const FVector Stretch = Point - Current;
        const double Length = Stretch.Size();
        // Just after an arrival the newest point equals the locomotive's location, and dividing by
        // that length would fail.
        if (Length < 0.0001)
        {
            continue;
        }
        if (Remaining <= Length)
        {
            OutLocation = Current + Stretch * (Remaining / Length);
            // Toward the locomotive.
            OutFacing = -Stretch;
            return;
        }
        Remaining -= Length;
        Current = Point;
    }
    // The trail is too short, as right after a spawn, so the car goes on a straight line behind
    // the locomotive.
    OutLocation = Current - Train.LocoHeading * Remaining;
    OutFacing = Train.LocoHeading;
}

void AVertigyroAmbientVehiclesActor::UpdateTrainMeshes()
{
    SetVehicleMeshTransform(Train.LocoMesh, Train.LocoLocation, Train.LocoHeading, Train.TrainSpinDegrees,
                            Train.SlopePitchDegrees);
    for (int32 Car = 0; Car < 2; ++Car)
    {
        if (Train.CarMeshes[Car])
        {
            FVector Location;
            FVector Facing;
            GetTrainCarPlacement(Car, Location, Facing);
            SetVehicleMeshTransform(Train.CarMeshes[Car], Location, Facing, GetTrainCarSpinDegrees(Car), 0.0f);
        }
    }
}

// Used for the drawn cars and for their wrecks, so both turn alike: at 300 degrees of spin, car 0
// has 240 and car 1 has 150.
float AVertigyroAmbientVehiclesActor::GetTrainCarSpinDegrees(int32 Car) const
{
    return CarSpinShares[Car] * Train.TrainSpinDegrees;
}
