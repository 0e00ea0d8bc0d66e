/*
 * Checks where helicopters are placed and who flies them: teleport, reset, respawn after a crash,
 * purchase at a hangar, and leaving and entering a craft. The pads come from a traffic actor, so
 * without it or its tile heights there is nowhere to place a craft. Respawn and purchase choose
 * differently: respawn takes the first free slot by number, corners included, while purchase goes
 * by distance from the hangar's front, skips corners and compares airframe boxes. Purchases use a
 * helicopter class that reads a synthetic install written during set-up.
 */
#include "City/Hangar/VertigyroHangar.h"
#include "City/Model/Tiles/HangarSite.h"
#include "Flight/Helipads/VertigyroHelipadSpawn.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/PlayerController.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Traffic/HelipadTraffic.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// A bought helicopter that finds the test's synthetic install, so its type switch can succeed.
class AVertigyroInstalledHelicopter : public AVertigyroHelicopterPawn
{
    DECLARE_CLASS(AVertigyroInstalledHelicopter, AVertigyroHelicopterPawn)

public:
    AVertigyroInstalledHelicopter() { OriginalGameRoot = InstallRoot; }
    // Static because the spawn code receives only the class and creates the object itself, so the
    // constructor has no other way to learn the folder. It must be set before the first purchase.
    static inline std::string InstallRoot;
};
IMPLEMENT_CLASS(AVertigyroInstalledHelicopter);

namespace
{
// The largest craft: its rotor, 500 cm across, reaches over the neighbouring pads 400 cm away.
constexpr int32 LargeType = 4;
// Small enough for every pad to hold one.
constexpr int32 SmallType = 0;

class VertigyroHelipadsTest : public testing::Test
{
protected:
    // Declared before Traffic, whose initialiser already uses it: members are initialised in the
    // order of their declaration.
    FTestWorld World;
    AVertigyroTrafficSystemActor* Traffic = SpawnHelipadTraffic(World.World);
    FTemporaryFolder Install;

    void SetUp() override
    {
        // A body 250 cm long: wide enough to reach over a neighbouring pad from half a spacing away.
        FHelicopterInstallWriter()
            .AddType({.TypeIndex = LargeType, .BodyHalfSizeRaw = 20 * FQuorlMeshFileWriter::RawOne})
            .AddType({.TypeIndex = SmallType})
            .Write(Install);
        AVertigyroInstalledHelicopter::InstallRoot = Install.Path();
    }
    // Returns null when the purchase fails, with the reason in Error.
    AVertigyroHelicopterPawn* Buy(AVertigyroHangar* Hangar, std::string& Error, int32 Type = LargeType)
    {
        return SpawnHelicopterAtHangarPad(Hangar, AVertigyroInstalledHelicopter::StaticClass(), Type, Error);
    }

    AVertigyroHelicopterPawn* SpawnHelicopter(const char* Name, const FVector& Location = FVector::ZeroVector)
    {
        FActorSpawnParameters Parameters;
        Parameters.Name = Name;
        return World->SpawnActor<AVertigyroHelicopterPawn>(Location, FRotator::ZeroRotator, Parameters);
    }
    FVector Pad(int32 Slot) const
    {
        FVector Location;
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and so
        // cannot be used in a function that returns one.
        EXPECT_TRUE(Traffic->GetHelipadLocation(Slot, Location)) << Slot;
        return Location;
    }
    static double Horizontal(const FVector& A, const FVector& B) { return std::hypot(A.X - B.X, A.Y - B.Y); }
    // The slot a craft stands on, -1 for none.
    int32 SlotUnder(const AActor& Actor) const
    {
        for (int32 Slot = 0; Slot < HelipadSlotCount; ++Slot)
        {
            if (Horizontal(Actor.GetActorLocation(), Pad(Slot)) < 1.0)
            {
                return Slot;
            }
        }
        return -1;
    }
};
} // namespace

