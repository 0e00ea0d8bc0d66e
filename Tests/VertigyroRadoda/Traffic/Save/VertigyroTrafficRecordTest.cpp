/*
 * Tests the saved traffic record on three levels: the byte layout of the stream, the restore of
 * agents and lists, and the limits of reader and writer. The fixture builds a small traffic state
 * by hand; Capture turns the live state into bytes, Parse and Write go between bytes and an
 * editable record, and RestoreSaveState puts bytes back into the same actor. A restore replaces
 * the agents with new actors, so tests look them up again by save name. Damaged records have to be
 * refused with a logged reason and leave the state as it was.
 */
#include "Traffic/Save/VertigyroTrafficRecord.h"

#include "Core/Logging/LogCapture.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"

#include "Engine/World/WorldTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace VertigyroTrafficRecord;

// Magic to the hospital count, with no hospital entry.
constexpr int64 HeaderBytes = 4 + 4 + 4 + 4 + 2 + 4 + 4 + 8 + 8 + 24 + 4 + 1;
// The saved fields of a vehicle's traffic state.
constexpr int64 TrafficStateBytes = 24 + 7 * 4 + 4 + 4 + 1;

// Copies with memcpy because the fields follow each other unpadded: the hospital count at offset
// 71, for one, is not aligned for an int32. The value is read in the host's byte order.
template <typename T> T Get(const std::vector<uint8>& Bytes, int64 Offset)
{
    T Value{};
    std::memcpy(&Value, Bytes.data() + Offset, sizeof(Value));
    return Value;
}

template <typename T> void Put(std::vector<uint8>& Bytes, int64 Offset, T Value)
{
    std::memcpy(Bytes.data() + Offset, &Value, sizeof(Value));
}

// The traffic as a restore makes it again: item 3 takes the seed, the stream going on from there.
std::vector<uint8> AsRestored(std::vector<uint8> Bytes)
{
    // Bytes 8 to 11 hold the initial seed and 12 to 15 the current one. The parameter is a copy,
    // so the caller's bytes stay as saved.
    Put(Bytes, 8, Get<int32>(Bytes, 12));
    return Bytes;
}

// A traffic actor in a world without a city, four road nodes, and its agents: two walkers (one
// listed, one a unit's officer), a listed vehicle with a traffic state, a police unit's car on
// its way and a vehicle inside a tunnel.
class VertigyroTrafficRecordTest : public testing::Test
{
protected:
    // The 120 ticks bring the clock to 12 s, so a hospital time 7.5 or 10 s back still lies after
    // 0. The traffic actor is spawned before the agents because Spawn makes it their owner.
    VertigyroTrafficRecordTest() : World(false)
    {
        World.Tick(120, 0.1f);
        Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
        Traffic->RoadNodes.resize(4);
        Traffic->StationSites[1].resize(2);
        Traffic->StationUnits[1].assign(StationUnitSlotsPerKind, FVertigyroStationUnit{});
        Traffic->TrafficRandom.Initialize(1996);
        // One draw moves the current seed away from the initial 1996, so a mix-up of the two saved
        // seeds would show.
        Traffic->TrafficRandom.GetFraction();
        Traffic->TrafficLfsr = 0x1234;
        Traffic->SpotlightTile = FIntPoint(40, 41);
        Traffic->SpotlightPoint = FVector(1.0, 2.0, 3.0);
        Traffic->SetSpotlightState(FVector(1.0, 2.0, 3.0), 2, true);
        Traffic->FarPedestrianRecords = {{FVector(10.0, 20.0, 30.0), 3, 7, -1, -1},
                                         {FVector(5.0, 6.0, 7.0), 1, 2, -1, -1}};
        Traffic->FarVehicleRecords = {{FVector(-10.0, 0.0, 4.0), 0, 0, 1, 2}};

        Walker = Spawn(EVertigyroGroundAgentKind::Pedestrian, "Walker", FVector(100.0, 0.0, 0.0));
        Officer = Spawn(EVertigyroGroundAgentKind::Pedestrian, "Officer", FVector(200.0, 0.0, 0.0));
        Car = Spawn(EVertigyroGroundAgentKind::Vehicle, "Car", FVector(300.0, 0.0, 0.0));
        PoliceCar = Spawn(EVertigyroGroundAgentKind::Vehicle, "PoliceCar", FVector(400.0, 0.0, 0.0));
        Tunnelled = Spawn(EVertigyroGroundAgentKind::Vehicle, "Tunnelled", FVector(500.0, 0.0, 0.0));
        Traffic->PedestrianAgents = {Walker};
        Traffic->VehicleAgents = {Car, PoliceCar};
        FVertigyroVehicleTrafficState& State = Traffic->VehicleStates[Car];
        State.LastLocation = FVector(3.0, 4.0, 5.0);
        State.BlockedSeconds = 1.5f;
        State.bHeldAtLight = 1;
        State.ClaimEventId = 9;
        // This and the stop time get values other than their defaults so that the restore test can
        // see them dropped.
        State.bQueuedInJam = 1;
        State.JamStopSeconds = 2.0f;

        FVertigyroStationUnit& Unit = Traffic->StationUnits[1][2];
        Unit.Vehicle = PoliceCar;
        Unit.Officer = Officer;
        Unit.State = EVertigyroDispatchUnitState::EnRoute;
        Unit.StationIndex = 1;
        Unit.Path = {0, 3, 2};
        Unit.PathIndex = 1;
        Unit.TargetTileX = 70;
        // At odds with the single unit en route: a restore has to arrive at 1 by counting, not
        // bring back the 5.
        Traffic->StationSites[1][1].UnitsOut = 5;

        FVertigyroTunnelTransit Transit;
        Transit.Vehicle = Tunnelled;
        Transit.ExitNode = 3;
        Transit.BeyondNode = 2;
        Transit.SecondsLeft = 2.5f;
        Transit.HeightOffset = -4.0f;
        Traffic->TunnelTransits = {Transit};
        // Collision and ticking are not touched here, though the restore test expects both to be
        // off afterwards.
        Tunnelled->SetActorHiddenInGame(true);
    }

