#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroEffectTypes.h"
#include "Collision/PrimitiveComponentCollision.h"
#include "Core/Math/MathUtility.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Behavior/VertigyroPersonBehavior.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "World/Components/ShapeComponent.h"

#include "Fixtures/Cities/MissionSystemCity.h"
#include "VertigyroRadoda/Audio/AudioTestInstall.h"
#include "VuvedePoolTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace VertigyroVuvedePool;

namespace
{
// What the people and the missions were asked, in order.
std::vector<std::string> GCalls;

// A person or vehicle that notes what the weapons ask of it.
class AStruckAgent : public AVertigyroGroundAgent
{
    DECLARE_CLASS(AStruckAgent, AVertigyroGroundAgent)
    bool ReactToEvent(const FVertigyroReactionEvent& Event) override
    {
        // Keeps a copy, so the test can read the event after the shot has ended.
        Reactions.push_back(Event);
        return true;
    }
    bool NeutralizeByStrike() override
    {
        // The answer is set by the test. False means the person withstood the strike, and the pool
        // goes on to make it react; true means it went down, and the pool calls the medevac
        // instead.
        GCalls.push_back("strike " + GetName());
        return bTakenDown;
    }
    std::vector<FVertigyroReactionEvent> Reactions;
    bool bTakenDown = false;
};
IMPLEMENT_CLASS(AStruckAgent);

// Notes the calls without passing them to the base class, so no real mission event starts. Both
// answer true, as if the event had been started.
class AStruckMissions : public AVertigyroMissionSystemActor
{
    DECLARE_CLASS(AStruckMissions, AVertigyroMissionSystemActor)
    bool StartCarFireForAgent(AVertigyroGroundAgent* Vehicle) override
    {
        GCalls.push_back("car fire " + Vehicle->GetName());
        return true;
    }
    bool StartMedevacForAgent(AVertigyroGroundAgent* Pedestrian) override
    {
        GCalls.push_back("medevac " + Pedestrian->GetName());
        return true;
    }
};
IMPLEMENT_CLASS(AStruckMissions);

// A plane in air slot 1 across every segment that crosses x = 0.
class AStruckAirVehicles : public AVertigyroAmbientVehiclesActor
{
    DECLARE_CLASS(AStruckAirVehicles, AVertigyroAmbientVehiclesActor)
    int32 SweepAirVehicles(const FVector& Start, const FVector& End, FVector& OutHitPoint) override
    {
        // The segment must start below 0 and end at or beyond it. One that ends exactly on the
        // plane counts, and the next one, starting there, does not, so a crossing is met once.
        if (Start.X >= 0.0 || End.X < 0.0)
        {
            return -1;
        }
        // Taking Y and Z from the start is exact for a shot along the x axis, which is how the
        // plane test flies.
        OutHitPoint = FVector(0.0, Start.Y, Start.Z);
        return 1;
    }
    bool ApplyProjectileHitToAirVehicle(int32 AirSlot, int32 HitKind) override
    {
        GCalls.push_back("air slot " + std::to_string(AirSlot) + " kind " + std::to_string(HitKind));
        return true;
    }
};
IMPLEMENT_CLASS(AStruckAirVehicles);

// The four impact sounds, in place before the world's audio starts.
struct FImpactSounds
{
    FImpactSounds()
    {
        for (const char* const Name : {"BLDEXPL.WAV", "BOOM1.WAV", "PUNCH3.WAV", "FIREDMG.WAV"})
        {
            Install.WriteSound(Name, 22050);
        }
    }
    FAudioTestInstall Install;
};

// The order of the bases matters: C++ constructs them as listed, so the sound files are written
// before the world is built, and destroys them in reverse, so the world goes before the files do.
struct FStrikeWorld : FImpactSounds, FVuvedePoolTestWorld
{
    // The missions find the air vehicles of the world, or make their own.
    explicit FStrikeWorld(bool bWithPlane = false) : FVuvedePoolTestWorld(true, FVector(0.0, 0.0, 2000.0))
    {
        // The list is global and outlives a test, so notes from an earlier world would otherwise
        // be compared here too.
        GCalls.clear();
        FMath::RandInit(7);
        if (bWithPlane)
        {
            // Must come before the missions are spawned, or they would not find this plane and
            // would make air vehicles of their own.
            World->SpawnActor<AStruckAirVehicles>();
        }
        Missions = World->SpawnActor<AStruckMissions>();
        Audio = UVertigyroAudioSubsystem::Get(World.World);
    }