TEST_F(VertigyroHelipadsTest, TeleportLandsTheCraftOnThePointLevelAndStill)
{
    AVertigyroHelicopterPawn* Craft = SpawnHelicopter("Craft");
    Craft->SetActorRotation(FRotator(10.0, 30.0, -5.0));
    Craft->FlightVelocityCmPerSec = FVector(100.0, 0.0, 0.0);
    Craft->ModelPitchDeg = 4.0f;
    Craft->TeleportTo(FVector(500.0, -200.0, 30.0), 90.0f);

    const double HalfHeight = Craft->CollisionComponent->GetScaledCapsuleHalfHeight();
    // The actor's location is the capsule's centre, so it rests at the point's height plus half
    // the capsule plus a gap that scales with the unit. At 6.25 cm a unit the gap would be just
    // under 7.5 cm.
    EXPECT_NEAR(Craft->GetActorLocation().Z, 30.0 + Craft->OriginalUnitToCm * 1.199997 + HalfHeight, 1e-3);
    EXPECT_NEAR(Craft->GetActorRotation().Yaw, 90.0, 1e-4);
    EXPECT_NEAR(Craft->GetActorRotation().Pitch, 0.0, 1e-4);
    EXPECT_TRUE(Craft->bIsLanded);
    EXPECT_EQ(Craft->FlightVelocityCmPerSec, FVector::ZeroVector);
    EXPECT_EQ(Craft->ModelPitchDeg, 0.0f);
}

TEST_F(VertigyroHelipadsTest, ResetRefuelsRepairsAndStowsInPlaceKeepingTheHeading)
{
    AVertigyroHelicopterPawn* Craft = SpawnHelicopter("Craft", FVector(100.0, 200.0, 300.0));
    Craft->SetActorRotation(FRotator(12.0, 45.0, 8.0));
    Craft->CurrentFuelGallons = 1.0f;
    Craft->CurrentDamage = 40.0f;
    // Each field below is moved away from its reset value first, so that a field the reset forgets
    // shows up as a failure.
    Craft->WinchState.Step = 5;
    Craft->WinchState.HookKind = 1;
    Craft->RopeStep = 5;
    Craft->bRopeDeployed = true;
    Craft->bEngineRunning = true;
    Craft->bDPadUpHeld = true;
    Craft->SelectedPassengerIndex = 2;
    Craft->ToolCooldownSeconds = 3.0f;
    Craft->bIsLanded = true;
    Craft->ResetAircraft();

    EXPECT_EQ(Craft->CurrentFuelGallons, Craft->HelicopterTuning.FuelGallons);
    EXPECT_EQ(Craft->CurrentDamage, 0.0f);
    // Step 17 is the stowed position. RopeStep repeats the winch's step and has to be reset along
    // with it.
    EXPECT_EQ(Craft->WinchState.Step, 17);
    EXPECT_EQ(Craft->WinchState.HookKind, 0);
    EXPECT_EQ(Craft->RopeStep, 17);
    EXPECT_FALSE(Craft->bRopeDeployed);
    EXPECT_FALSE(Craft->bEngineRunning);
    EXPECT_FALSE(Craft->bDPadUpHeld);
    EXPECT_EQ(Craft->SelectedPassengerIndex, -1);
    EXPECT_EQ(Craft->ToolCooldownSeconds, 0.0f);
    // The reset itself clears the landed flag; no step runs here that could settle the craft and
    // set it again.
    EXPECT_FALSE(Craft->bIsLanded);
    EXPECT_EQ(Craft->GetActorLocation(), FVector(100.0, 200.0, 300.0));
    EXPECT_NEAR(Craft->GetActorRotation().Yaw, 45.0, 1e-4);
    EXPECT_NEAR(Craft->GetActorRotation().Pitch, 0.0, 1e-4);
    EXPECT_NEAR(Craft->GetActorRotation().Roll, 0.0, 1e-4);
}

