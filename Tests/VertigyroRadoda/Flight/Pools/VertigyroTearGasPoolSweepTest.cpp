/*
 * Drives canisters through people, walls, land and water, and checks what each meeting does to the
 * canister and whom it tells. Tests of one movement place a canister and call SweepCanister with
 * its two end points; tests of puffs and water run whole frames through AdvanceFrame. Agents that
 * store the events sent to them stand in for the people. Place returns a reference to the canister
 * in the pool, so a test can set its fields before the call and read the outcome from it
 * afterwards.
 */
#include "City/Actor/UrbanexCityActor.h"
#include "Collision/PrimitiveComponentCollision.h"
#include "Core/Logging/LogCapture.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "World/Components/ShapeComponent.h"

#include "TearGasPoolTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VertigyroTearGasPool;

namespace
{
// One in 16.16 fixed point, for the components of a direction as well as for speeds and seconds of
// fuse.
constexpr int32 One = 65536;

// A person who notes what the canisters ask of them.
class AGassedAgent : public AVertigyroGroundAgent
{
    DECLARE_CLASS(AGassedAgent, AVertigyroGroundAgent)
    bool ReactToEvent(const FVertigyroReactionEvent& Event) override
    {
        // Stores the event and does nothing else, so the agent stays where it was put and the
        // tests can count exactly what was sent.
        Reactions.push_back(Event);
        return true;
    }
    std::vector<FVertigyroReactionEvent> Reactions;
};
IMPLEMENT_CLASS(AGassedAgent);

AGassedAgent* SpawnAgent(FTearGasFlightWorld& Test, const FVector& Location)
{
    AGassedAgent* const Agent = Test.World->SpawnActor<AGassedAgent>();
    Agent->AgentKind = EVertigyroGroundAgentKind::Pedestrian;
    Agent->SetActorLocation(Location);
    return Agent;
}

// A wall facing -X whose face stands at x = X.
void BuildWall(FTearGasFlightWorld& Test, double X)
{
    AActor* const Wall = Test.World->SpawnActor<AActor>();
    UBoxComponent* const Box = NewObject<UBoxComponent>(Wall, "Wall");
    // Extents are half sizes: the box is 100 cm thick, which is why its centre goes 50 cm beyond
    // X, and it reaches 4000 cm up and down, well past the heights flown here.
    Box->SetBoxExtent(FVector(50.0, 500.0, 4000.0));
    Box->SetCollisionProfileName("BlockAll");
    Wall->SetRootComponent(Box);
    Box->RegisterComponent();
    Wall->SetActorLocation(FVector(X + 50.0, 0.0, 0.0));
}
} // namespace