    AVertigyroGroundAgent* Spawn(EVertigyroGroundAgentKind Kind, const char* SaveName, const FVector& Location)
    {
        // Deferred spawning lets the owner be set before the agent is finished. Ownership by the
        // traffic actor is what OwnedAgents selects on, so Traffic must exist already.
        auto* const Agent = World->SpawnActorDeferred<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(),
                                                                             FTransform(Location));
        Agent->SetOwner(Traffic);
        Agent->FinishSpawning(FTransform(Location));
        // The root a restore gives an agent of a traffic without an install.
        Agent->ConfigureAgent(Kind, "", Agent->OriginalGameRoot,
                              Kind == EVertigyroGroundAgentKind::Vehicle ? 259.0f : 230.0f);
        // Its head as a behaviour step leaves it.
        Agent->RefreshFigureHead();
        Agent->SaveName = FName(SaveName);
        return Agent;
    }

    std::vector<uint8> Capture() const
    {
        std::vector<uint8> Bytes;
        EXPECT_TRUE(Traffic->CaptureSaveState(Bytes));
        return Bytes;
    }

    FVertigyroTrafficRecord Parse(const std::vector<uint8>& Bytes) const
    {
        FVertigyroTrafficRecord Record;
        FVertigyroTrafficRecordLimits Limits;
        // The reader checks node numbers and path lengths against this limit, so it must match the
        // four nodes of the fixture; a path of 5 is refused.
        Limits.RoadNodeCount = 4;
        EXPECT_EQ(ParseTrafficRecord(Bytes, Limits, Record), "");
        return Record;
    }

    // Takes the record as it stands, faults included: the writer reports no error for the
    // out-of-range values the refusal cases put in, which is how bad bytes reach the reader.
    static std::vector<uint8> Write(FVertigyroTrafficRecord Record)
    {
        std::vector<uint8> Bytes;
        EXPECT_EQ(WriteTrafficRecord(Record, Bytes), "");
        return Bytes;
    }

    // Goes by owner and not by the traffic's lists, so the officer and the tunnelled car are found
    // too. Agents marked for destruction are left out.
    std::vector<AVertigyroGroundAgent*> OwnedAgents() const
    {
        std::vector<AVertigyroGroundAgent*> Owned;
        for (TActorIterator<AVertigyroGroundAgent> It(World.World); It; ++It)
        {
            if (!It->IsActorBeingDestroyed() && It->GetOwner() == Traffic)
            {
                Owned.push_back(*It);
            }
        }
        return Owned;
    }

    // Returns the first agent of that name, or null when none is left. After a restore this is the
    // way to the new actors, as the fixture's own pointers still mean the old ones.
    AVertigyroGroundAgent* FindOwned(const char* SaveName) const
    {
        for (AVertigyroGroundAgent* const Agent : OwnedAgents())
        {
            if (Agent->SaveName == FName(SaveName))
            {
                return Agent;
            }
        }
        return nullptr;
    }

    FTestWorld World;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    AVertigyroGroundAgent* Walker = nullptr;
    AVertigyroGroundAgent* Officer = nullptr;
    AVertigyroGroundAgent* Car = nullptr;
    AVertigyroGroundAgent* PoliceCar = nullptr;
    AVertigyroGroundAgent* Tunnelled = nullptr;
};
} // namespace

