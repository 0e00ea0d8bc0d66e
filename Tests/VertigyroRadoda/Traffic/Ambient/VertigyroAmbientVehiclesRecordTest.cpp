#include "Traffic/Ambient/VertigyroAmbientVehiclesRecord.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Object/ObjectGlobals.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

#include "Fixtures/Scopes/GoldenFile.h"
#include "Fixtures/Traffic/AmbientVehiclesCity.h"
#include "Fixtures/Traffic/BusyAmbientVehicles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace VertigyroAmbientRecord;

// Where the fields sit, counted by hand from the layout.
constexpr int64 PlaneOffset = 20;
constexpr int64 UfoOffset = PlaneOffset + 91;
constexpr int64 BoatsOffset = UfoOffset + 91;
constexpr int64 TrainOffset = BoatsOffset + 3 * 105;
constexpr int64 TrailCountOffset = TrainOffset + 108;

int32 GetInt32(const std::vector<uint8>& Bytes, int64 Offset)
{
    int32 Value = 0;
    std::memcpy(&Value, Bytes.data() + Offset, sizeof(Value));
    return Value;
}

template <typename T> void Put(std::vector<uint8>& Bytes, int64 Offset, T Value)
{
    std::memcpy(Bytes.data() + Offset, &Value, sizeof(Value));
}

double GetDouble(const std::vector<uint8>& Bytes, int64 Offset)
{
    double Value = 0.0;
    std::memcpy(&Value, Bytes.data() + Offset, sizeof(Value));
    return Value;
}

int64 WreckCountOffset(const std::vector<uint8>& Bytes)
{
    return TrailCountOffset + 4 + 24 * static_cast<int64>(GetInt32(Bytes, TrailCountOffset));
}

int64 EffectsCountOffset(const std::vector<uint8>& Bytes)
{
    const int64 Wrecks = WreckCountOffset(Bytes);
    return Wrecks + 4 + 69 * static_cast<int64>(GetInt32(Bytes, Wrecks));
}

// Every field its own value, so a field written in the wrong place shows.
FVertigyroAmbientVehiclesRecord MakeLayoutRecord()
{
    FVertigyroAmbientVehiclesRecord R;
    R.Seed = 1234567;
    R.UfoStepAccumulator = 0.125f;
    R.NextWreckNumber = 42;
    for (int32 Slot = 0; Slot < 2; ++Slot)
    {
        FVertigyroAmbientAirVehicle& A = R.AirVehicles[Slot];
        A.Type = Slot ? AmbientUfoType : AmbientPlaneType;
        A.bActive = 1;
        A.bCrashRequested = Slot ? 0 : 1;
        A.bFalling = 0;
        A.Heading = FVector(0.5, -0.5, 0.25 * Slot);
        A.LegDistanceLeft = 1000.0f + Slot;
        A.Speed = 750.0f;
        A.TileX = 10 + Slot;
        A.TileY = 20 + Slot;
        A.RespawnSeconds = 1.5f;
        A.ClimbRate = -2.0f;
        A.MissionEventId = 7 + Slot;
        A.UfoBeamSeconds = 90.0f;
        A.HitCount = 3 * Slot;
        A.Location = FVector(100.0 + Slot, 200.0, 300.0);
    }
    for (int32 Index = 0; Index < 3; ++Index)
    {
        FVertigyroAmbientBoat& B = R.Boats[Index];
        B.Type = Index ? AmbientBoatType : AmbientRescueBoatType;
        B.bActive = Index != 2;
        B.Heading = FVector(0.0, 1.0, 0.0);
        B.DistanceLeft = 12.5f * Index;
        B.Speed = 50.0f;
        B.BaseSpeed = 45.0f;
        B.TileX = 40 + Index;
        B.TileY = 41;
        B.NextTileX = 42;
        B.NextTileY = 43;
        B.PrevTileX = -1;
        B.PrevTileY = 44;
        B.RespawnSeconds = 2.0f;
        B.MissionEventId = Index ? -1 : 31;
        B.RescueSecondsLeft = 60.0f;
        B.WakeSeconds = 0.25f;
        B.Location = FVector(4000.0, 4100.0 + Index, -5.0);
    }
    FVertigyroAmbientTrain& T = R.Train;
    T.bTrainActive = 1;
    T.bTrainCrashRequested = 0;
    T.bTrainCrashing = 0;
    T.bTrainOnFire = 1;
    T.TrainTile = FIntPoint(65, 60);
    T.TrainNextTile = FIntPoint(66, 60);
    T.TrainPrevTile = FIntPoint(64, 60);
    T.TrainSpeed = 440.0f;
    T.TrainCruiseSpeed = 450.0f;
    T.TrainRespawnSeconds = 0.0f;
    T.TrainMissionEventId = 32;
    T.TrainFireSecondsLeft = 55.5f;
    T.TrainCrashSeconds = 2.0f;
    T.TrainSpinDegrees = 15.0f;
    T.LocoLocation = FVector(26000.0, 24000.0, 10.0);
    T.LocoHeading = FVector(1.0, 0.0, 0.0);
    T.SlopePitchDegrees = 3.0f;
    T.Trail = {FVector(25800.0, 24000.0, 10.0), FVector(25400.0, 24000.0, 10.0)};
    FVertigyroAmbientWreck& W = R.Wrecks.emplace_back();
    W.Type = AmbientLocoType;
    W.MissionEventId = 32;
    W.WreckId = 0x50000029;
    W.bBurning = 1;
    W.BurnSecondsLeft = 180.0f;
    W.Location = FVector(1.0, 2.0, 3.0);
    W.Heading = FVector(0.0, -1.0, 0.0);
    W.YawOffsetDegrees = 45.0f;
    R.EffectsRecord = {0xAB, 0xCD, 0xEF};
    return R;
}

