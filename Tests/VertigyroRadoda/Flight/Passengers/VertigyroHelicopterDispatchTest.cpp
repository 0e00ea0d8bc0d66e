/*
 * Checks how the helicopter pawn turns a dispatch request into a call on the service traffic and a
 * message for the player. The fixture aims the spotlight at tile 17,42. The pawn passes that tile
 * and the unit number to a scripted traffic actor, which logs the call as text and returns a
 * preset answer. The pawn is never handed the traffic actor, so a test that has not yet spawned
 * one takes the no-traffic path.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Traffic/ScriptedServiceTraffic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class VertigyroHelicopterDispatchTest : public testing::Test
{
protected:
    void SetUp() override { Aim(17, 42); }
    void Aim(int32 TileX, int32 TileY)
    {
        Pawn->SpotlightTarget.TileX = TileX;
        Pawn->SpotlightTarget.TileY = TileY;
    }

    // World has to stay declared before Pawn: members are initialised in declaration order, and
    // the pawn is spawned into this world.
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, FVector::ZeroVector);
};
} // namespace

TEST_F(VertigyroHelicopterDispatchTest, EachAnswerOfTheStationsReadsAsItsMessage)
{
    AScriptedServiceTraffic* const Traffic = SpawnScriptedServiceTraffic(World.World);
    struct FCase
    {
        int32 Unit;
        int32 Answer;
        bool bChase;
        const char* Message;
        const char* Call;
    };
    // Units 0, 1 and 2 read as fire truck, police and ambulance. Answers 0, 2 and 4 have their own
    // wording, and a chase changes the text for 4, while -1 and 3 share the off-the-map message.
    const FCase Cases[] = {
        {0, 0, false, "No Fire truck unit available.", "dispatch 0 17,42"},
        {1, 2, false, "Police cannot reach that location.", "dispatch 1 17,42"},
        {2, 4, false, "Ambulance dispatched to (17,42).", "dispatch 2 17,42"},
        {1, 4, true, "Police following your spotlight.", "dispatch 1 17,42 chase"},
        {0, -1, false, "Dispatch target is off the map.", "dispatch 0 17,42"},
        {2, 3, true, "Dispatch target is off the map.", "dispatch 2 17,42 chase"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Message);
        Traffic->Calls.clear();
        // Resetting the tile makes the last check prove that this very request wrote 17,42, even
        // when the answer is a refusal.
        Traffic->SpotlightTile = FIntPoint(-1, -1);
        Traffic->DispatchAnswer = Case.Answer;
        Pawn->RequestDispatch(Case.Unit, Case.bChase, false);
        EXPECT_EQ(Pawn->LastDispatchMessage, Case.Message);
        EXPECT_EQ(Pawn->ToolNotice, Case.Message);
        EXPECT_EQ(Traffic->Calls, std::vector<std::string>{Case.Call});
        EXPECT_EQ(Traffic->SpotlightTile, FIntPoint(17, 42));
    }
}

TEST_F(VertigyroHelicopterDispatchTest, AReleaseAsksForTheUnitAtTheSpotlight)
{
    AScriptedServiceTraffic* const Traffic = SpawnScriptedServiceTraffic(World.World);
    // The third argument selects a release. Chase is true here, yet the logged call has no chase
    // suffix, so the flag does not reach the traffic.
    Pawn->RequestDispatch(0, true, true);
    EXPECT_EQ(Pawn->LastDispatchMessage, "Fire truck dispatch cleared.");
    Traffic->bReleaseAnswer = false;
    Pawn->RequestDispatch(2, false, true);
    EXPECT_EQ(Pawn->LastDispatchMessage, "No Ambulance unit at the spotlight to release.");
    EXPECT_EQ(Traffic->Calls, (std::vector<std::string>{"release 0 17,42", "release 2 17,42"}));
}

TEST_F(VertigyroHelicopterDispatchTest, WithoutATargetOrTrafficNoUnitIsAskedAndUnknownUnitsChangeNothing)
{
    Pawn->RequestDispatch(1, false, false);
    EXPECT_EQ(Pawn->LastDispatchMessage, "No traffic system in this map - dispatch unavailable.");
    Pawn->ClearAllDispatchVehicles();
    EXPECT_EQ(Pawn->LastDispatchMessage, "No traffic system in this map - dispatch unavailable.");

    AScriptedServiceTraffic* const Traffic = SpawnScriptedServiceTraffic(World.World);
    // One negative coordinate is enough to mean no target. Dispatch and release must both stop
    // before the traffic is asked or its spotlight tile is written.
    for (const FIntPoint Tile : {FIntPoint(-1, 42), FIntPoint(17, -1)})
    {
        Aim(Tile.X, Tile.Y);
        Pawn->RequestDispatch(0, false, false);
        EXPECT_EQ(Pawn->LastDispatchMessage, "Spotlight has no ground target.");
        Pawn->RequestDispatch(0, false, true);
        EXPECT_EQ(Pawn->LastDispatchMessage, "Spotlight has no ground target.");
    }
    EXPECT_TRUE(Traffic->Calls.empty());
    EXPECT_EQ(Traffic->SpotlightTile, FIntPoint(-1, -1));

    Aim(17, 42);
    // Marker texts show that an unknown unit leaves both messages untouched, where an empty text
    // could hide a reset.
    Pawn->LastDispatchMessage = "kept";
    Pawn->ToolNotice = "kept too";
    // 3 is the first number past the valid units 0 to 2, and -1 lies just below them.
    for (const int32 Unit : {3, -1, 100})
    {
        Pawn->RequestDispatch(Unit, false, false);
        Pawn->RequestDispatch(Unit, false, true);
    }
    EXPECT_EQ(Pawn->LastDispatchMessage, "kept");
    EXPECT_EQ(Pawn->ToolNotice, "kept too");
    EXPECT_TRUE(Traffic->Calls.empty());
}

TEST_F(VertigyroHelicopterDispatchTest, ClearingAllCountsTheUnitsSentHome)
{
    AScriptedServiceTraffic* const Traffic = SpawnScriptedServiceTraffic(World.World);
    struct FCase
    {
        int32 Released;
        const char* Message;
    };
    const FCase Cases[] = {
        {0, "No dispatch vehicles to clear."},
        {1, "Cleared 1 dispatch vehicle."},
        {2, "Cleared 2 dispatch vehicles."},
    };
    for (const FCase& Case : Cases)
    {
        Traffic->ReleaseAllAnswer = Case.Released;
        Pawn->ClearAllDispatchVehicles();
        EXPECT_EQ(Pawn->LastDispatchMessage, Case.Message);
        EXPECT_EQ(Pawn->ToolNotice, Case.Message);
    }
    // Three entries for three cases: the traffic is asked even when it turns out to have nothing
    // to release.
    EXPECT_EQ(Traffic->Calls, std::vector<std::string>(3, "release all"));
}