TEST_F(VertigyroTrafficRecordTest, LaysOutTheStreamItemByItem)
{
    for (AVertigyroGroundAgent* const Agent : OwnedAgents())
    {
        Agent->Destroy();
    }
    Traffic->TunnelTransits.clear();
    Traffic->StationUnits = {};
    Traffic->HospitalParamedicTimes[FIntPoint(3, 4)] = World->GetTimeSeconds() - 7.5;
    const std::vector<uint8> Empty = Capture();
    // In order after the 71 header bytes: hospital count and one 16-byte entry, two pedestrian
    // records and one vehicle record of 40 bytes with their counts, agent count, station kind
    // count, three empty rows' counts, tunnel count and departing count. That makes 71 + 176 =
    // 247.
    ASSERT_EQ(static_cast<int64>(Empty.size()), HeaderBytes + 4 + 16 + 4 + 2 * 40 + 4 + 40 + 4 + 4 + 3 * 4 + 4 + 4);
    EXPECT_EQ(std::string(Empty.begin(), Empty.begin() + 4), "FART");
    EXPECT_EQ(Get<int32>(Empty, 4), 3);
    EXPECT_EQ(Get<int32>(Empty, 8), 1996);
    EXPECT_EQ(Get<int32>(Empty, 12), Traffic->TrafficRandom.GetCurrentSeed());
    EXPECT_EQ(Get<uint16>(Empty, 16), 0x1234);
    // Counted back from the header's end: 24 bytes of point, 4 of size class and 1 flag byte make
    // 29, so the point starts at 71 - 29 = 42.
    EXPECT_EQ(Get<double>(Empty, HeaderBytes - 29), 1.0) << "the spotlight point";
    EXPECT_EQ(Get<int32>(Empty, HeaderBytes - 5), 2);
    EXPECT_EQ(Empty[HeaderBytes - 1], 1);
    EXPECT_EQ(Get<int32>(Empty, HeaderBytes), 1);
    EXPECT_EQ(Get<int32>(Empty, HeaderBytes + 4), 3);
    EXPECT_EQ(Get<int32>(Empty, HeaderBytes + 8), 4);
    EXPECT_DOUBLE_EQ(Get<double>(Empty, HeaderBytes + 12), 7.5);
    const int64 Far = HeaderBytes + 20;
    EXPECT_EQ(Get<int32>(Empty, Far), 2);
    // A far record is a 24-byte position and four int32 fields. Past the count and the first
    // record, z is 16 bytes into the position: 91 + 4 + 40 + 16 = 151.
    EXPECT_EQ(Get<double>(Empty, Far + 4 + 40 + 16), 7.0) << "the second record's z";
    EXPECT_EQ(Get<int32>(Empty, Far + 4 + 40 + 24), 1);
    EXPECT_EQ(Get<int32>(Empty, Far + 4 + 80 + 4 + 36), 2) << "the vehicle record's to node";
    const int64 Agents = Far + 4 + 80 + 4 + 40;
    EXPECT_EQ(Get<int32>(Empty, Agents), 0);
    EXPECT_EQ(Get<int32>(Empty, Agents + 4), 3) << "the station kinds";

    // One vehicle adds its name, its agent record as count and bytes, the three flags and its
    // traffic state.
    Car = Spawn(EVertigyroGroundAgentKind::Vehicle, "Car", FVector(300.0, 0.0, 0.0));
    Traffic->VehicleAgents = {Car};
    Traffic->VehicleStates[Car].ClaimEventId = 9;
    std::vector<uint8> AgentRecord;
    ASSERT_TRUE(Car->CaptureState(AgentRecord));
    const std::vector<uint8> One = Capture();
    // The three fours are the name's length, its four bytes with the zero, and the agent record's
    // length. With 3 flags and 61 bytes of traffic state, the stream grows by 76 bytes plus the
    // agent record.
    ASSERT_EQ(One.size(), Empty.size() + 4 + 4 + 4 + AgentRecord.size() + 3 + TrafficStateBytes);
    EXPECT_EQ(Get<int32>(One, Agents), 1);
    EXPECT_EQ(Get<int32>(One, Agents + 4), 4) << "the name's characters and its zero";
    EXPECT_EQ(std::string(One.begin() + Agents + 8, One.begin() + Agents + 11), "Car");
    EXPECT_EQ(Get<int32>(One, Agents + 12), static_cast<int32>(AgentRecord.size()));
    EXPECT_TRUE(std::equal(AgentRecord.begin(), AgentRecord.end(), One.begin() + Agents + 16));
    const int64 Flags = Agents + 16 + static_cast<int64>(AgentRecord.size());
    EXPECT_EQ(One[Flags], 0);
    EXPECT_EQ(One[Flags + 1], 1);
    EXPECT_EQ(One[Flags + 2], 1);
    EXPECT_EQ(Get<int32>(One, Flags + 3 + TrafficStateBytes - 5), 9) << "the claim's event";
}

