/*
 * Runs the full traffic simulation to check that a saved state survives a restore into a second,
 * fresh world. One run drives 40 s and is captured; another restores those bytes, is captured
 * again at once and must match, then drives 60 s more. Both captures go through AsRestored first,
 * which evens out the fields a restore is allowed to change.
 */
#include "Traffic/Save/VertigyroTrafficRecord.h"

#include "Core/Serialization/MemoryWriter.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"

#include "Fixtures/Traffic/TrafficSmokeRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr float FrameSeconds = 0.05f;

void RunFor(FTrafficSmokeRun& Run, double Seconds)
{
    // The margin of 1e-6 keeps rounding in the summed frame times from adding a step: 40 s at 0.05
    // s a frame is meant to end after 800 steps, not 801.
    const double Until = Run.GetElapsedSeconds() + Seconds;
    while (Run.GetElapsedSeconds() < Until - 1e-6)
    {
        Run.Step(FrameSeconds);
    }
}

// The record with what a restore into another install gives again otherwise set aside: item 3 (the
// stream's initial seed) becomes the saved seed, and each agent's install root and head image
// (recomputed from the person when the agent is restored, unused by vehicles) are blanked.
std::vector<uint8> AsRestored(const std::vector<uint8>& Bytes, int32 RoadNodeCount)
{
    FVertigyroTrafficRecordLimits Limits;
    Limits.RoadNodeCount = RoadNodeCount;
    FVertigyroTrafficRecord Record;
    EXPECT_EQ(ParseTrafficRecord(Bytes, Limits, Record), "");
    Record.InitialSeed = Record.Seed;
    for (FVertigyroSavedTrafficAgent& Agent : Record.Agents)
    {
        Agent.Parsed.OriginalGameRoot.clear();
        Agent.Parsed.HeadImageIndex = 0;
        // The bytes written out are those of AgentRecord, so it has to be rebuilt from the edited
        // Parsed fields; clearing it first keeps the old bytes out.
        Agent.AgentRecord.clear();
        FMemoryWriter Writer(Agent.AgentRecord);
        WriteGroundAgentRecord(Writer, Agent.Parsed);
    }
    std::vector<uint8> Out;
    EXPECT_EQ(WriteTrafficRecord(Record, Out), "");
    return Out;
}

// Counts by owner rather than by the traffic's lists, and skips agents that are marked for
// destruction but still met by the iterator.
int32 CountOwnedAgents(const FTrafficSmokeRun& Run)
{
    int32 Count = 0;
    for (TActorIterator<AVertigyroGroundAgent> It(Run.World.World); It; ++It)
    {
        Count += !It->IsActorBeingDestroyed() && It->GetOwner() == Run.Traffic ? 1 : 0;
    }
    return Count;
}
} // namespace

TEST(VertigyroTrafficRecordSmokeRun, RestoredIntoAFreshWorldOfTheCityItSavesAlikeAndDrivesOn)
{
    FTrafficSmokeRunOptions Options;
    Options.bSimulateWholeMap = true;
    FTrafficSmokeRun Saved(Options);
    ASSERT_EQ(Saved.GetSetupError(), "");
    RunFor(Saved, 40.0);
    std::vector<uint8> Bytes;
    ASSERT_TRUE(Saved.Traffic->CaptureSaveState(Bytes));
    // Minimum numbers make sure that the comparison below is not passed by nearly empty traffic.
    ASSERT_GT(Saved.CountVehicles(), 20);
    ASSERT_GT(Saved.Traffic->PedestrianAgents.size(), 20u);
    ASSERT_GT(Saved.Traffic->FarPedestrianRecords.size(), 100u);

    FTrafficSmokeRun Loaded(Options);
    ASSERT_EQ(Loaded.GetSetupError(), "");
    Loaded.Step(FrameSeconds);
    ASSERT_TRUE(Loaded.Traffic->RestoreSaveState(Bytes, nullptr));
    EXPECT_EQ(CountOwnedAgents(Loaded), CountOwnedAgents(Saved));
    EXPECT_EQ(Loaded.CountVehicles(), Saved.CountVehicles());
    EXPECT_EQ(Loaded.Traffic->PedestrianAgents.size(), Saved.Traffic->PedestrianAgents.size());
    EXPECT_EQ(Loaded.Traffic->TunnelTransits.size(), Saved.Traffic->TunnelTransits.size());
    EXPECT_EQ(Loaded.Traffic->FarPedestrianRecords.size(), Saved.Traffic->FarPedestrianRecords.size());
    std::vector<uint8> Again;
    ASSERT_TRUE(Loaded.Traffic->CaptureSaveState(Again));
    ASSERT_EQ(Again.size(), Bytes.size());
    const int32 Nodes = static_cast<int32>(Loaded.Traffic->RoadNodes.size());
    const std::vector<uint8> Expected = AsRestored(Bytes, Nodes);
    const std::vector<uint8> Restored = AsRestored(Again, Nodes);
    // Equal sizes are a precondition of the three-iterator std::mismatch below, which does not
    // know where the second range ends.
    ASSERT_EQ(Restored.size(), Expected.size());
    EXPECT_EQ(std::mismatch(Restored.begin(), Restored.end(), Expected.begin()).first - Restored.begin(),
              static_cast<std::ptrdiff_t>(Restored.size()))
        << "the offset of the first byte that differs";

    RunFor(Loaded, 60.0);
    int32 Checked = 0;
    for (TActorIterator<AVertigyroGroundAgent> It(Loaded.World.World); It; ++It)
    {
        const FVector Location = It->GetActorLocation();
        EXPECT_FALSE(Location.ContainsNaN()) << It->GetName();
        ++Checked;
    }
    EXPECT_GT(Checked, 40);
    EXPECT_GT(Loaded.CountVehicles(), 20) << "the traffic drives on";
}