TEST(AmbientVehiclesRecord, TheLayoutMatchesItsGoldenBytesFieldByField)
{
    FVertigyroAmbientVehiclesRecord Record = MakeLayoutRecord();
    std::vector<uint8> Bytes;
    ASSERT_EQ(WriteAmbientVehiclesRecord(Record, Bytes), "");
    ASSERT_EQ(static_cast<int64>(Bytes.size()), 637 + 2 * 24 + 69 + 3);
    EXPECT_EQ(std::vector<uint8>(Bytes.begin(), Bytes.begin() + 8),
              (std::vector<uint8>{0x49, 0x42, 0x4D, 0x41, 1, 0, 0, 0}));
    EXPECT_EQ(GetInt32(Bytes, 8), 1234567);
    EXPECT_EQ(GetInt32(Bytes, 16), 42);
    EXPECT_EQ(GetInt32(Bytes, PlaneOffset), AmbientPlaneType);
    EXPECT_EQ(std::vector<uint8>(Bytes.begin() + PlaneOffset + 4, Bytes.begin() + PlaneOffset + 7),
              (std::vector<uint8>{1, 1, 0}));
    EXPECT_EQ(GetDouble(Bytes, UfoOffset - 24), 100.0);
    EXPECT_EQ(GetInt32(Bytes, UfoOffset), AmbientUfoType);
    EXPECT_EQ(GetInt32(Bytes, UfoOffset + 91 - 28), 3); // the UFO's hits
    EXPECT_EQ(GetInt32(Bytes, BoatsOffset), AmbientRescueBoatType);
    EXPECT_EQ(GetInt32(Bytes, BoatsOffset + 105), AmbientBoatType);
    EXPECT_EQ(GetDouble(Bytes, BoatsOffset + 3 * 105 - 16), 4102.0);
    EXPECT_EQ(std::vector<uint8>(Bytes.begin() + TrainOffset, Bytes.begin() + TrainOffset + 8),
              (std::vector<uint8>{1, 0, 0, 1, 65, 0, 0, 0}));
    EXPECT_EQ(GetInt32(Bytes, TrailCountOffset), 2);
    EXPECT_EQ(GetDouble(Bytes, TrailCountOffset + 4 + 24), 25400.0);
    EXPECT_EQ(GetInt32(Bytes, WreckCountOffset(Bytes)), 1);
    EXPECT_EQ(GetInt32(Bytes, WreckCountOffset(Bytes) + 4 + 8), 0x50000029);
    EXPECT_EQ(GetInt32(Bytes, EffectsCountOffset(Bytes)), 3);
    std::string Message;
    EXPECT_TRUE(MatchesGoldenFile(Bytes, "Tests/Fixtures/Traffic/Records/AmbientVehicles.bin", Message)) << Message;

    FVertigyroAmbientVehiclesRecord Read;
    ASSERT_EQ(ReadAmbientVehiclesRecord(Bytes, Read), "");
    EXPECT_EQ(Read.Train.Trail.size(), 2u);
    EXPECT_EQ(Read.Wrecks.size(), 1u);
    EXPECT_EQ(Read.EffectsRecord, Record.EffectsRecord);
    std::vector<uint8> Again;
    ASSERT_EQ(WriteAmbientVehiclesRecord(Read, Again), "");
    EXPECT_EQ(Again, Bytes);
}