    AStruckAgent* SpawnAgent(const std::string& Name, const FVector& Location,
                             EVertigyroGroundAgentKind Kind = EVertigyroGroundAgentKind::Pedestrian)
    {
        FActorSpawnParameters Parameters;
        // The name has to be right from the spawn on: the notes in GCalls carry it, and the blast
        // orders equally distant targets by it.
        Parameters.Name = Name;
        AStruckAgent* const Agent = World->SpawnActor<AStruckAgent>(Parameters);
        Agent->AgentKind = Kind;
        Agent->SetActorLocation(Location);
        return Agent;
    }

    // A wall across the x axis at x = 1000.
    void BuildWall()
    {
        AActor* const Wall = World->SpawnActor<AActor>();
        UBoxComponent* const Box = NewObject<UBoxComponent>(Wall, "Wall");
        // Extents are half sizes. With the centre at x = 1050 and a half thickness of 50, the near
        // face lies at 1000 and the far one at 1100.
        Box->SetBoxExtent(FVector(50.0, 2000.0, 4000.0));
        Box->SetCollisionProfileName("BlockAll");
        Wall->SetRootComponent(Box);
        Box->RegisterComponent();
        Wall->SetActorLocation(FVector(1050.0, 0.0, 0.0));
    }

    // Flies the slot's shot until it ends, at most two seconds.
    void FlyOut(int32 Slot)
    {
        // Forty frames of 0.05 s make the two seconds. The bound turns a shot that never ends into
        // a failed expectation below instead of an endless loop.
        for (int32 Frame = 0; Frame < 40 && Pool->Projectiles[Slot].bActive; ++Frame)
        {
            Pool->AdvanceFrame(0.05f);
        }
        EXPECT_FALSE(Pool->Projectiles[Slot].bActive);
    }

    AStruckMissions* Missions = nullptr;
    UVertigyroAudioSubsystem* Audio = nullptr;
};
} // namespace

// The first round of a fresh pool lies in slot MissileSlotCount, because the slots below that are
// kept for missiles.
TEST(VertigyroVuvedePoolHits, ARoundOnAWallSparksWithTheStructureSound)
{
    FStrikeWorld Test;
    Test.BuildWall();
    // Counted before firing, so the check afterwards is on the increase: one more live flash than
    // at the start.
    const int32 Flashes = Test.Effects->CountLiveEffects(VertigyroFlashCategory);
    ASSERT_TRUE(Test.Pool->FireMachineGun(FVector(0.0, 0.0, 100.0), FVector(1.0, 0.0, 0.0), 0));
    Test.FlyOut(MissileSlotCount);
    EXPECT_EQ(Test.Effects->CountLiveEffects(VertigyroFlashCategory), Flashes + 1);
    ASSERT_NE(Test.Audio, nullptr);
    EXPECT_TRUE(Test.Audio->IsSlotPlaying(RoundGroundSound));
    EXPECT_FALSE(Test.Audio->IsSlotPlaying(RoundHitSound));
    EXPECT_TRUE(GCalls.empty()) << "nobody in the blast";
}