TEST_F(VertigyroHelipadsTest, CrashRespawnTakesTheFirstFreeSlotOfAllTwelveCornersIncluded)
{
    AVertigyroHelicopterPawn* Crashed = SpawnHelicopter("Crashed", FVector(0.0, 0.0, 5000.0));
    // A fall already in progress. The respawn has to clear it, or the old time would count towards
    // the next fall.
    Crashed->CrashFallSeconds = 4.0f;
    ASSERT_TRUE(Crashed->CrashRespawn());
    EXPECT_EQ(SlotUnder(*Crashed), 0);
    EXPECT_EQ(Crashed->CrashFallSeconds, 0.0f);

    // Slots 0 and 1 blocked within the 200 cm clearance: the corner slot 2 is next.
    SpawnHelicopter("OnZero", Pad(0) + FVector(150.0, 0.0, 0.0));
    SpawnHelicopter("OnOne", Pad(1) + FVector(0.0, -199.0, 0.0));
    // Moved off slot 0 again, so that only the two blockers decide which slot is free.
    Crashed->SetActorLocation(FVector(0.0, 0.0, 5000.0));
    ASSERT_TRUE(Crashed->CrashRespawn());
    EXPECT_EQ(SlotUnder(*Crashed), 2);

    // Without tile heights no pad has a location. The respawn must then report failure and leave
    // the craft where it was.
    Traffic->TileHeights.clear();
    Crashed->SetActorLocation(FVector(0.0, 0.0, 5000.0));
    EXPECT_FALSE(Crashed->CrashRespawn());
    EXPECT_EQ(Crashed->GetActorLocation(), FVector(0.0, 0.0, 5000.0));
}

TEST_F(VertigyroHelipadsTest, SpawnFillsTheEdgePadsNearestTheHangarFrontAndNeverACorner)
{
    AVertigyroHangar* Hangar = World->SpawnActor<AVertigyroHangar>();
    // Halfway between pads 0 and 7. Pads are ranked from a point 0.95 of a tile ahead of this, not
    // from the hangar's own location.
    Hangar->SetActorLocation(Pad(0) * 0.5 + Pad(7) * 0.5);
    const FVector Reference = Hangar->GetActorLocation() + Hangar->GetActorForwardVector() * Hangar->TileSizeCm * 0.95;
    // A large craft blocks the pads beside it, so it parks on every other edge pad.
    const struct
    {
        int32 Type;
        // Twelve slots less four corners leave eight for the small type. The large one makes its
        // neighbours unusable and gets four.
        std::size_t Pads;
    } Cases[] = {{SmallType, 8}, {LargeType, 4}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Type);
        std::vector<AVertigyroHelicopterPawn*> Parked;
        std::vector<int32> Slots;
        std::string Error;
        // Buys until a purchase is refused, so the list holds each pad the rules allow, in the
        // order they were chosen. The error checked after the loop shows that it ended for want of
        // a pad and for no other reason.
        while (AVertigyroHelicopterPawn* Bought = Buy(Hangar, Error, Case.Type))
        {
            EXPECT_FALSE(Bought->IsHidden());
            EXPECT_TRUE(Bought->GetActorEnableCollision());
            Parked.push_back(Bought);
            Slots.push_back(SlotUnder(*Bought));
        }
        EXPECT_EQ(Error, "No clear helicopter pad is available near the hangar. Move a parked helicopter first.");
        ASSERT_EQ(Slots.size(), Case.Pads);
        for (std::size_t I = 1; I < Slots.size(); ++I)
        {
            const double Before = Horizontal(Pad(Slots[I - 1]), Reference);
            const double After = Horizontal(Pad(Slots[I]), Reference);
            // Each pad is farther than the one before it or, when two are equally far within 1e-6,
            // has the higher slot number. The tie rule keeps the order definite on a symmetrical
            // layout.
            EXPECT_TRUE(Before < After - 1e-6 || (std::abs(Before - After) <= 1e-6 && Slots[I - 1] < Slots[I])) << I;
        }
        for (const int32 Corner : {2, 3, 8, 9})
        {
            EXPECT_EQ(std::count(Slots.begin(), Slots.end(), Corner), 0) << Corner;
        }
        // No two parked craft, rotors included, come within 10 cm of each other.
        for (std::size_t I = 0; I < Parked.size(); ++I)
        {
            for (std::size_t J = I + 1; J < Parked.size(); ++J)
            {
                const FBox A = Parked[I]->GetAirframeWorldBounds();
                const FBox B = Parked[J]->GetAirframeWorldBounds();
                // Two boxes are apart if a gap of more than 10 cm separates them along X or along
                // Y; one axis is enough.
                const bool bApartInX = A.Max.X + 10.0 < B.Min.X || B.Max.X + 10.0 < A.Min.X;
                const bool bApartInY = A.Max.Y + 10.0 < B.Min.Y || B.Max.Y + 10.0 < A.Min.Y;
                EXPECT_TRUE(bApartInX || bApartInY) << Slots[I] << " and " << Slots[J];
            }
        }
        for (AVertigyroHelicopterPawn* Craft : Parked)
        {
            World->DestroyActor(Craft);
        }
        // Lets the destroyed craft leave the world before the next type needs their pads.
        World.Tick(1);
    }
}

