#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

#include "Fixtures/Traffic/AmbientVehiclesCity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class AmbientWrecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Ambient, nullptr);
        Ambient->EnsureVehicles();
    }

    FVertigyroAmbientWreck& Wreck(int32 EventId, bool bBurning, float BurnSeconds, const FVector& Location)
    {
        return *Ambient->CreateWreck(302, Location, FVector(1.0, 0.0, 0.0), 0.0f, EventId, bBurning, BurnSeconds);
    }

    FAmbientVehiclesCity Fixture;
    ARecordingAmbientMissions* Missions = Fixture.Missions;
    AVertigyroAmbientVehiclesActor* Ambient = Fixture.Ambient;
};

TEST_F(AmbientWrecksTest, WrecksBurnOutToTheMissionsAndStayOnlyWhileTheirEventRuns)
{
    Missions->ActiveEvents = {5, 6};
    Wreck(5, true, 1.0f, FVector(100.0, 0.0, 0.0));
    Wreck(6, true, 0.0f, FVector(200.0, 0.0, 0.0));
    Wreck(-1, false, 0.0f, FVector(300.0, 0.0, 0.0));
    Wreck(9, false, 0.0f, FVector(400.0, 0.0, 0.0));
    UProceduralMeshComponent* const Ended = Ambient->Wrecks[3].Mesh;
    const size_t Owned = Ambient->OwnedMeshes.size();
    Ambient->UpdateWrecks(0.6f);
    // The wrecks of no event or an ended one go at once, with their meshes.
    ASSERT_EQ(Ambient->Wrecks.size(), 2u);
    EXPECT_EQ(Ambient->OwnedMeshes.size(), Owned - 2);
    EXPECT_EQ(std::find(Ambient->OwnedMeshes.begin(), Ambient->OwnedMeshes.end(), Ended), Ambient->OwnedMeshes.end());
    EXPECT_TRUE(Missions->Calls.empty());

    Ambient->UpdateWrecks(0.6f);
    EXPECT_FALSE(Ambient->Wrecks[0].bBurning);
    EXPECT_EQ(Missions->Calls, (std::vector<std::string>{"fire 5", "notify 28 5 1 0"}));
    // Without a time limit it burns on.
    for (int32 Frame = 0; Frame < 20; ++Frame)
    {
        Ambient->UpdateWrecks(1.0f);
    }
    EXPECT_TRUE(Ambient->Wrecks[1].bBurning);
    Missions->ActiveEvents = {6};
    Ambient->UpdateWrecks(0.05f);
    ASSERT_EQ(Ambient->Wrecks.size(), 1u);
    EXPECT_EQ(Ambient->Wrecks[0].MissionEventId, 6);
}

TEST_F(AmbientWrecksTest, DousingPutsOutTheBurningWrecksInReachWhichThenStayWhileTheEventRuns)
{
    Missions->ActiveEvents = {5, 6};
    Wreck(5, true, 0.0f, FVector(0.0, 0.0, 0.0));
    Wreck(-1, true, 30.0f, FVector(0.0, 300.0, 400.0));
    Wreck(6, true, 0.0f, FVector(0.0, 0.0, 500.1));
    Wreck(6, false, 0.0f, FVector(0.0, 0.0, 10.0));
    std::vector<FVertigyroBurningVehicle> Fires;
    Ambient->CollectBurningWrecks(Fires);
    ASSERT_EQ(Fires.size(), 3u);
    EXPECT_EQ(Fires[1].TaggedId, 0x50000002);
    EXPECT_EQ(Fires[2].EventId, 6);
    EXPECT_EQ(Fires[2].Location, FVector(0.0, 0.0, 500.1));

    // The reach is in three dimensions and takes its border: 500 cm.
    std::vector<int32> Doused = {99};
    Ambient->ExtinguishWrecksNear(FVector::ZeroVector, 500.0f, Doused);
    EXPECT_EQ(Doused, (std::vector<int32>{99, 5, -1}));
    EXPECT_FALSE(Ambient->Wrecks[0].bBurning);
    EXPECT_FLOAT_EQ(Ambient->Wrecks[1].BurnSecondsLeft, 0.0f);
    EXPECT_TRUE(Ambient->Wrecks[2].bBurning);
    Fires.clear();
    Ambient->CollectBurningWrecks(Fires);
    ASSERT_EQ(Fires.size(), 1u);

    Ambient->UpdateWrecks(0.05f);
    ASSERT_EQ(Ambient->Wrecks.size(), 3u);
    EXPECT_EQ(Ambient->Wrecks[0].MissionEventId, 5);
    EXPECT_FALSE(Ambient->Wrecks[0].bBurning);
    EXPECT_TRUE(Missions->Calls.empty());
}
} // namespace