TEST(VertigyroVuvedePoolHits, ARoundOnAPedestrianTheStrikeSparesMakesItReact)
{
    FStrikeWorld Test;
    AStruckAgent* const Walker = Test.SpawnAgent("Walker", FVector(600.0, 0.0, 100.0));
    ASSERT_TRUE(Test.Pool->FireMachineGun(FVector(0.0, 0.0, 100.0), FVector(1.0, 0.0, 0.0), 0));
    Test.FlyOut(MissileSlotCount);
    // The strike is asked for first. As the walker's answer is false, no medevac follows and the
    // reaction below is the outcome.
    EXPECT_EQ(GCalls, std::vector<std::string>{"strike Walker"});
    ASSERT_EQ(Walker->Reactions.size(), 1u);
    const FVertigyroReactionEvent& Event = Walker->Reactions[0];
    EXPECT_EQ(Event.Mode, 7);
    EXPECT_EQ(Event.Source, Test.Owner);
    // The event names no tile; the place of the hit is in Location.
    EXPECT_EQ(Event.TileX, -1);
    EXPECT_EQ(Event.TileY, -1);
    EXPECT_EQ(Event.Value, 0);
    // The round stops at the near side of the walker's capsule, one radius short of its centre at
    // x = 600.
    EXPECT_NEAR(Event.Location.X, 600.0 - Walker->CollisionComponent->GetScaledCapsuleRadius(), 0.5);
    EXPECT_TRUE(Test.Audio->IsSlotPlaying(RoundHitSound));
    EXPECT_FALSE(Test.Audio->IsSlotPlaying(RoundGroundSound));
}

TEST(VertigyroVuvedePoolHits, AMissileTakesDownAPedestrianAndCallsTheMedevacWithoutReactionOrFire)
{
    FStrikeWorld Test;
    AStruckAgent* const Walker = Test.SpawnAgent("Walker", FVector(600.0, 0.0, 100.0));
    // Makes the strike succeed, which turns the outcome from a reaction into a medevac call.
    Walker->bTakenDown = true;
    ASSERT_TRUE(Test.Pool->LaunchMissile(FVector(0.0, 0.0, 100.0), FVector(1.0, 0.0, 0.0), 0));
    Test.FlyOut(0);
    EXPECT_EQ(GCalls, (std::vector<std::string>{"strike Walker", "medevac Walker"}));
    EXPECT_TRUE(Walker->Reactions.empty());
    EXPECT_TRUE(Test.Audio->IsSlotPlaying(MissileImpactSound));
    EXPECT_FALSE(Test.Audio->IsSlotPlaying(BuildingFireSound)) << "a person is no roof";
}

// Distances from the point are 40 for Near, 60 for Casualty, 100 for alpha, Bravo and charlie, and
// 400 for Outside, which is beyond the radius. The three at 100 are spawned in the reverse of the
// expected order, so spawn order cannot give the result, and a comparison that minds case would
// put Bravo before alpha.
TEST(VertigyroVuvedePoolHits, TheBlastTakesNearestFirstAndEqualDistancesByNameIgnoringCase)
{
    FStrikeWorld Test;
    const FVector Point(5000.0, 5000.0, 100.0);
    Test.SpawnAgent("charlie", Point + FVector(0.0, -100.0, 0.0));
    Test.SpawnAgent("Bravo", Point + FVector(100.0, 0.0, 0.0));
    Test.SpawnAgent("alpha", Point + FVector(0.0, 100.0, 0.0));
    Test.SpawnAgent("Near", Point + FVector(40.0, 0.0, 0.0), EVertigyroGroundAgentKind::Vehicle);
    AStruckAgent* const Casualty = Test.SpawnAgent("Casualty", Point + FVector(0.0, 60.0, 0.0));
    // A person already waiting for a medevac is not struck again, so Casualty leaves no note
    // although it is well inside the radius.
    Casualty->Person.Attributes[VertigyroBehaviorAttribute::PersonState] = EVertigyroPersonState::MedevacPatient;
    Test.SpawnAgent("Outside", Point + FVector(0.0, 400.0, 0.0));
    AStruckAgent* const Direct = Test.SpawnAgent("Direct", Point + FVector(0.0, 0.0, 1000.0));
    // Puts a missile into slot 0 for the direct calls below. It is never advanced, so it cannot
    // hit anything by itself.
    Test.Pool->LaunchMissile(FVector(0.0), FVector(1.0, 0.0, 0.0), 0);

    // The result follows the direct hit, not the others in the radius. It is 0 here because Direct
    // withstands the strike, even though the car fire for Near was accepted.
    EXPECT_EQ(Test.Pool->RunMissionBlast(0, Point, Direct), 0);
    EXPECT_EQ(GCalls, (std::vector<std::string>{"car fire Near", "strike alpha", "strike Bravo", "strike charlie",
                                                "strike Direct"}))
        << "the casualty counts as handled; the direct hit joins from outside the radius";

    GCalls.clear();
    Direct->bTakenDown = true;
    // Now Direct goes down, so the result is 1. The next call gives 1 as well, since a direct hit
    // on someone already a casualty counts as handled.
    EXPECT_EQ(Test.Pool->RunMissionBlast(0, Point, Direct), 1);
    EXPECT_EQ(Test.Pool->RunMissionBlast(0, Point + FVector(0.0, 60.0, 0.0), Casualty), 1);
    Test.Pool->MissileMissionBlastRadiusCm = -5.0f;
    // Drops the notes of the two blasts above, so that an empty list speaks for the negative
    // radius alone.
    GCalls.clear();
    EXPECT_EQ(Test.Pool->RunMissionBlast(0, Point, nullptr), 0);
    EXPECT_TRUE(GCalls.empty()) << "a negative radius reaches nobody";
}

