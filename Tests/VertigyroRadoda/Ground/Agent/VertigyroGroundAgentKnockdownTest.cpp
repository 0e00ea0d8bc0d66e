/*
 * Follows a struck pedestrian from the launch through the air, the settling and the lying still,
 * or the wade ashore from water, back to its behaviour. A strike starts the knockdown only for a
 * person free to be hit, and StepKnockdown then advances the phases by the time it is given. The
 * tests count steps of fixed length to check how long each phase lasts. They also check that the
 * clip and behaviour saved at the strike return at the end, except when carrying cuts the
 * knockdown short.
 */
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Math/MathUtility.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/SceneComponent.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/BehaviorProgramInstall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;

// Sets a knockdown console variable for one test and puts the default back after it.
class FScopedKnockdownVariable
{
public:
    FScopedKnockdownVariable(const char* Name, float Value)
        : Variable(IConsoleManager::Get().FindConsoleVariable(Name)), Old(Variable ? Variable->GetFloat() : 0.0f)
    {
        if (Variable)
        {
            Variable->Set(Value);
        }
    }
    ~FScopedKnockdownVariable()
    {
        if (Variable)
        {
            // Puts back the value read at construction, whatever it was.
            Variable->Set(Old);
        }
    }
    // A copy would restore the variable a second time at its own end of life, so copying is ruled
    // out.
    FScopedKnockdownVariable(const FScopedKnockdownVariable&) = delete;
    FScopedKnockdownVariable& operator=(const FScopedKnockdownVariable&) = delete;

private:
    // Must stay declared before Old: members are initialised in declaration order, and Old's
    // initialiser reads this pointer.
    IConsoleVariable* Variable;
    float Old;
};

AVertigyroGroundAgent* SpawnWalker(FTestWorld& World, const FBehaviorProgramInstall& Install,
                                   const FVector& Location = FVector::ZeroVector)
{
    auto* Agent =
        World->SpawnActorDeferred<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform(Location));
    // The root has to be in place before the spawn finishes, because in a world that has begun
    // play the behaviour starts during it.
    Agent->OriginalGameRoot = Install.Folder.Path();
    Agent->FinishSpawning(FTransform(Location));
    return Agent;
}

// Steps until the phase changes; the number of steps taken, -1 past the limit.
int32 StepsInPhase(AVertigyroGroundAgent& Agent, float DeltaSeconds, int32 Limit = 1000)
{
    // The phase is taken on entry, so the count covers only what is left of it. The step that
    // causes the change is included, and a phase that never ends gives -1.
    const EVertigyroKnockdownPhase Phase = Agent.KnockdownPhase;
    for (int32 Step = 1; Step <= Limit; ++Step)
    {
        Agent.StepKnockdown(DeltaSeconds);
        if (Agent.KnockdownPhase != Phase)
        {
            return Step;
        }
    }
    return -1;
}
} // namespace