TEST_F(VertigyroTrafficRecordTest, RestoresEveryAgentListStateUnitAndTunnelVehicle)
{
    Traffic->HospitalParamedicTimes[FIntPoint(3, 4)] = World->GetTimeSeconds() - 10.0;
    const std::vector<uint8> Saved = Capture();
    const int32 Seed = Traffic->TrafficRandom.GetCurrentSeed();
    Traffic->TrafficLfsr = 1;
    Traffic->FarPedestrianRecords.clear();
    // Moves the clock from 12 s to 17 s, which tells a saved age apart from a saved absolute time.
    World.Tick(50, 0.1f);

    ASSERT_TRUE(Traffic->RestoreSaveState(Saved, nullptr));
    EXPECT_TRUE(Walker->IsActorBeingDestroyed()) << "the old agents make way";
    ASSERT_EQ(OwnedAgents().size(), 5u);
    AVertigyroGroundAgent* const NewWalker = FindOwned("Walker");
    AVertigyroGroundAgent* const NewCar = FindOwned("Car");
    AVertigyroGroundAgent* const NewPolice = FindOwned("PoliceCar");
    AVertigyroGroundAgent* const NewTunnelled = FindOwned("Tunnelled");
    ASSERT_TRUE(NewWalker && NewCar && NewPolice && NewTunnelled && FindOwned("Officer"));
    EXPECT_EQ(NewWalker->GetActorLocation(), FVector(100.0, 0.0, 0.0));
    EXPECT_EQ(Traffic->PedestrianAgents, std::vector<TWeakObjectPtr<AVertigyroGroundAgent>>{NewWalker});
    EXPECT_EQ(Traffic->VehicleAgents, (std::vector<TWeakObjectPtr<AVertigyroGroundAgent>>{NewCar, NewPolice}));
    EXPECT_EQ(Traffic->ActivePedestrianCount, 1);
    EXPECT_EQ(Traffic->ActiveVehicleCount, 2);

    // The size is checked before the lookup because operator[] would add an empty state for a
    // missing key.
    ASSERT_EQ(Traffic->VehicleStates.size(), 1u);
    const FVertigyroVehicleTrafficState& State = Traffic->VehicleStates[NewCar];
    EXPECT_EQ(State.LastLocation, FVector(3.0, 4.0, 5.0));
    EXPECT_EQ(State.BlockedSeconds, 1.5f);
    EXPECT_EQ(State.bHeldAtLight, 1);
    EXPECT_EQ(State.ClaimEventId, 9);
    EXPECT_EQ(State.bQueuedInJam, 0) << "the jam queue is not saved";
    EXPECT_EQ(State.JamStopSeconds, 0.0f);

    const FVertigyroStationUnit& Unit = Traffic->StationUnits[1][2];
    EXPECT_EQ(Unit.Vehicle.Get(), NewPolice);
    EXPECT_EQ(Unit.Officer.Get(), FindOwned("Officer"));
    EXPECT_EQ(Unit.Paramedic.Get(), nullptr);
    EXPECT_EQ(Unit.Path, (std::vector<int32>{0, 3, 2}));
    EXPECT_EQ(Unit.State, EVertigyroDispatchUnitState::EnRoute);
    EXPECT_EQ(Traffic->StationSites[1][1].UnitsOut, 1) << "counted again from the slots";
    EXPECT_EQ(Traffic->StationUnits[0].size(), 0u);

    ASSERT_EQ(Traffic->TunnelTransits.size(), 1u);
    EXPECT_EQ(Traffic->TunnelTransits[0].Vehicle.Get(), NewTunnelled);
    EXPECT_EQ(Traffic->TunnelTransits[0].SecondsLeft, 2.5f);
    EXPECT_TRUE(NewTunnelled->IsHidden());
    EXPECT_FALSE(NewTunnelled->GetActorEnableCollision());
    EXPECT_FALSE(NewTunnelled->IsActorTickEnabled());

    EXPECT_EQ(Traffic->TrafficLfsr, 0x1234);
    // The stream is started again from the saved current seed, so both seeds agree afterwards and
    // the original 1996 is gone.
    EXPECT_EQ(Traffic->TrafficRandom.GetInitialSeed(), Seed);
    EXPECT_EQ(Traffic->TrafficRandom.GetCurrentSeed(), Seed);
    EXPECT_EQ(Traffic->SpotlightSizeClass, 2);
    ASSERT_EQ(Traffic->FarPedestrianRecords.size(), 2u);
    EXPECT_EQ(Traffic->FarPedestrianRecords[1].Position, FVector(5.0, 6.0, 7.0));
    EXPECT_EQ(Traffic->WholeMapPedestrianRecordCount, 2);
    EXPECT_EQ(Traffic->WholeMapVehicleRecordCount, 1);
    // Saved 10 s after its paramedic, loaded 5 s later in the world's time.
    ASSERT_NEAR(World->GetTimeSeconds(), 17.0, 1e-3);
    // The record holds the age, 10 s, so the stamp moves from 12 - 10 = 2 to 17 - 10 = 7.
    EXPECT_DOUBLE_EQ(Traffic->HospitalParamedicTimes.at(FIntPoint(3, 4)), World->GetTimeSeconds() - 10.0);

    // A second capture has to equal the first byte for byte apart from the initial seed, which
    // also covers saved fields without a check of their own above.
    const std::vector<uint8> Again = Capture();
    const std::vector<uint8> Expected = AsRestored(Saved);
    ASSERT_EQ(Again.size(), Expected.size());
    const auto Diff = std::mismatch(Again.begin(), Again.end(), Expected.begin());
    EXPECT_EQ(Diff.first - Again.begin(), static_cast<long>(Again.size()));
}