TEST(AmbientVehiclesRecord, AFreshActorWrites637BytesAndItsEffectsRecord)
{
    FAmbientVehiclesCity Fixture;
    ASSERT_NE(Fixture.Ambient, nullptr);
    std::vector<uint8> Bytes;
    ASSERT_TRUE(Fixture.Ambient->CaptureSaveState(Bytes));
    std::vector<uint8> Effects;
    ASSERT_TRUE(Fixture.Ambient->EffectComponent->CaptureState(Effects));
    ASSERT_EQ(Bytes.size(), 637 + Effects.size());
    EXPECT_EQ(GetInt32(Bytes, 0), Magic);
    EXPECT_EQ(GetInt32(Bytes, 636 - 3), static_cast<int32>(Effects.size()));
    EXPECT_EQ(std::vector<uint8>(Bytes.begin() + 637, Bytes.end()), Effects);
}

TEST(AmbientVehiclesRecord, WithoutVehiclesNothingIsWrittenOrRead)
{
    AVertigyroAmbientVehiclesActor* const Loose = NewObject<AVertigyroAmbientVehiclesActor>(nullptr, "LooseAmbient");
    FLogCapture Log(/*bMuteStderr=*/true);
    std::vector<uint8> Bytes = {1, 2, 3};
    EXPECT_FALSE(Loose->CaptureSaveState(Bytes));
    EXPECT_EQ(Bytes, (std::vector<uint8>{1, 2, 3}));
    EXPECT_FALSE(Loose->RestoreSaveState(Bytes));
    EXPECT_EQ(Log.CountContaining("AMBI: the vehicles do not exist"), 2);
    Loose->ConditionalBeginDestroy();
}

class AmbientVehiclesRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Busy.bReady);
        // Saved off the water, so the restore has a mesh to hide.
        Ambient->DeactivateBoat(Ambient->Boats[2]);
        Ambient->NextWreckNumber = 77;
        ASSERT_TRUE(Ambient->CaptureSaveState(Saved));
    }

    // Moves everything on from the saved moment, so a restore that changed anything shows.
    void Disturb()
    {
        Busy.Fixture->City.Tick(10, 0.05f);
        Ambient->DestroyWreckMesh(Ambient->Wrecks.front());
        Ambient->Wrecks.erase(Ambient->Wrecks.begin());
        Ambient->UfoStepAccumulator = 0.01f;
        Ambient->NextWreckNumber = 5;
        Ambient->RandomStream.Initialize(99);
    }

    std::vector<uint8> Capture()
    {
        std::vector<uint8> Bytes;
        EXPECT_TRUE(Ambient->CaptureSaveState(Bytes));
        return Bytes;
    }

    FBusyAmbientVehicles Busy{4};
    AVertigyroAmbientVehiclesActor* Ambient = Busy.Fixture->Ambient;
    std::vector<uint8> Saved;
};