TEST(VertigyroVuvedePoolHits, AirVehiclesAreSweptBeforeTheWorld)
{
    FStrikeWorld Test(true);
    AStruckAgent* const Walker = Test.SpawnAgent("Walker", FVector(-100.0, 0.0, 100.0));
    // The walker at x = -100 stands between the launch at -140 and the plane at 0. Were the world
    // swept first, the missile would meet the walker before it reached the plane.
    ASSERT_TRUE(Test.Pool->LaunchMissile(FVector(-140.0, 0.0, 100.0), FVector(1.0, 0.0, 0.0), 0));
    Test.Pool->AdvanceFrame(0.05f);
    EXPECT_EQ(GCalls, std::vector<std::string>{"air slot 1 kind 3"}) << "the walker behind the plane is spared";
    EXPECT_TRUE(Walker->Reactions.empty());
    EXPECT_FALSE(Test.Pool->Projectiles[0].bActive);
}

// The test repeats the pool's random draws from the same seed, so it depends on their number and
// order: first the count, then a yaw and a pitch for each piece. An added or moved draw in the
// impact shifts what follows it and fails here.
TEST(VertigyroVuvedePoolHits, AMissileScattersThreeToEightDebrisFromTheSharedRandomStream)
{
    for (const int32 Seed : {1, 2, 3, 4, 5, 6})
    {
        SCOPED_TRACE(Seed);
        FStrikeWorld Test;
        Test.Pool->LaunchMissile(FVector(0.0), FVector(1.0, 0.0, 0.0), 0);
        const int32 Before = Test.CountEffects(DebrisEffectType);
        FMath::RandInit(Seed);
        // Without a push from the surface each piece flies exactly as drawn.
        Test.Pool->RunImpact(0, FVector(100.0, 200.0, 300.0), FVector::ZeroVector, false);
        // Rewinds the stream to where the impact began, so the draws below are the ones it made.
        FMath::RandInit(Seed);
        // The remainder is 0 to 5, so the count is 3 to 8; a remainder of 4 gives 7 pieces.
        const int32 Expected = FMath::Rand() % 6 + 3;
        ASSERT_EQ(Test.CountEffects(DebrisEffectType), Before + Expected);
        int32 Piece = 0;
        // Walks the slots by index, which must be the order in which the pieces were drawn for the
        // angles to match.
        for (const FVertigyroEffectSlot& Slot : Test.Effects->Slots)
        {
            if (Slot.bLive == 0 || Slot.EffectType != DebrisEffectType)
            {
                continue;
            }
            // The mask keeps 15 bits, 0 to 32767, which scales to a yaw of 0 to about 359.9
            // degrees.
            const double Yaw = (FMath::Rand() & 0x7FFF) * 0.010983611;
            // The same 15 bits give 0 to 60 degrees here, so pieces fly at 20 to 80 degrees above
            // the horizontal.
            const double Pitch = 20.0 + (FMath::Rand() & 0x7FFF) * 0.0018311106;
            const FRotator Flight = Slot.Velocity.Rotation();
            EXPECT_NEAR(Slot.Velocity.Size(), 625.0, 1e-9) << Piece;
            EXPECT_NEAR(Flight.Pitch, Pitch, 1e-9) << Piece;
            // Compares the wrapped difference, as a yaw drawn as 350 comes back from the velocity
            // as -10.
            EXPECT_NEAR(FRotator::NormalizeAxis(Flight.Yaw - Yaw), 0.0, 1e-9) << Piece;
            ++Piece;
        }
        EXPECT_EQ(Piece, Expected);
    }
}