TEST_F(VertigyroTrafficRecordTest, TheListsKeepTheirOrderThroughARestore)
{
    // Unlike the world's actor order: a vehicle back from a tunnel joins the end of its list, and
    // the traffic draws its random routes in list order.
    Traffic->VehicleAgents = {PoliceCar, Car};
    Traffic->PedestrianAgents = {Officer, Walker};
    ASSERT_TRUE(Traffic->RestoreSaveState(Capture(), nullptr));
    EXPECT_EQ(Traffic->VehicleAgents,
              (std::vector<TWeakObjectPtr<AVertigyroGroundAgent>>{FindOwned("PoliceCar"), FindOwned("Car")}));
    EXPECT_EQ(Traffic->PedestrianAgents,
              (std::vector<TWeakObjectPtr<AVertigyroGroundAgent>>{FindOwned("Officer"), FindOwned("Walker")}));
}

TEST_F(VertigyroTrafficRecordTest, AnAgentOnItsWayOutLeavesWhenItsTimeIsUp)
{
    // Despawned a moment before the save: hidden, off the lists, its life span running.
    Traffic->PedestrianAgents.clear();
    Walker->SetActorHiddenInGame(true);
    // Being hidden and off the lists is not what marks an agent as departing: the tunnelled car is
    // both, yet the record below holds one entry. The running life span makes the difference.
    Walker->SetLifeSpan(1.0f);
    World.Tick(6, 0.1f);
    const std::vector<uint8> Saved = Capture();
    ASSERT_EQ(Parse(Saved).DepartingAgents.size(), 1u);

    ASSERT_TRUE(Traffic->RestoreSaveState(Saved, nullptr));
    AVertigyroGroundAgent* const Restored = FindOwned("Walker");
    ASSERT_NE(Restored, nullptr);
    EXPECT_TRUE(Restored->IsHidden());
    // 1.0 s less 6 ticks of 0.1 s leaves 0.4 s. Three more ticks keep the agent alive with about
    // 0.1 s to go, and the following two take it past its time.
    EXPECT_NEAR(Restored->GetLifeSpan(), 0.4f, 1e-3);
    World.Tick(3, 0.1f);
    EXPECT_NE(FindOwned("Walker"), nullptr);
    World.Tick(2, 0.1f);
    EXPECT_EQ(FindOwned("Walker"), nullptr) << "gone once its time is up, not kept for ever";
    EXPECT_NE(FindOwned("Officer"), nullptr) << "an agent on no list without a life span stays";
}