TEST(VertigyroTearGasPoolSweep, APuffGassesThePeopleOnItsTileWithMode5)
{
    FTearGasFlightWorld Test;
    FLogCapture Log(/*bMuteStderr=*/true);
    const FIntPoint Tile(40, 40);
    const FVector Centre = HelicopterFlightWorld::TileCentre(Tile);
    // Some 212 cm from the centre across the ground, farther than the puff point may stray, so
    // being on the tile is enough; standing at the puff itself is not needed.
    AGassedAgent* const OnTile = SpawnAgent(Test, Centre + FVector(150.0, 150.0, 90.0));
    AGassedAgent* const NextTile = SpawnAgent(Test, HelicopterFlightWorld::TileCentre({41, 40}) + FVector(0, 0, 90));
    FVertigyroTearGasCanister& Canister = Test.Place(Centre + FVector(0.0, 0.0, 40.0), FIntVector(), 0);
    Canister.Projectile.bLanded = 1;
    Canister.Projectile.Fuse = 10 * One;
    // Zero makes a puff due in the very next step, while the ten seconds of fuse keep the cloud
    // from ending first.
    Canister.Projectile.PuffTimer = 0;
    Canister.Tag = 12;
    Test.Pool->AdvanceFrame(0.05f);
    ASSERT_EQ(OnTile->Reactions.size(), 1u);
    const FVertigyroReactionEvent& Event = OnTile->Reactions[0];
    EXPECT_EQ(Event.Mode, EVertigyroReactionMode::TearGas);
    EXPECT_EQ(Event.Source, Test.Pawn);
    EXPECT_EQ(Event.TileX, Tile.X);
    EXPECT_EQ(Event.TileY, Tile.Y);
    EXPECT_EQ(Event.Value, 12);
    EXPECT_EQ(Event.Location.Z, 0.0) << "the puff point at ground height";
    // 20 original units are 125 cm, so one unit is 6.25 cm. The puff point may stray from the
    // canister, hence a range and not an exact place.
    EXPECT_LE(std::abs(Event.Location.X - Centre.X), 125.0) << "within 20 original units";
    EXPECT_TRUE(NextTile->Reactions.empty());
    EXPECT_EQ(Log.CountContaining("TEARGAS puff on tile (40,40): 1 person/people gassed (mode 5 -> program 907)."), 1);

    // A pool that is not the helicopter's puffs but gasses nobody.
    UVertigyroTearGasPoolComponent* const Loose = NewObject<UVertigyroTearGasPoolComponent>(Test.City, "Loose");
    Loose->Canisters[0] = Canister;
    // The copy is taken after the first puff, so its timer is set back to zero to make another one
    // due. This pool belongs to the city actor and not to the pawn, and the agent's count has to
    // stay at one.
    Loose->Canisters[0].Projectile.PuffTimer = 0;
    Loose->AdvanceFrame(0.05f);
    EXPECT_EQ(OnTile->Reactions.size(), 1u);
}

TEST(VertigyroTearGasPoolSweep, APersonStruckInFlightGetsMode14AndTheCanisterFliesOn)
{
    FTearGasFlightWorld Test;
    AGassedAgent* const Walker = SpawnAgent(Test, FVector(1000.0, 0.0, 500.0));
    FVertigyroTearGasCanister& Canister = Test.Place(FVector(800.0, 0.0, 500.0), FIntVector(One, 0, 0), 50 * One);
    Canister.Tag = 4;
    // Starts out true so that the check below shows the sweep writing false itself. The other
    // sweep test does the same.
    bool bSplash = true;
    const FVector End = Test.Pool->SweepCanister(0, FVector(800.0, 0.0, 500.0), FVector(1200.0, 0.0, 500.0), bSplash);
    EXPECT_FALSE(bSplash);
    // The full end point comes back: a person is told of the strike but does not stop or turn the
    // canister, unlike a wall.
    EXPECT_EQ(End, FVector(1200.0, 0.0, 500.0));
    ASSERT_EQ(Walker->Reactions.size(), 1u);
    const FVertigyroReactionEvent& Event = Walker->Reactions[0];
    EXPECT_EQ(Event.Mode, EVertigyroReactionMode::TearGasCanisterStrike);
    EXPECT_EQ(Event.Source, Test.Pawn);
    EXPECT_EQ(Event.Value, 4);
    EXPECT_EQ(Event.SourceSlot, 0);
    EXPECT_LT(Event.Location.X, 1000.0) << "where the canister met them";
    EXPECT_EQ(Canister.Projectile.Direction, FIntVector(One, 0, 0));
}

