/*
 * Runs a whole fixture town at 30 frames a second and checks that its traffic fills up, keeps
 * moving and obeys its lights. RunSmoke steps the run, compares the traffic system's vehicle
 * lists, tunnel transits and states with each other after each step, and gathers totals in
 * FSmokeFigures. The tests then judge those totals for each rule set. Since a run starts from
 * fixed seeds, its closing hash can be compared with that of a second run.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Core/Math/MathUtility.h"
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Traffic/TrafficSmokeRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
constexpr float FrameSeconds = 1.0f / 30.0f;
constexpr int32 RunFrames = 60 * 30;
constexpr int32 FillFrames = 20 * 30;
// Under one 400 cm tile, so a vehicle that strays into a neighbouring row of tiles is caught.
constexpr double GuidanceLimitCm = 300.0;
// Moves longer than this in one frame are tunnel exits, not driving.
constexpr double TeleportCm = 200.0;

// NaN slips through ordinary range comparisons, so a broken position has to be looked for
// explicitly.
bool IsFinite(const FVector& V)
{
    return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

struct FSmokeFigures
{
    int32 MostVehicles = 0;
    int32 VehiclesAt20Seconds = 0;
    double DrivenCm = 0.0;
    // What the same frames would have covered at each vehicle's own full speed.
    double FullSpeedCm = 0.0;
    int32 RiverCrossings = 0;
    // Counts separate holds, not frames or vehicles: one vehicle stopped at two lights adds two.
    int32 HeldAtLight = 0;
    int32 ClearedAfterHold = 0;
    double LongestHoldSeconds = 0.0;
    uint64 Hash = 0;
};

// The lateral distance of the vehicle from the line its route leads along: from the previous
// node's lane point to the move target.
double GuidanceError(const AVertigyroTrafficSystemActor& Traffic, const AVertigyroGroundAgent& Vehicle)
{
    // A vehicle without a move target or with a previous node out of range has no line to be
    // measured against and counts as on its lane.
    const int32 Previous = Vehicle.RoutePreviousNode;
    if (!Vehicle.HasMoveTarget() || Previous < 0 || Previous >= static_cast<int32>(Traffic.RoadNodes.size()))
    {
        return 0.0;
    }
    const FVector From = Traffic.GetLanePoint(Traffic.RoadNodes, Previous, -1, Vehicle.RouteTargetNode, true);
    const FVector Along = (Vehicle.MoveTarget - From).GetSafeNormal2D();
    // The target lies on the starting point, so there is no direction to measure from.
    if (Along.IsZero())
    {
        return 0.0;
    }
    const FVector Offset = Vehicle.GetActorLocation() - From;
    // The length of the 2D cross product with a unit vector is the distance from the line. With
    // Along (1, 0) and Offset (100, 30) it is |100 * 0 - 30 * 1| = 30 cm; the 100 cm along the
    // lane do not count.
    return std::abs(Offset.X * Along.Y - Offset.Y * Along.X);
}

// Runs the minute and checks what holds at every frame; the figures are checked by the tests.
FSmokeFigures RunSmoke(EVertigyroTrafficAiMode Mode, int32 Frames = RunFrames)
{
    // Resets the global random stream, so that a second run in the same process starts out like
    // the first.
    FMath::RandInit(7);
    FTrafficSmokeRunOptions Options;
    Options.AiMode = Mode;
    FTrafficSmokeRun Run(Options);
    FSmokeFigures Figures;
    // The function returns a value, so a fatal ASSERT cannot be used here; the failure is recorded
    // and empty figures are returned before Run.Traffic is touched.
    EXPECT_EQ(Run.GetSetupError(), "");
    if (!Run.GetSetupError().empty())
    {
        return Figures;
    }
    AVertigyroTrafficSystemActor& Traffic = *Run.Traffic;
    const double RiverX = [&]
    {
        FVector Point;
        Traffic.TileToWorld(FixtureCity::RiverColumn(FixtureCity::BridgeRow) + 1, FixtureCity::BridgeRow, Point);
        return Point.X;
    }();
    std::unordered_map<const AVertigyroGroundAgent*, FVector> LastLocations;
    // Holds an entry only while its vehicle is held; HeldAtJunction keeps its entry longer, until
    // the vehicle has passed the junction.
    std::unordered_map<const AVertigyroGroundAgent*, double> HoldSeconds;
    std::unordered_map<const AVertigyroGroundAgent*, int32> HeldAtJunction;
    std::unordered_set<const AVertigyroGroundAgent*> Listed;
    std::vector<TWeakObjectPtr<AVertigyroGroundAgent>> DeadLastFrame;
    int32 GuidanceFailures = 0;
    // Counted, not asserted frame by frame: one broken rule would otherwise print for every vehicle.
    int32 Faults = 0;
    std::string FirstFault;
    const auto Check = [&Faults, &FirstFault](bool bHolds, const char* What, int32 Frame)
    {
        // The counter goes up only when the rule is broken, as the second operand is not evaluated
        // otherwise, and only the first fault leaves its text.
        if (!bHolds && Faults++ == 0)
        {
            FirstFault = std::string(What) + " at frame " + std::to_string(Frame);
        }
    };
    for (int32 Frame = 1; Frame <= Frames; ++Frame)
    {
        Run.Step(FrameSeconds);
        const int32 Vehicles = Run.CountVehicles();
        Figures.MostVehicles = std::max(Figures.MostVehicles, Vehicles);
        // Frames count from 1, so this is the state after exactly 600 steps, or 20 s.
        if (Frame == FillFrames)
        {
            Figures.VehiclesAt20Seconds = Vehicles;
        }

        // Collects this frame's vehicles from the list and from the tunnel; the states are checked
        // against it further down, so both loops must come first.
        Listed.clear();
        for (const TWeakObjectPtr<AVertigyroGroundAgent>& Agent : Traffic.VehicleAgents)
        {
            const AVertigyroGroundAgent* const Vehicle = Agent.Get();
            if (!Vehicle)
            {
                continue;
            }
            Listed.insert(Vehicle);
            Check(Traffic.VehicleStates.count(Agent) == 1, "a listed vehicle without a state", Frame);
            const FVector Location = Vehicle->GetActorLocation();
            Check(IsFinite(Location), "a vehicle off the finite world", Frame);
            const double Error = GuidanceError(Traffic, *Vehicle);
            // A vehicle passing its blocker leaves the lane on purpose, and a touch on the way can
            // push it past the limit until lane guidance takes it back.
            const auto Recovery = Traffic.VehicleStates.find(Agent);
            const bool bPassing = Recovery != Traffic.VehicleStates.end() && Recovery->second.BypassSecondsLeft > 0.0f;
            // Excused only while the bypass time runs; a vehicle 300 cm off its line with no time
            // left counts as a failure for that frame.
            GuidanceFailures += Error >= GuidanceLimitCm && !bPassing ? 1 : 0;

            const auto Last = LastLocations.find(Vehicle);
            if (Last != LastLocations.end())
            {
                const double Moved = FVector::Dist2D(Last->second, Location);
                // A jump is left out of both sums, so tunnel exits cannot flatter the average
                // speed.
                if (Moved < TeleportCm)
                {
                    Figures.DrivenCm += Moved;
                    Figures.FullSpeedCm += Vehicle->MovementSpeedCmPerSec * FrameSeconds;
                }
                // The product is negative when the two positions lie on opposite sides: from 100
                // cm west to 50 cm east it is -100 * 50. Crossings in both directions count.
                Figures.RiverCrossings += (Last->second.X - RiverX) * (Location.X - RiverX) < 0.0 ? 1 : 0;
            }
            LastLocations[Vehicle] = Location;

            const auto State = Traffic.VehicleStates.find(Agent);
            const bool bHeld = State != Traffic.VehicleStates.end() && State->second.bHeldAtLight;
            if (bHeld)
            {
                // Must come before the next line, whose operator[] creates the entry. A hold of 90
                // frames then adds 1 here and 3 s there.
                Figures.HeldAtLight += HoldSeconds.count(Vehicle) ? 0 : 1;
                HoldSeconds[Vehicle] += FrameSeconds;
                Figures.LongestHoldSeconds = std::max(Figures.LongestHoldSeconds, HoldSeconds[Vehicle]);
                HeldAtJunction[Vehicle] = Vehicle->RouteTargetNode;
            }
            else
            {
                // Ends the hold, so that the next red light counts as a new one with its time
                // starting at zero.
                HoldSeconds.erase(Vehicle);
                const auto Junction = HeldAtJunction.find(Vehicle);
                // The junction has moved from target to previous node, which means the vehicle
                // went through it. Release and passage can be many frames apart; erasing the entry
                // makes one passage count once.
                if (Junction != HeldAtJunction.end() && Vehicle->RoutePreviousNode == Junction->second)
                {
                    ++Figures.ClearedAfterHold;
                    HeldAtJunction.erase(Junction);
                }
            }
        }
        for (const FVertigyroTunnelTransit& Transit : Traffic.TunnelTransits)
        {
            const AVertigyroGroundAgent* const Vehicle = Transit.Vehicle.Get();
            if (!Vehicle)
            {
                continue;
            }
            Listed.insert(Vehicle);
            Check(Vehicle->IsHidden() && !Vehicle->IsActorTickEnabled(), "a tunnel vehicle shown or ticking", Frame);
            Check(Traffic.VehicleStates.count(Transit.Vehicle) == 1, "a tunnel vehicle without its state", Frame);
        }
        // These keys were dead at the end of the last frame, and a traffic tick has run since, so
        // their states must be gone. The check has to come before the list is cleared and filled
        // anew.
        for (const TWeakObjectPtr<AVertigyroGroundAgent>& Key : DeadLastFrame)
        {
            Check(Traffic.VehicleStates.count(Key) == 0, "a dead vehicle's state kept past the next traffic tick",
                  Frame);
        }
        DeadLastFrame.clear();
        for (const auto& [Key, State] : Traffic.VehicleStates)
        {
            const AVertigyroGroundAgent* const Vehicle = Key.Get();
            // A vehicle whose life span ran out after the traffic ticked keeps its state until the
            // next tick; off the lists, only a despawned vehicle waiting out its life span has one.
            if (!Vehicle)
            {
                DeadLastFrame.push_back(Key);
                continue;
            }
            // A vehicle in neither list may keep a state only while hidden.
            Check(Listed.count(Vehicle) || Vehicle->IsHidden(), "a state for a vehicle the traffic no longer has",
                  Frame);
        }
        for (const TWeakObjectPtr<AVertigyroGroundAgent>& Agent : Traffic.PedestrianAgents)
        {
            if (const AVertigyroGroundAgent* const Pedestrian = Agent.Get())
            {
                Check(IsFinite(Pedestrian->GetActorLocation()), "a pedestrian off the finite world", Frame);
            }
        }
    }
    // Asserted once for the whole run; the text names the first broken rule and its frame.
    EXPECT_EQ(Faults, 0) << "first: " << FirstFault;
    EXPECT_EQ(GuidanceFailures, 0) << "vehicle frames " << GuidanceLimitCm << " cm or more off their lane";
    EXPECT_EQ(Traffic.PortalWithoutExitDestroyCount, 0);
    Figures.Hash = Run.HashPositions();
    return Figures;
}

} // namespace

TEST(VertigyroTrafficSmoke, OriginalRulesKeepTheTownMovingForAMinute)
{
    const FSmokeFigures Figures = RunSmoke(EVertigyroTrafficAiMode::Original);
    EXPECT_EQ(Figures.VehiclesAt20Seconds, 160);
    EXPECT_EQ(Figures.MostVehicles, 160);
    // Guards the division below: if no vehicle was ever seen moving, the test stops here.
    ASSERT_GT(Figures.FullSpeedCm, 0.0);
    EXPECT_GE(Figures.DrivenCm / Figures.FullSpeedCm, 0.5) << "vehicles average under half their speed";
    EXPECT_GT(Figures.RiverCrossings, 0) << "no vehicle crossed the bridge";
    EXPECT_EQ(Figures.HeldAtLight, 0) << "the original rules have no lights";
}

TEST(VertigyroTrafficSmoke, ModernizedLightsHoldQueuesThatClearAtGreenAndRunsRepeat)
{
    const FSmokeFigures Figures = RunSmoke(EVertigyroTrafficAiMode::Modernized);
    EXPECT_EQ(Figures.VehiclesAt20Seconds, 160);
    EXPECT_EQ(Figures.MostVehicles, 160);
    EXPECT_GT(Figures.RiverCrossings, 0) << "no vehicle crossed the bridge";
    EXPECT_GT(Figures.HeldAtLight, 0) << "no vehicle ever waited at a red light";
    EXPECT_GT(Figures.ClearedAfterHold, 0) << "no held vehicle went on through its junction";
    // Red lasts one phase of 5 s; a queue that waits two phases never cleared at green.
    EXPECT_LT(Figures.LongestHoldSeconds, 10.0);

    // RunSmoke builds a new run and seeds again, so nothing from the first run carries over, and
    // equal hashes mean that the positions repeat.
    const FSmokeFigures Again = RunSmoke(EVertigyroTrafficAiMode::Modernized);
    EXPECT_EQ(Again.Hash, Figures.Hash) << "two runs from the same seeds ended apart";
}

TEST(VertigyroTrafficSmoke, TheSpawnThinkFillsTheTownWithin20Seconds)
{
    // Uses the default options and steps the run directly, without the frame checks of RunSmoke.
    FTrafficSmokeRun Run({});
    ASSERT_EQ(Run.GetSetupError(), "");
    int32 MostVehicles = 0;
    for (int32 Frame = 1; Frame <= FillFrames; ++Frame)
    {
        Run.Step(FrameSeconds);
        MostVehicles = std::max(MostVehicles, Run.CountVehicles());
    }
    EXPECT_EQ(Run.CountVehicles(), 160);
    // The count at the end shows that the town is full; the highest count shows that it never went
    // over 160 on the way.
    EXPECT_EQ(MostVehicles, 160);
    EXPECT_GE(Run.Traffic->CountAmbientPedestrians(), Run.Traffic->MaxSpawnAttemptsPerThink)
        << "the ambient rule's first scan round the pawn stands up a think's worth of people";
}