// Each case damages a fresh copy of the same good record, then demands a failed restore, its
// reason logged once, the same actors and an unchanged capture, so one case cannot influence the
// next.
TEST_F(VertigyroTrafficRecordTest, RefusedRecordsChangeNothing)
{
    const std::vector<uint8> Saved = Capture();
    struct FCase
    {
        const char* Name;
        // Runs on the parsed record before it is written, for values that the writer passes
        // through. Either edit may be null.
        std::function<void(FVertigyroTrafficRecord&)> Edit;
        // Runs on the finished bytes, for damage the record cannot express, such as a wrong length
        // or kind count.
        std::function<void(std::vector<uint8>&)> EditBytes;
        std::string Reason;
    };
    const auto Agent = [](FVertigyroTrafficRecord& R, const char* Name) -> FVertigyroSavedTrafficAgent&
    { return *std::find_if(R.Agents.begin(), R.Agents.end(), [&](const auto& A) { return A.Name == Name; }); };
    // Agents are numbered by their place in the record: Car is 0, Walker 2 and Officer 3. Flipping
    // the lowest bit of an agent record's first byte turns 0x4E into 0x4F, so the agent reader's
    // magic error is passed on with the agent's number in front. The byte cap is 32 MiB, 33554432,
    // and one byte more is refused.
    const FCase Cases[] = {
        {"one byte more", nullptr, [](std::vector<uint8>& B) { B.push_back(0); }, "TRAF: 1 bytes after the last item"},
        {"cut short", nullptr, [](std::vector<uint8>& B) { B.pop_back(); }, "TRAF: cut short"},
        {"over the cap", nullptr, [](std::vector<uint8>& B) { B.resize(MaxBytes + 1); },
         "TRAF: 33554433 bytes, more than 33554432"},
        {"version 4", [](FVertigyroTrafficRecord& R) { R.Version = 4; }, nullptr, "TRAF: version 4, not 1..3"},
        {"magic the other way round", nullptr, [](std::vector<uint8>& B) { std::reverse(B.begin(), B.begin() + 4); },
         "TRAF: magic 0x46415254, not 0x54524146"},
        {"65 hospital entries",
         [](FVertigyroTrafficRecord& R) {
             R.HospitalTimes.assign(65, {FIntPoint(1, 1), 0.0});
         },
         nullptr, "TRAF: 65 hospital entries, not 0..64"},
        {"hospital tile 128",
         [](FVertigyroTrafficRecord& R) {
             R.HospitalTimes = {{FIntPoint(128, 0), 1.0}};
         },
         nullptr, "TRAF: hospital entry at (128, 0) after 1 s, not a map tile and a time of 0 or more"},
        {"hospital time before its paramedic",
         [](FVertigyroTrafficRecord& R) {
             R.HospitalTimes = {{FIntPoint(1, 0), -1.0}};
         },
         nullptr, "TRAF: hospital entry at (1, 0) after -1 s, not a map tile and a time of 0 or more"},
        {"a negative far count", nullptr, [](std::vector<uint8>& B) { Put<int32>(B, HeaderBytes + 4, -1); },
         "TRAF: -1 far pedestrian records, not 0..100000"},
        {"both lists", [&](FVertigyroTrafficRecord& R) { Agent(R, "Car").bInPedestrianList = true; }, nullptr,
         "TRAF: agent 0 is in both lists"},
        {"an empty agent record", [&](FVertigyroTrafficRecord& R) { Agent(R, "Walker").AgentRecord.clear(); }, nullptr,
         "TRAF: agent 2 has an empty agent record"},
        {"a refused agent record", [&](FVertigyroTrafficRecord& R) { Agent(R, "Officer").AgentRecord[0] ^= 1; },
         nullptr, "TRAF: agent 3: AGEN: magic 0x4147454F, not 0x4147454E"},
        {"a walker's traffic state", [&](FVertigyroTrafficRecord& R) { Agent(R, "Walker").bHasTrafficState = true; },
         nullptr, "TRAF: agent 2 has a traffic state but is no vehicle"},
        {"four station kinds",
         [](FVertigyroTrafficRecord& R)
         {
             // With no slots, tunnel vehicles or departing agents the tail has a fixed length: 4 +
             // 3 * 4 + 4 + 4 = 24 bytes, so the byte edit finds the kind count from the end.
             R.StationUnits = {};
             R.TunnelTransits.clear();
         },
         // The kind count, then three empty rows, the tunnel count and the departing count.
         [](std::vector<uint8>& B) { Put<int32>(B, static_cast<int64>(B.size()) - 24, 4); },
         "TRAF: 4 station kinds, not 3"},
        {"33 unit slots", [](FVertigyroTrafficRecord& R) { R.StationUnits[0].resize(33); }, nullptr,
         "TRAF: 33 unit slots in a station row, not 0..32"},
        {"unit state 5",
         [](FVertigyroTrafficRecord& R)
         {
             R.StationUnits[2].resize(1);
             R.StationUnits[2][0].Unit.State = static_cast<EVertigyroDispatchUnitState>(5);
         },
         nullptr, "TRAF: a unit of station kind 2 has state 5, above 4"},
        {"a path longer than the road graph",
         [](FVertigyroTrafficRecord& R) { R.StationUnits[1][2].Unit.Path.assign(5, 0); }, nullptr,
         "TRAF: 5 nodes in a unit's path, not 0..4"},
        {"more tunnel vehicles than agents",
         [](FVertigyroTrafficRecord& R) { R.TunnelTransits.resize(6, R.TunnelTransits[0]); }, nullptr,
         "TRAF: 6 tunnel vehicles, not 0..5"},
        {"a tunnel exit off the graph", [](FVertigyroTrafficRecord& R) { R.TunnelTransits[0].Transit.ExitNode = 4; },
         nullptr, "TRAF: a tunnel vehicle's nodes 4 and 2, not 0..3"},
        {"a tunnel vehicle of no agent", [](FVertigyroTrafficRecord& R) { R.TunnelTransits[0].VehicleName = "Nobody"; },
         nullptr, "TRAF: a tunnel vehicle names no agent of the record"},
        {"a departing agent of no agent",
         [](FVertigyroTrafficRecord& R) {
             R.DepartingAgents = {{"Nobody", 1.0f}};
         },
         nullptr, "TRAF: a departing agent names no agent of the record"},
        {"a departing agent with no time left",
         [](FVertigyroTrafficRecord& R) {
             // The walker exists in the record, so the time of 0 is the cause: a life span of 0
             // would mean that the agent never leaves.
             R.DepartingAgents = {{"Walker", 0.0f}};
         },
         nullptr, "TRAF: a departing agent has 0 s left, not a time above 0"},
        {"a tunnel time not finite",
         [](FVertigyroTrafficRecord& R)
         { R.TunnelTransits[0].Transit.SecondsLeft = std::numeric_limits<float>::quiet_NaN(); },
         nullptr, "TRAF: a tunnel vehicle's time or height is not finite"},
    };
    const std::vector<AVertigyroGroundAgent*> Before = OwnedAgents();
    for (const FCase& Case : Cases)
    {
        FVertigyroTrafficRecord Record = Parse(Saved);
        if (Case.Edit)
        {
            Case.Edit(Record);
        }
        std::vector<uint8> Bytes = Write(Record);
        if (Case.EditBytes)
        {
            Case.EditBytes(Bytes);
        }
        const FLogCapture Log(/*bMuteStderr=*/true);
        EXPECT_FALSE(Traffic->RestoreSaveState(Bytes, nullptr)) << Case.Name;
        EXPECT_EQ(Log.CountContaining(Case.Reason), 1) << Case.Name;
        EXPECT_EQ(OwnedAgents(), Before) << Case.Name;
        EXPECT_EQ(Capture(), Saved) << Case.Name;
    }
}