TEST_F(VertigyroHelipadsTest, SpawnSkipsPadsHeldByACraftOrItsBoxAndReportsEachFailure)
{
    AVertigyroHangar* Hangar = World->SpawnActor<AVertigyroHangar>();
    Hangar->SetActorLocation(Pad(0) * 0.5 + Pad(7) * 0.5);
    std::string Error;
    AVertigyroHelicopterPawn* First = Buy(Hangar, Error);
    ASSERT_NE(First, nullptr) << Error;
    const int32 FirstSlot = SlotUnder(*First);
    AVertigyroHelicopterPawn* Second = Buy(Hangar, Error);
    ASSERT_NE(Second, nullptr) << Error;
    const int32 SecondSlot = SlotUnder(*Second);
    World->DestroyActor(Second);

    // Off the pad's centre by more than half the pad spacing, but its body still reaches over it.
    FBox Box;
    ASSERT_TRUE(First->GetAirframeBounds(Box));
    // With pads 400 cm apart this is 201 cm, so a test of the nearest pad centre would assign the
    // blocker elsewhere and call this pad free.
    const double Offset = Horizontal(Pad(0), Pad(1)) * 0.5 + 1.0;
    // Guards the premise: if the mesh shrank below this offset, the boxes would no longer meet and
    // the expectations below would prove nothing.
    ASSERT_LT(Offset, Box.Max.X - Box.Min.X + 10.0);
    // Takes the pad the second craft has just given up, which would otherwise be the next one
    // chosen.
    SpawnHelicopter("Blocker")->TeleportTo(Pad(SecondSlot) + FVector(Offset, 0.0, 0.0), 0.0f);
    AVertigyroHelicopterPawn* Third = Buy(Hangar, Error);
    ASSERT_NE(Third, nullptr) << Error;
    EXPECT_NE(SlotUnder(*Third), SecondSlot);
    EXPECT_NE(SlotUnder(*Third), FirstSlot) << "the first craft still holds its pad";

    EXPECT_EQ(Buy(nullptr, Error), nullptr);
    EXPECT_EQ(Error, "The airport pads are unavailable.");
    const std::size_t ActorsBefore = World->GetNumActors();
    EXPECT_EQ(Buy(Hangar, Error, 100000), nullptr);
    EXPECT_FALSE(Error.empty());
    World.Tick(1);
    // A type that cannot be loaded must leave no half-made craft behind, so the number of actors
    // has to be what it was before the attempt.
    EXPECT_EQ(static_cast<std::size_t>(World->GetNumActors()), ActorsBefore);
    // With the traffic actor gone no pad can be looked up, which gives the same message as having
    // no hangar.
    World->DestroyActor(Traffic);
    World.Tick(1);
    EXPECT_EQ(Buy(Hangar, Error), nullptr);
    EXPECT_EQ(Error, "The airport pads are unavailable.");
}