TEST(VertigyroVuvedePoolHits, AMissileOnARoofFreeForEventsSetsTheBuildingAlight)
{
    FMissionSystemCity City;
    City.BeginPlay();
    FIntPoint Roof(-1, -1);
    // Goes through the 128 by 128 tiles row by row and stops at the first match, when Roof.X
    // leaves -1. Index 300, for example, is X 44, Y 2.
    for (int32 Index = 0; Index < 128 * 128 && Roof.X < 0; ++Index)
    {
        const int32 X = Index % 128;
        const int32 Y = Index / 128;
        // The tile needs a building to burn and must be open to a new event, or the director could
        // not start the fire there.
        if (City.City->HasStandingBuildingAtTile(X, Y) && City.Missions->Director.IsTileFreeForEvent(X, Y))
        {
            Roof = FIntPoint(X, Y);
        }
    }
    ASSERT_GE(Roof.X, 0) << "the fixture city has a roof free for events";
    AActor* const Craft = City.World->SpawnActor<AActor>();
    UVertigyroVuvedePoolComponent* const Pool = NewObject<UVertigyroVuvedePoolComponent>(Craft, "VuvedePool");
    Craft->SetRootComponent(Pool);
    Pool->RegisterComponent();

    // Counts active events of whatever type on the roof's tile. The type is checked separately at
    // the end.
    const auto CountFires = [&City, &Roof]
    {
        return std::count_if(City.Missions->Director.Events.begin(), City.Missions->Director.Events.end(),
                             [&Roof](const FVertigyroMissionEvent& Event)
                             { return Event.bActive && Event.TileX == Roof.X && Event.TileY == Roof.Y; });
    };
    ASSERT_EQ(CountFires(), 0);
    const FVector Above = City.TileCentre(Roof.X, Roof.Y) + FVector(0.0, 0.0, 3000.0);
    // Fired straight down from 3000 above the tile, so the shot comes down on the chosen roof.
    ASSERT_TRUE(Pool->LaunchMissile(Above, FVector(0.0, 0.0, -1.0), 0));
    for (int32 Frame = 0; Frame < 40 && Pool->Projectiles[0].bActive; ++Frame)
    {
        Pool->AdvanceFrame(0.05f);
    }
    ASSERT_FALSE(Pool->Projectiles[0].bActive);
    EXPECT_EQ(CountFires(), 1);
    const auto Fire =
        std::find_if(City.Missions->Director.Events.begin(), City.Missions->Director.Events.end(),
                     [&Roof](const FVertigyroMissionEvent& Event) { return Event.bActive && Event.TileX == Roof.X; });
    // Tests the lowest bit alone, so other type flags may be set beside it.
    EXPECT_EQ(Fire->TypeFlags & 0x1, 0x1);
}