TEST_F(VertigyroTrafficRecordTest, AcceptsTheEdgesOfWhatItReads)
{
    const std::vector<uint8> Saved = Capture();
    {
        FVertigyroTrafficRecord Record = Parse(Saved);
        Record.Version = 1;
        ASSERT_TRUE(Traffic->RestoreSaveState(Write(Record), nullptr));
        EXPECT_TRUE(Traffic->TunnelTransits.empty()) << "version 1 has no tunnel vehicles";
        EXPECT_EQ(OwnedAgents().size(), 5u);
    }
    {
        // Version 2 has no agents on their way out.
        FVertigyroTrafficRecord Record = Parse(Saved);
        Record.Version = 2;
        // Filled in although version 2 does not carry it, so the checks below show that it has no
        // effect on the restored walker.
        Record.DepartingAgents = {{"Walker", 1.0f}};
        ASSERT_TRUE(Traffic->RestoreSaveState(Write(Record), nullptr));
        EXPECT_EQ(Traffic->TunnelTransits.size(), 1u);
        EXPECT_FALSE(FindOwned("Walker")->IsHidden());
        EXPECT_EQ(FindOwned("Walker")->GetLifeSpan(), 0.0f);
    }
    {
        FVertigyroTrafficRecord Record = Parse(Saved);
        for (int32 Index = 0; Index < MaxHospitalEntries; ++Index)
        {
            Record.HospitalTimes.push_back({FIntPoint(Index, 127), static_cast<double>(Index)});
        }
        ASSERT_TRUE(Traffic->RestoreSaveState(Write(Record), nullptr));
        EXPECT_EQ(Traffic->HospitalParamedicTimes.size(), 64u);
    }
    {
        // A unit car that did not come back keeps the slot, without its car.
        FVertigyroTrafficRecord Record = Parse(Saved);
        // Unknown names are treated differently by place: a unit loses the reference and keeps the
        // rest, whereas a tunnel vehicle or departing agent with an unknown name gets the whole
        // record refused.
        Record.StationUnits[1][2].VehicleName = "NoSuchCar";
        ASSERT_TRUE(Traffic->RestoreSaveState(Write(Record), nullptr));
        const FVertigyroStationUnit& Unit = Traffic->StationUnits[1][2];
        EXPECT_EQ(Unit.Vehicle.Get(), nullptr);
        EXPECT_EQ(Unit.Officer.Get(), FindOwned("Officer"));
        EXPECT_EQ(Unit.Path, (std::vector<int32>{0, 3, 2}));
        EXPECT_EQ(Unit.TargetTileX, 70);
    }
}