TEST(VertigyroGroundAgentKnockdown, TheLaunchFollowsTheStrikeInProportionAndAZeroLaunchIsRefused)
{
    const FBehaviorProgramInstall Install(MakeStatePrograms());
    FTestWorld World;
    AActor* const Car = World->SpawnActor<AActor>();
    const FVector Strike(1000.0, 0.0, 0.0);
    struct FCase
    {
        const char* Name;
        FVector PersonLocation;
        bool bHelicopter;
        FVector Launch;
    };
    // The launch keeps the strike's direction and adds a sideways part away from the car, which
    // sits at the origin: a person at +Y is thrown to +Y. The helicopter's throw differs only in
    // its lift, 378 against 945.
    const FCase Cases[] = {
        {"car, person on the left", {0.0, 100.0, 0.0}, false, {1680.0, 385.0, 945.0}},
        {"car, person on the right", {0.0, -100.0, 0.0}, false, {1680.0, -385.0, 945.0}},
        {"helicopter, person on the left", {0.0, 100.0, 0.0}, true, {1680.0, 385.0, 378.0}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        AVertigyroGroundAgent* const Person = SpawnWalker(World, Install, Case.PersonLocation);
        Person->DesiredClip = "1Wal";
        ASSERT_TRUE(Person->IsFreeAmbientPedestrian());
        // Reading three draws and then seeding again with the same number lets the strike consume
        // the same three, so nothing that draws may come between the seeding and the strike.
        FMath::RandInit(1234);
        const int32 R1 = FMath::Rand();
        const int32 R2 = FMath::Rand();
        const int32 R3 = FMath::Rand();
        FMath::RandInit(1234);
        ASSERT_TRUE(Case.bHelicopter ? Person->KnockedDownByHelicopter(Car, Strike)
                                     : Person->KnockedDownByCar(Car, Strike));
        EXPECT_NEAR(Person->KnockdownVelocity.X, Case.Launch.X, 1e-3);
        EXPECT_NEAR(Person->KnockdownVelocity.Y, Case.Launch.Y, 1e-3);
        EXPECT_NEAR(Person->KnockdownVelocity.Z, Case.Launch.Z, 1e-3);
        EXPECT_EQ(Person->KnockdownPhase, EVertigyroKnockdownPhase::Airborne);
        EXPECT_EQ(Person->DesiredClip, "Whoa");
        EXPECT_EQ(Person->SavedClip, "1Wal");
        EXPECT_FALSE(Person->bBehaviorRunning);
        EXPECT_TRUE(Person->bBehaviorWasRunning);
        EXPECT_EQ(Person->ReactionSource.Get(), Car);

        // Left of the launch, jittered by the first two draws, the spin's sign by the third.
        const FVector Across = FVector(-Case.Launch.Y, Case.Launch.X, 0.0).GetSafeNormal();
        // A draw of 0 shifts the axis by -0.3 and one of 32767 by about +0.3. The second draw goes
        // to X and the first to Y; swapping them would break the match.
        const FVector Axis =
            FVector(Across.X + (R2 * 1.8311106e-5 - 0.3), Across.Y + (R1 * 1.8311106e-5 - 0.3), 0.0).GetSafeNormal();
        EXPECT_NEAR(Person->TumbleAxis.X, Axis.X, 1e-5);
        EXPECT_NEAR(Person->TumbleAxis.Y, Axis.Y, 1e-5);
        EXPECT_EQ(Person->TumbleAxis.Z, 0.0);
        // The spin is proportional to the launch speed: a launch of about 1966 cm/s gives a rate
        // near 2260.
        EXPECT_NEAR(Person->TumbleRate, Case.Launch.Size() * 1.15 * (R3 < 16384 ? -1.0 : 1.0), 1e-2);

        EXPECT_FALSE(Person->IsFreeAmbientPedestrian());
        EXPECT_FALSE(Person->KnockedDownByCar(Car, Strike)) << "no second knockdown";
    }

    AVertigyroGroundAgent* const Person = SpawnWalker(World, Install, FVector(0.0, 100.0, 0.0));
    // The launch is built from the horizontal part of the strike, so a purely vertical blow is
    // refused however fast it is.
    EXPECT_FALSE(Person->KnockedDownByCar(Car, FVector(0.0, 0.0, -2000.0))) << "no horizontal strike";
    {
        // A scale of 0 shrinks the launch to nothing, and both kinds of strike must then refuse
        // without touching the phase or the behaviour.
        const FScopedKnockdownVariable Scale("Vertigyro.Knockdown.LaunchScale", 0.0f);
        EXPECT_FALSE(Person->KnockedDownByCar(Car, Strike));
        EXPECT_FALSE(Person->KnockedDownByHelicopter(Car, Strike));
    }
    EXPECT_EQ(Person->KnockdownPhase, EVertigyroKnockdownPhase::None);
    EXPECT_TRUE(Person->bBehaviorRunning);
    EXPECT_EQ(AVertigyroGroundAgent::GetHelicopterKnockdownMinSpeed(), 0.0f);
}

TEST(VertigyroGroundAgentKnockdown, TheHelicopterLeavesAloneWhoeverReachesForItIsHeldOrIsPosted)
{
    const FBehaviorProgramInstall Install(MakeStatePrograms());
    FTestWorld World;
    AActor* const Helicopter = World->SpawnActor<AActor>();
    // Each case changes one thing on an otherwise free walker, so a refusal can be traced to that
    // condition alone. A post of radius 0 still counts as a post.
    const std::pair<const char*, std::function<void(AVertigyroGroundAgent&)>> Cases[] = {
        {"reaching for the rope",
         [Helicopter](AVertigyroGroundAgent& Person)
         {
             Person.Person.SelectedActor = Helicopter;
             Person.Person.bHasSelection = true;
             Person.Person.bSelectionIsRopeEnd = true;
         }},
        {"held", [](AVertigyroGroundAgent& Person) { Person.HoldSeconds = 2.0f; }},
        {"an event's person", [](AVertigyroGroundAgent& Person) { Person.bSpawnedForEvent = true; }},
        {"posted", [](AVertigyroGroundAgent& Person) { Person.SetHospitalPost(FVector::ZeroVector, 0.0f); }},
        {"on an active post", [](AVertigyroGroundAgent& Person) { Person.bPostActive = true; }},
    };
    for (const auto& [Name, Arrange] : Cases)
    {
        AVertigyroGroundAgent* const Person = SpawnWalker(World, Install, FVector(0.0, 100.0, 0.0));
        Arrange(*Person);
        EXPECT_FALSE(Person->KnockedDownByHelicopter(Helicopter, FVector(1000.0, 0.0, 0.0))) << Name;
        EXPECT_EQ(Person->KnockdownPhase, EVertigyroKnockdownPhase::None) << Name;
    }
    AVertigyroGroundAgent* const Hidden = SpawnWalker(World, Install);
    Hidden->SetActorHiddenInGame(true);
    EXPECT_FALSE(Hidden->KnockedDownByCar(Helicopter, FVector(1000.0, 0.0, 0.0))) << "a hidden person is not free";
}

TEST(VertigyroGroundAgentKnockdown, BouncesAndTheSettleOntoBackOrFront)
{
    // The normal has length 3 and must be normalised first. The speed into the surface returns as
    // 200 x 0.34 = 68, and the sliding part keeps 100 x (1 - 0.42) = 58.
    const FVector Bounced =
        AVertigyroGroundAgent::BounceVelocity(FVector(100.0, 0.0, -200.0), FVector(0.0, 0.0, 3.0), 0.34f, 0.42f);
    EXPECT_NEAR(Bounced.X, 58.0, 1e-4);
    EXPECT_NEAR(Bounced.Z, 68.0, 1e-4);
    // A restitution of 2 would add energy at each bounce; capped at 0.95 it returns 190 of 200.
    EXPECT_NEAR(AVertigyroGroundAgent::BounceVelocity(FVector(0.0, 0.0, -200.0), FVector(0.0, 0.0, 1.0), 2.0f, 0.0f).Z,
                190.0, 1e-4)
        << "restitution at most 0.95";
    EXPECT_EQ(AVertigyroGroundAgent::BounceVelocity(FVector(0.0, 0.0, 50.0), FVector(0.0, 0.0, 1.0), 0.34f, 0.42f),
              FVector(0.0, 0.0, 50.0))
        << "leaving the surface";
    // A zero normal gives no direction to bounce in, so the velocity comes back unchanged.
    EXPECT_EQ(AVertigyroGroundAgent::BounceVelocity(FVector(0.0, 0.0, -50.0), FVector::ZeroVector, 0.34f, 0.42f),
              FVector(0.0, 0.0, -50.0));

    FTestWorld World;
    auto* Person = World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
    // The body settles at the nearest angle a quarter turn from upright: 250 is 20 short of 270,
    // and -100 is 10 past -90. At 0 both sides are equally near and +90 wins.
    const std::pair<float, float> Cases[] = {{250.0f, 270.0f}, {100.0f, 90.0f}, {-100.0f, -90.0f}, {0.0f, 90.0f}};
    for (const auto& [Tumble, Settle] : Cases)
    {
        Person->TumbleAngle = Tumble;
        Person->EnterKnockdownPhase(EVertigyroKnockdownPhase::Settle);
        EXPECT_EQ(Person->SettleAngle, Settle) << Tumble;
    }
}

TEST(VertigyroGroundAgentKnockdown, TenSecondsAtMostInTheAirThenOneSettlingAndThreeLying)
{
    const FBehaviorProgramInstall Install(MakeStatePrograms());
    FTestWorld World;
    AVertigyroGroundAgent* const Person = SpawnWalker(World, Install, FVector(0.0, 100.0, 0.0));
    // With ground snapping off the fall is never stopped, so only the time limit can end it.
    Person->bSnapToGround = false;
    ASSERT_TRUE(Person->KnockedDownByCar(nullptr, FVector(1000.0, 0.0, 0.0)));
    // Nothing to land on: the flight lasts its longest.
    EXPECT_EQ(StepsInPhase(*Person, 0.25f), 40);
    EXPECT_EQ(Person->KnockdownPhase, EVertigyroKnockdownPhase::Settle);
    EXPECT_FALSE(Person->bLandedInWater);
    Person->StepKnockdown(0.25f);
    EXPECT_NEAR(Person->VisualOffset.Z, -(Person->GetCapsuleHalfHeight() - Person->GetCapsuleRadius()), 1e-4)
        << "sunk onto its side once the blend is done";
    // With the step taken just above, settling lasts four steps, or one second.
    EXPECT_EQ(StepsInPhase(*Person, 0.25f), 3);
    EXPECT_EQ(Person->KnockdownPhase, EVertigyroKnockdownPhase::Prone);
    EXPECT_EQ(Person->DesiredClip, "Inju");
    EXPECT_TRUE(Person->VisualRoot->GetRelativeRotation().IsNearlyZero(1e-6));
    // Twelve steps of 0.25 s are the three seconds of lying.
    EXPECT_EQ(StepsInPhase(*Person, 0.25f), 12);
    EXPECT_EQ(Person->KnockdownPhase, EVertigyroKnockdownPhase::None);
    EXPECT_TRUE(Person->DesiredClip.empty()) << "the clip before the strike is back";
    EXPECT_TRUE(Person->bBehaviorRunning) << "the behaviour goes on";
    EXPECT_TRUE(Person->IsFreeAmbientPedestrian());
    // With no knockdown running, a step does nothing and answers false.
    EXPECT_FALSE(Person->StepKnockdown(0.25f));

    ASSERT_TRUE(Person->KnockedDownByCar(nullptr, FVector(1000.0, 0.0, 0.0)));
    Person->Carrier = World->SpawnActor<AActor>();
    Person->bCarried = true;
    // Tick notices the carrying and drops the knockdown at once. The clip stays as the strike left
    // it, unlike at the normal end above.
    Person->Tick(0.1f);
    EXPECT_EQ(Person->KnockdownPhase, EVertigyroKnockdownPhase::None) << "carrying ends it";
    EXPECT_EQ(Person->DesiredClip, "Whoa") << "without restoring the clip";
}

TEST(VertigyroGroundAgentKnockdown, ABodyInTheSeaWadesToTheNearestFreeTileAndRecoversAshoreOrAfterTwentyFive)
{
    FTemporaryFolder Folder;
    const std::string Root = Folder.File("Install");
    FTestWorld World(false);
    AUrbanexCityActor* const City = SpawnRebuiltCityActor(*World.World, WriteFixtureCity(Root, {false, false}), Root);
    ASSERT_EQ(City->LastLoadError, "");
    AVertigyroTrafficSystemActor* const Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    Traffic->SourceCityActor = City;
    ASSERT_TRUE(Traffic->RebuildSpawnData()) << Traffic->LastLoadError;
    const FBehaviorProgramInstall Install(MakeStatePrograms());
    FVector Sea;
    ASSERT_TRUE(Traffic->TileToWorld(64, 124, Sea));
    float SeaHeight = 0.0f;
    uint8 SeaClass = 0;
    ASSERT_TRUE(City->SampleGroundAtLocation(Sea, SeaHeight, SeaClass));
    // Ground classes below 10 are water, so this makes sure that the chosen tile really is sea
    // before the test relies on it.
    ASSERT_LT(SeaClass, 10);

    for (const bool bReachesShore : {true, false})
    {
        AVertigyroGroundAgent* const Swimmer = SpawnWalker(World, Install);
        Swimmer->SetOwner(Traffic);
        // Starting 200 cm above the surface gives the body a short real fall to end in the water.
        Swimmer->SetActorLocation(FVector(Sea.X, Sea.Y, SeaHeight + 200.0));
        Swimmer->SpawnBehavior(); // the world has not begun play
        ASSERT_TRUE(Swimmer->KnockedDownByCar(nullptr, FVector(300.0, 0.0, 0.0)));
        const int32 FlightSteps = StepsInPhase(*Swimmer, 1.0f / 30.0f);
        ASSERT_GT(FlightSteps, 0);
        // 300 steps of 1/30 s are the 10 second limit, so fewer means that the water stopped the
        // fall.
        EXPECT_LT(FlightSteps, 300) << "it came down, not out of time";
        ASSERT_EQ(Swimmer->KnockdownPhase, EVertigyroKnockdownPhase::Settle);
        EXPECT_TRUE(Swimmer->bLandedInWater);
        ASSERT_TRUE(Swimmer->IsStandingInWater());

        EXPECT_EQ(StepsInPhase(*Swimmer, 0.25f), 4);
        ASSERT_EQ(Swimmer->KnockdownPhase, EVertigyroKnockdownPhase::WadeToShore);
        ASSERT_TRUE(Swimmer->bHasMoveTarget);
        int32 X = -1;
        int32 Y = -1;
        ASSERT_TRUE(Traffic->WorldToTile(Swimmer->MoveTarget, X, Y));
        // The target must be dry and free of buildings, or the body would be led into more water
        // or into a wall.
        EXPECT_FALSE(Traffic->IsWaterTile(X, Y));
        EXPECT_EQ(Traffic->GetTileBuildingCode(X, Y), 0);
        // This phase only watches for dry land and the time limit; the walking is left to the
        // agent's move target. The step also counts towards the time in the water.
        EXPECT_FALSE(Swimmer->StepKnockdown(0.25f)) << "the movement carries it ashore";
        if (bReachesShore)
        {
            Swimmer->SetActorLocation(Swimmer->MoveTarget + FVector(200.0, 0.0, 0.0));
            ASSERT_FALSE(Swimmer->IsStandingInWater());
            Swimmer->StepKnockdown(0.25f);
            EXPECT_EQ(Swimmer->KnockdownPhase, EVertigyroKnockdownPhase::None) << "out of the water";
        }
        else
        {
            // The step above and these 99 make 100 steps of 0.25 s, which are the 25 seconds.
            EXPECT_EQ(StepsInPhase(*Swimmer, 0.25f), 99) << "25 s in the water at most";
        }
        // Both endings must drop the wading target, or the resumed behaviour would still be pulled
        // towards it.
        EXPECT_FALSE(Swimmer->bHasMoveTarget);
        EXPECT_TRUE(Swimmer->bBehaviorRunning);
    }
}