TEST_F(VertigyroHelipadsTest, ExitNeedsTheCraftDownWithinTheToleranceAndTheEnterLeavesNoPilotBehind)
{
    AVertigyroHelicopterPawn* Craft = SpawnHelicopter("Craft");
    Craft->TeleportTo(FVector(0.0, 0.0, 0.0), 0.0f);
    Craft->ExitPawnClass = AVertigyroOnFootPawn::StaticClass();
    APlayerController* Player = World->SpawnActor<APlayerController>();
    Player->Possess(Craft);

    const struct
    {
        bool bLanded;
        float Clearance;
        bool bLeaves;
    } Cases[] = {{true, 46.5f, false}, {false, 0.0f, false}, {true, 46.0f, true}};
    for (const auto& Case : Cases)
    {
        Craft->bIsLanded = Case.bLanded;
        Craft->GroundClearanceCm = Case.Clearance;
        Craft->ExitHelicopter();
        EXPECT_EQ(Player->GetPawn() != Craft, Case.bLeaves) << Case.Clearance;
    }
    AVertigyroOnFootPawn* Pilot = Cast<AVertigyroOnFootPawn>(Player->GetPawn());
    ASSERT_NE(Pilot, nullptr);
    // The owner link is how the craft is found again once the player is on foot.
    EXPECT_EQ(Pilot->GetOwner(), Craft);
    // At yaw 0 the right side is +Y, so the pilot steps out to the right of the craft.
    EXPECT_GT(Pilot->GetActorLocation().Y, Craft->GetActorLocation().Y);

    // The pilot on foot still counts the craft it left as the player's, whatever sorts first.
    SpawnHelicopter("AAA first by name");
    EXPECT_EQ(FindPlayerHelicopter(Player), Craft);

    Craft->EnterHelicopter(Player, false);
    EXPECT_EQ(Player->GetPawn(), Craft);
    EXPECT_EQ(Player->GetViewTarget(), Craft);
    EXPECT_TRUE(Pilot->IsHidden());
    EXPECT_FALSE(Pilot->GetActorEnableCollision());
    EXPECT_FALSE(Pilot->IsActorTickEnabled());
    // The pilot is hidden at once but lives 0.1 s longer than the camera blend, so the actor the
    // view is leaving still exists while the blend runs.
    EXPECT_NEAR(Pilot->GetLifeSpan(), Craft->CameraPossessionBlendSeconds + 0.1f, 1e-4);
}

TEST(VertigyroHelicopterOrder, SortsByNameIgnoringAsciiCase)
{
    FTestWorld World;
    std::vector<AVertigyroHelicopterPawn*> Helicopters;
    // The underscore is 95 in ASCII, between 'Z' at 90 and 'a' at 97, so its place shows which way
    // letters are folded: folding to upper case would put it last. Alpha and ALPHA2 differ only in
    // length once folded, and the shorter comes first.
    for (const char* Name : {"bravo", "Alpha", "charlie", "ALPHA2", "_under"})
    {
        FActorSpawnParameters Parameters;
        Parameters.Name = Name;
        Helicopters.push_back(World->SpawnActor<AVertigyroHelicopterPawn>(Parameters));
    }
    SortHelicoptersByName(Helicopters);
    std::vector<std::string> Names;
    for (const AVertigyroHelicopterPawn* Helicopter : Helicopters)
    {
        Names.push_back(Helicopter->GetName());
    }
    // Letters fold to lower case, so '_' sorts before every letter.
    EXPECT_EQ(Names, (std::vector<std::string>{"_under", "Alpha", "ALPHA2", "bravo", "charlie"}));
}