TEST_F(AmbientVehiclesRecordTest, ABusyActorComesBackAsItWasSaved)
{
    std::vector<int32> SavedIds;
    for (const FVertigyroAmbientWreck& Wreck : Ambient->Wrecks)
    {
        SavedIds.push_back(Wreck.WreckId);
    }
    const std::set<AVertigyroGroundAgent*> Riders = [&]
    {
        std::set<AVertigyroGroundAgent*> Agents;
        for (const auto& Rider : Ambient->TrainFireRiders)
        {
            Agents.insert(Rider.Get());
        }
        return Agents;
    }();
    ASSERT_FALSE(Riders.empty());
    ASSERT_FALSE(Ambient->RescueBoatRiders.empty());
    const int32 SavedSeed = GetInt32(Saved, 8);
    Disturb();
    ASSERT_NE(Capture(), Saved);
    // Shown now, hidden by the restore: boat 2 was not out.
    Ambient->Boats[2].Mesh->SetVisibility(true);

    ASSERT_TRUE(Ambient->RestoreSaveState(Saved));
    EXPECT_EQ(Capture(), Saved);
    EXPECT_EQ(Ambient->RandomStream.GetInitialSeed(), SavedSeed);
    EXPECT_EQ(Ambient->RandomStream.GetCurrentSeed(), SavedSeed);
    // The saved number, not the count of wrecks made again; each wreck keeps its id.
    EXPECT_EQ(Ambient->NextWreckNumber, 77);
    ASSERT_EQ(Ambient->Wrecks.size(), SavedIds.size());
    for (std::size_t Index = 0; Index < SavedIds.size(); ++Index)
    {
        SCOPED_TRACE(Index);
        const FVertigyroAmbientWreck& Wreck = Ambient->Wrecks[Index];
        EXPECT_EQ(Wreck.WreckId, SavedIds[Index]);
        if (Wreck.Type == FBusyAmbientVehicles::MeshlessWreckType)
        {
            EXPECT_EQ(Wreck.Mesh, nullptr);
        }
        else
        {
            ASSERT_NE(Wreck.Mesh, nullptr);
            EXPECT_TRUE(Wreck.Mesh->IsVisible());
            EXPECT_TRUE(Wreck.Mesh->GetComponentLocation().Equals(Wreck.Location, 1e-6));
        }
    }
    EXPECT_FALSE(Ambient->Boats[2].bActive);
    EXPECT_FALSE(Ambient->Boats[2].Mesh->IsVisible());
    EXPECT_TRUE(Ambient->Boats[0].Mesh->IsVisible());
    EXPECT_TRUE(Ambient->AirVehicles[0].Mesh->GetComponentLocation().Equals(Ambient->AirVehicles[0].Location, 1e-6));
    EXPECT_TRUE(Ambient->Train.LocoMesh->GetComponentLocation().Equals(Ambient->Train.LocoLocation, 1e-6));
    // The train's riders are found again by their event; the rescue boat's are not.
    std::set<AVertigyroGroundAgent*> Found;
    for (const auto& Rider : Ambient->TrainFireRiders)
    {
        Found.insert(Rider.Get());
    }
    EXPECT_EQ(Found, Riders);
    EXPECT_TRUE(Ambient->RescueBoatRiders.empty());
}