TEST_F(VertigyroTrafficRecordTest, TheWriterKeepsWhatTheReaderReads)
{
    // The 64 most recent hospital times.
    const double Now = World->GetTimeSeconds();
    // Together with the entry below there are 71 times for 64 places. Ages 0 to 62 from this loop
    // and the one clamped to 0 survive; ages 63 to 69 are dropped.
    for (int32 Index = 0; Index < 70; ++Index)
    {
        Traffic->HospitalParamedicTimes[FIntPoint(Index, 0)] = Now - Index;
    }
    // A time ahead of the world's is saved as just now.
    Traffic->HospitalParamedicTimes[FIntPoint(0, 1)] = Now + 3.0;
    const FVertigyroTrafficRecord Record = Parse(Capture());
    ASSERT_EQ(Record.HospitalTimes.size(), 64u);
    EXPECT_EQ(Record.HospitalTimes.front().Tile, FIntPoint(0, 0));
    // Entries stand in tile order, not by age: (0, 1) is among the newest but follows (62, 0).
    EXPECT_EQ(Record.HospitalTimes.back().Tile, FIntPoint(0, 1));
    EXPECT_EQ(Record.HospitalTimes.back().SecondsSince, 0.0);
    EXPECT_EQ(Record.HospitalTimes[62].Tile, FIntPoint(62, 0));

    // More agents than a restore reads: nothing is written.
    Traffic->MaxPedestrianAgents = 0;
    Traffic->MaxVehicleAgents = 0;
    // With both caps at 0 the limit is its floor, MinAgentLimit. The loop runs until one agent
    // more exists, the fixture's five included: 4097 against 4096.
    while (static_cast<int32>(OwnedAgents().size()) <= MinAgentLimit)
    {
        Spawn(EVertigyroGroundAgentKind::Pedestrian, "Crowd", FVector::ZeroVector);
    }
    // Filled beforehand to show that a failed capture empties the array instead of leaving old
    // bytes in it.
    std::vector<uint8> Bytes{1, 2};
    const FLogCapture Log(/*bMuteStderr=*/true);
    EXPECT_FALSE(Traffic->CaptureSaveState(Bytes));
    EXPECT_TRUE(Bytes.empty());
    EXPECT_TRUE(Log.Contains("TRAF: 4097 agents, more than a restore reads"));
}

TEST(VertigyroTrafficRecordLimits, AgentCountAtTheLimitIsReadAndOneMoreIsNot)
{
    FTestWorld World(false);
    AVertigyroTrafficSystemActor* const Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    EXPECT_EQ(Traffic->GetSavedAgentLimit(), MinAgentLimit) << "the default caps give 504";
    Traffic->MaxPedestrianAgents = 5000;
    Traffic->MaxVehicleAgents = 100;
    // The caps plus 64: 5000 + 100 + 64 = 5164, above the floor. The default caps come to 504, so
    // the floor applies to them.
    EXPECT_EQ(Traffic->GetSavedAgentLimit(), 5164);

    auto* const Agent = World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
    Agent->ConfigureAgent(EVertigyroGroundAgentKind::Pedestrian, "", "", 230.0f);
    FVertigyroSavedTrafficAgent Entry;
    // All copies share this name, and the accepted count of 3 shows that the reader does not
    // insist on distinct names.
    Entry.Name = "Someone";
    ASSERT_TRUE(Agent->CaptureState(Entry.AgentRecord));
    FVertigyroTrafficRecordLimits Limits;
    Limits.MaxAgents = 3;
    for (const int32 Count : {3, 4})
    {
        FVertigyroTrafficRecord Record;
        Record.Agents.assign(static_cast<std::size_t>(Count), Entry);
        std::vector<uint8> Bytes;
        // The writer accepts both counts; the agent limit is enforced by the reader and, before
        // anything is written, by CaptureSaveState.
        ASSERT_EQ(WriteTrafficRecord(Record, Bytes), "");
        FVertigyroTrafficRecord Read;
        EXPECT_EQ(ParseTrafficRecord(Bytes, Limits, Read), Count == 3 ? "" : "TRAF: 4 agents, not 0..3");
    }
}