// Whether a hit turns the canister depends on the surface and on the way it is moving. Falling, it
// bounces off level land; rising, it bounces off a steep wall but passes a leaning face.
TEST(VertigyroTearGasPoolSweep, CanistersBounceOffSteepSurfacesAndWhatTheyFallOnto)
{
    struct FCase
    {
        const char* Name;
        FVector From;
        FVector To;
        FIntVector Direction;
        bool bBounces;
        FVector End;
    };
    const FVector Wall = HelicopterFlightWorld::WallCentre;
    // A bounce ends 2 cm off the surface, along its normal. The path from x = 4800 to 5200 meets
    // the wall at 5000, halfway, so z is 550 and x is 5000 - 2 = 4998. Over land at z = 0 the
    // canister ends at z = 2. Without a bounce the end is simply To.
    const FCase Cases[] = {
        {"rising into a steep wall", FVector(4800.0, 0.0, 500.0), FVector(5200.0, 0.0, 600.0),
         FIntVector(62000, 0, 21000), true, FVector(4998.0, 0.0, 550.0)},
        {"falling onto land", FVector(0.0, 800.0, 50.0), FVector(0.0, 800.0, -50.0), FIntVector(0, 0, -One), true,
         FVector(0.0, 800.0, 2.0)},
        {"rising against a leaning face", Wall + FVector(-1200.0, 0.0, 500.0), Wall + FVector(0.0, 0.0, 520.0),
         FIntVector(One, 0, 1000), false, Wall + FVector(0.0, 0.0, 520.0)},
        {"rising over open air", FVector(0.0, 800.0, 500.0), FVector(0.0, 800.0, 600.0), FIntVector(0, 0, One), false,
         FVector(0.0, 800.0, 600.0)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A new world for each case, since a bounce changes the speed and direction held in the
        // slot.
        FTearGasFlightWorld Test;
        BuildWall(Test, 5000.0);
        FVertigyroTearGasCanister& Canister = Test.Place(Case.From, Case.Direction, 100 * One);
        bool bSplash = true;
        const FVector End = Test.Pool->SweepCanister(0, Case.From, Case.To, bSplash);
        EXPECT_FALSE(bSplash);
        EXPECT_TRUE(End.Equals(Case.End, 0.01)) << End.ToString();
        if (Case.bBounces)
        {
            // 100 becomes 75.8 for the wall and for the land alike, so the loss does not depend on
            // which surface was struck.
            EXPECT_NEAR(Canister.Projectile.Speed / 65536.0, 75.8, 0.01) << "0.758 of the speed kept";
            EXPECT_NE(Canister.Projectile.Direction, Case.Direction);
        }
        else
        {
            EXPECT_EQ(Canister.Projectile.Speed, 100 * One);
            EXPECT_EQ(Canister.Projectile.Direction, Case.Direction);
        }
    }
}

TEST(VertigyroTearGasPoolSweep, WaterEndsTheCanisterAtOnceInFlightAndInItsCloud)
{
    for (const bool bInCloud : {false, true})
    {
        SCOPED_TRACE(bInCloud ? "in its cloud" : "in flight");
        FTearGasFlightWorld Test;
        FRecordedTearGasSpawns Recording;
        const FVector Water = HelicopterFlightWorld::TileCentre(HelicopterFlightWorld::OpenWaterTile);
        FVertigyroTearGasCanister& Canister = Test.Place(Water + FVector(0.0, 0.0, 300.0), FIntVector(0, 0, -One), 0);
        if (bInCloud)
        {
            Canister.Projectile.bLanded = 1;
            // Twenty seconds of fuse against at most twenty frames of 0.05 s, one second in all:
            // the cloud cannot burn out in this test, so only the water can end it.
            Canister.Projectile.Fuse = 20 * One;
        }
        Canister.Projectile.Speed = 200 * One;
        int32 Frames = 0;
        // The limit of 20 keeps a canister that misses the water from looping for ever; the check
        // for fewer than 10 frames then fails.
        while (Canister.bActive != 0 && Frames < 20)
        {
            Test.Pool->AdvanceFrame(0.05f);
            ++Frames;
        }
        EXPECT_EQ(Canister.bActive, 0);
        EXPECT_LT(Frames, 10) << "it went out as it met the water";
        // Exactly one splash, in flight and in the cloud alike; going out must not repeat it.
        EXPECT_EQ(Recording.TakePuffs(SplashPuff), 1);
        EXPECT_NEAR(Canister.Location.Z, 0.0, 1e-6) << "where it met the water";
    }
}