TEST_F(AmbientVehiclesRecordTest, ARefusedRecordChangesNothingAndLogsWhy)
{
    const auto SetInt32 = [](int64 Offset, int32 Value)
    { return [=](std::vector<uint8>& Bytes) { Put(Bytes, Offset, Value); }; };
    struct FCase
    {
        const char* Reason;
        std::function<void(std::vector<uint8>&)> Break;
    };
    const FCase Cases[] = {
        {"AMBI: empty", [](std::vector<uint8>& Bytes) { Bytes.clear(); }},
        {"AMBI: magic 0x414D4248", SetInt32(0, 0x414D4248)},
        {"AMBI: version 2, not 1", SetInt32(4, 2)},
        {"AMBI: air slot 0 has type 380, not 302", SetInt32(PlaneOffset, AmbientUfoType)},
        {"AMBI: boat 1 has type 355, not 303", SetInt32(BoatsOffset + 105, AmbientRescueBoatType)},
        {"AMBI: air slot 0 holds a value that is not finite",
         [](std::vector<uint8>& Bytes) { Put(Bytes, UfoOffset - 8, std::numeric_limits<double>::quiet_NaN()); }},
        {"AMBI: the train holds a value that is not finite",
         [](std::vector<uint8>& Bytes) { Put(Bytes, TrainOffset + 44, std::numeric_limits<float>::infinity()); }},
        {"AMBI: the train's trail has 17 points, more than 16",
         [](std::vector<uint8>& Bytes)
         {
             const int32 Points = GetInt32(Bytes, TrailCountOffset);
             Bytes.insert(Bytes.begin() + TrailCountOffset + 4, 24 * (17 - Points), 0);
             Put(Bytes, TrailCountOffset, 17);
         }},
        {"AMBI: 129 wrecks, more than 128",
         [](std::vector<uint8>& Bytes)
         {
             const int64 Count = WreckCountOffset(Bytes);
             const std::vector<uint8> First(Bytes.begin() + Count + 4, Bytes.begin() + Count + 4 + 69);
             for (int32 Wreck = GetInt32(Bytes, Count); Wreck < 129; ++Wreck)
             {
                 Bytes.insert(Bytes.begin() + Count + 4, First.begin(), First.end());
             }
             Put(Bytes, Count, 129);
         }},
        {"AMBI: cut short", [](std::vector<uint8>& Bytes) { Bytes.pop_back(); }},
        {"AMBI: 1 bytes after the effects record", [](std::vector<uint8>& Bytes) { Bytes.push_back(0); }},
        {"AMBI: empty effects record",
         [](std::vector<uint8>& Bytes)
         {
             const int64 Count = EffectsCountOffset(Bytes);
             Bytes.resize(Count + 4);
             Put(Bytes, Count, 0);
         }},
        {"AMBI: effects record: ", [](std::vector<uint8>& Bytes) { Bytes[EffectsCountOffset(Bytes) + 4] ^= 0xFF; }},
        {"AMBI: 4194305 bytes, more than 4194304", [](std::vector<uint8>& Bytes) { Bytes.resize(MaxBytes + 1); }},
    };
    Disturb();
    const std::vector<uint8> Before = Capture();
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Reason);
        std::vector<uint8> Bytes = Saved;
        Case.Break(Bytes);
        FLogCapture Log(/*bMuteStderr=*/true);
        EXPECT_FALSE(Ambient->RestoreSaveState(Bytes));
        EXPECT_EQ(Log.CountContaining("AMBI: "), 1);
        EXPECT_TRUE(Log.Contains(Case.Reason));
        EXPECT_EQ(Capture(), Before);
    }
}

TEST_F(AmbientVehiclesRecordTest, EveryRecordTheWriterWritesCanBeRead)
{
    // More than three events' wrecks, up to what thirty events can leave.
    while (Ambient->Wrecks.size() < 128)
    {
        Ambient->CreateWreck(AmbientLocoType, FVector(0.0), FVector(1.0, 0.0, 0.0), 0.0f, -1, false, 0.0f);
    }
    std::vector<uint8> Full;
    ASSERT_TRUE(Ambient->CaptureSaveState(Full));
    EXPECT_TRUE(Ambient->RestoreSaveState(Full));
    EXPECT_EQ(Ambient->Wrecks.size(), 128u);

    Ambient->CreateWreck(AmbientLocoType, FVector(0.0), FVector(1.0, 0.0, 0.0), 0.0f, -1, false, 0.0f);
    FLogCapture Log(/*bMuteStderr=*/true);
    std::vector<uint8> Over = {1};
    EXPECT_FALSE(Ambient->CaptureSaveState(Over));
    EXPECT_TRUE(Over.empty());
    EXPECT_TRUE(Log.Contains("AMBI: 129 wrecks, more than 128"));
}
} // namespace
