/*
 * Drives a pawn through a small built world and checks how its flight state and its actor affect
 * each other: engine start, contacts, crashes, ground samples, rotor wash and settings. Tests
 * either set inputs and run whole sub-steps, or place the actor and the state apart and apply the
 * state once. A pawn moved by hand has to be seeded again before stepping, so that its state takes
 * up the new position. The watched pawn records effects and respawn requests, which the assertions
 * then count.
 */
#include "Flight/Coupling/FlightWorldCoordinates.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Math/MathUtility.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Scopes/ScopedUserSettingsFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace HelicopterFlightWorld;

namespace
{
constexpr float SubStep = 1.0f / 60.0f;

// Records the effects and respawns the coupling asks for instead of drawing them.
class AWatchedFlightPawn : public AVertigyroHelicopterPawn
{
    DECLARE_CLASS(AWatchedFlightPawn, AVertigyroHelicopterPawn)
    void ShowCrashPointEffect(const FVector& Location, FIntPoint Tile) override
    {
        (void)Location;
        PointEffectTiles.push_back(Tile);
    }
    void ShowImpactSpark(const FVector& Location) override { Sparks.push_back(Location); }
    void ShowRotorWashPuff(const FVector& Location) override { Puffs.push_back(Location); }
    // Reports that no respawn took place and leaves the craft where it is, so a test can count the
    // requests and see what the coupling does with a refusal.
    bool CrashRespawn() override
    {
        ++Respawns;
        return false;
    }
    std::vector<FIntPoint> PointEffectTiles;
    std::vector<FVector> Sparks;
    std::vector<FVector> Puffs;
    int32 Respawns = 0;
};
IMPLEMENT_CLASS(AWatchedFlightPawn);

class VertigyroHelicopterCouplingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        City = BuildFlightWorld(World);
        Pawn = SpawnFlightPawn<AWatchedFlightPawn>(World, FVector(0.0, 0.0, 0.0));
    }

    // Sets the axis and both key flags together, so that they cannot contradict each other. The
    // input stays held over later steps until this is called again; 0 releases it.
    void HoldCollective(int32 Direction)
    {
        Pawn->CollectiveAxisInput = static_cast<float>(Direction);
        Pawn->bCollectiveUpKeyHeld = Direction > 0;
        Pawn->bCollectiveDownKeyHeld = Direction < 0;
    }

    // Steps until Done holds, at most MaxSteps; the steps taken, or -1.
    template <typename FDone> int32 StepUntil(int32 MaxSteps, FDone&& Done)
    {
        for (int32 Step = 1; Step <= MaxSteps; ++Step)
        {
            Pawn->StepFlight(SubStep);
            if (Done())
            {
                return Step;
            }
        }
        return -1;
    }

    // Built anew on each call from the pawn's current unit and capsule, so positions prepared here
    // use the pawn's own scale.
    FFlightWorldFrame Frame() const
    {
        return FFlightWorldFrame(Pawn->OriginalUnitToCm, Pawn->CollisionComponent->GetScaledCapsuleHalfHeight());
    }

    // Puts the actor at From and the state's position at To, as a sub-step would leave them.
    void PrepareMove(const FVector& From, const FVector& To, EVertigyroFlightMode Mode)
    {
        Pawn->SetActorLocation(From);
        const FFlightStatePosition Target = WorldToFlightState(Frame(), To, 0.0);
        Pawn->FlightState.X = Target.X;
        Pawn->FlightState.Y = Target.Y;
        Pawn->FlightState.Altitude = Target.Altitude;
        Pawn->FlightState.Heading = 0;
        Pawn->FlightState.Mode = Mode;
        Pawn->FlightState.ControlLockout = 0;
    }

    FTestWorld World;
    AUrbanexCityActor* City = nullptr;
    AWatchedFlightPawn* Pawn = nullptr;
};
} // namespace

TEST_F(VertigyroHelicopterCouplingTest, EngineStartsAfterTheHoldAndLiftsOffThreeSecondsLater)
{
    HoldCollective(1);
    const int32 StartStep = StepUntil(120, [this] { return Pawn->bEngineRunning; });
    // 0.85 s at 60 steps a second is 51 steps; one step either way is allowed for rounding.
    EXPECT_NEAR(StartStep, 51, 1) << "0.85 s of holding";
    EXPECT_EQ(Pawn->EngineStartHoldAlpha, 0.0f);
    EXPECT_EQ(Pawn->EngineStartTimer, 0.0f);
    const int32 LiftOffStep = StepUntil(600, [this] { return !Pawn->bIsLanded; });
    ASSERT_GT(LiftOffStep, 0);
    // Counted from the engine start, because StepUntil begins again at 1. The tolerance admits
    // about 168 to 192 steps.
    EXPECT_NEAR(LiftOffStep * SubStep, 3.0f, 0.2f);
    StepUntil(30, [] { return false; });
    EXPECT_GT(Pawn->GetActorLocation().Z, Pawn->CollisionComponent->GetScaledCapsuleHalfHeight());
}

TEST_F(VertigyroHelicopterCouplingTest, ReleasingOnTheGroundStopsAndDownResetsTheHold)
{
    HoldCollective(1);
    StepUntil(30, [] { return false; });
    // 30 steps are 0.5 s, and 0.5 / 0.85 is about 0.59 of the hold.
    EXPECT_GT(Pawn->EngineStartHoldAlpha, 0.5f);
    EXPECT_LT(Pawn->EngineStartHoldAlpha, 0.7f);
    HoldCollective(-1);
    Pawn->StepFlight(SubStep);
    EXPECT_EQ(Pawn->EngineStartHoldAlpha, 0.0f);
    EXPECT_EQ(Pawn->EngineStartTimer, 0.0f);

    HoldCollective(1);
    // The full 51 steps are needed again. Had the earlier 30 been kept, the engine would start
    // after about 21.
    EXPECT_NEAR(StepUntil(120, [this] { return Pawn->bEngineRunning; }), 51, 1) << "the hold starts over";
    HoldCollective(0);
    Pawn->StepFlight(SubStep);
    EXPECT_FALSE(Pawn->bEngineRunning) << "landed and released";
}

TEST_F(VertigyroHelicopterCouplingTest, AResetInTheAirHoldsTheCraftInPlaceUntilTheEngineIsStartedAgain)
{
    HoldCollective(1);
    // Seven seconds cover the 0.85 s hold and the three seconds of spin-up, with about three
    // seconds of climb left.
    StepUntil(7 * 60, [] { return false; });
    ASSERT_FALSE(Pawn->bIsLanded);
    Pawn->ResetAircraft();
    const FVector ResetAt = Pawn->GetActorLocation();

    // The reset settles the state where the craft is, engine off: it neither sinks nor answers the stick.
    HoldCollective(0);
    // The stick stays forward for the rest of the test: first to show that it is ignored with the
    // engine off, later to carry the craft along +X once it has lifted off.
    Pawn->PitchAxisInput = 1.0f;
    StepUntil(2 * 60, [] { return false; });
    EXPECT_TRUE(Pawn->bIsLanded);
    EXPECT_FALSE(Pawn->bEngineRunning);
    EXPECT_EQ(Pawn->GetActorLocation(), ResetAt);

    // The start hold and the rotor's spin-up, as on a pad, and then it flies forward.
    HoldCollective(1);
    EXPECT_NEAR(StepUntil(120, [this] { return Pawn->bEngineRunning; }), 51, 1);
    const int32 LiftOffStep = StepUntil(600, [this] { return !Pawn->bIsLanded; });
    EXPECT_NEAR(LiftOffStep * SubStep, 3.0f, 0.2f);
    HoldCollective(0);
    StepUntil(2 * 60, [] { return false; });
    EXPECT_GT(Pawn->GetActorLocation().X, ResetAt.X + 10.0);
}

TEST_F(VertigyroHelicopterCouplingTest, NoStartWithoutFuelOrWhenFullyDamaged)
{
    const auto Empty = [](AVertigyroHelicopterPawn& P) { P.FlightState.Fuel = ToFixed(0.01f); };
    const auto Wrecked = [](AVertigyroHelicopterPawn& P) { P.FlightState.Health = 0; };
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and could not share one initializer list.
    for (void (*Spoil)(AVertigyroHelicopterPawn&) : {+Empty, +Wrecked})
    {
        Pawn->SeedFlightStateFromActor();
        Spoil(*Pawn);
        // The start reads the mirrors the previous sub-step left.
        HoldCollective(0);
        Pawn->StepFlight(SubStep);
        HoldCollective(1);
        // 180 steps are more than three times the 51 that a start needs, so -1 means that the
        // start is refused and not merely late.
        EXPECT_EQ(StepUntil(180, [this] { return Pawn->bEngineRunning; }), -1);
        EXPECT_EQ(Pawn->EngineStartHoldAlpha, 0.0f);
    }
}

TEST_F(VertigyroHelicopterCouplingTest, FlatContactsAreHarmlessSteepOnesDamageOncePerLockout)
{
    const double Half = Pawn->CollisionComponent->GetScaledCapsuleHalfHeight();
    const int32 FullHealth = Pawn->FlightState.Health;

    // Settling onto the flat roof: no damage, no bounce, and the actor goes where the state says.
    const FVector AboveRoof = RoofCentre + FVector(0.0, 0.0, RoofTopZ + Half + 30.0);
    // The start is 30 cm above resting height and the target 50 cm lower, so the move ends 20 cm
    // inside the roof. A flat contact does not stop it: the actor still goes the whole 50 cm.
    PrepareMove(AboveRoof, AboveRoof - FVector(0.0, 0.0, 50.0), EVertigyroFlightMode::Flying);
    Pawn->ApplyFlightStateToActor();
    EXPECT_EQ(Pawn->FlightState.Health, FullHealth);
    EXPECT_EQ(Pawn->FlightState.ControlLockout, 0);
    EXPECT_FALSE(Pawn->bImpactPending);
    EXPECT_NEAR(Pawn->GetActorLocation().Z, AboveRoof.Z - 50.0, 0.01);

    // Into the 45 degree face: damaged and locked out; a second contact inside the lockout is free.
    const FVector BeforeWall = WallCentre + FVector(-1100.0, 0.0, 700.0);
    PrepareMove(BeforeWall, BeforeWall + FVector(600.0, 0.0, 0.0), EVertigyroFlightMode::Flying);
    Pawn->ApplyFlightStateToActor();
    const int32 AfterFirst = Pawn->FlightState.Health;
    EXPECT_LT(AfterFirst, FullHealth);
    EXPECT_GT(Pawn->FlightState.ControlLockout, 0);
    EXPECT_TRUE(Pawn->bImpactPending);
    const int32 Lockout = Pawn->FlightState.ControlLockout;
    // Only the actor is put back. Calling PrepareMove again would clear the lockout, and the
    // second contact would then do damage.
    Pawn->SetActorLocation(BeforeWall);
    Pawn->ApplyFlightStateToActor();
    EXPECT_EQ(Pawn->FlightState.Health, AfterFirst);
    EXPECT_NEAR(FixedToFloat(Lockout), 0.2f, 0.01f);
}

TEST_F(VertigyroHelicopterCouplingTest, CrashingIntoAWallPushesOutSeventeenUnitsAlongItsNormal)
{
    // The roof block's side faces -X: the push lands on the state's Y, which is world X.
    const double Half = Pawn->CollisionComponent->GetScaledCapsuleHalfHeight();
    // The capsule starts 100 cm clear of the block's side, which lies 600 cm from its centre, and
    // the 300 cm move carries it well into the wall.
    const FVector Start = RoofCentre + FVector(-600.0 - Half - 100.0, 0.0, 400.0);
    const FVector Target = Start + FVector(300.0, 0.0, 0.0);
    PrepareMove(Start, Target, EVertigyroFlightMode::Crashing);
    Pawn->ApplyFlightStateToActor();
    EXPECT_TRUE(Pawn->bImpactPending);
    // The push is measured from the target the state asked for, not from the point of contact. Y
    // is unchanged because the normal has no part along it.
    EXPECT_NEAR(Pawn->GetActorLocation().X, Target.X - 17.0 * Pawn->OriginalUnitToCm, 0.01);
    EXPECT_NEAR(Pawn->GetActorLocation().Y, Target.Y, 0.01);
}

TEST_F(VertigyroHelicopterCouplingTest, TheCitySampleKnowsWaterFromAPier)
{
    struct FCase
    {
        const char* Name;
        FVector Location;
        bool bWater;
        bool bLandable;
    };
    // The pier stands on a water tile yet must count as dry and landable, so the tile alone cannot
    // decide. Terrain stays 0 in each case, and only the surface follows the roof.
    const FCase Cases[] = {
        {"land", FVector(0.0, 0.0, 0.0), false, true},
        {"open water", TileCentre(OpenWaterTile), true, false},
        {"pier over water", TileCentre(PierTile), false, true},
        {"roof", RoofCentre + FVector(0.0, 0.0, RoofTopZ), false, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Pawn->SetActorLocation(Case.Location + FVector(0.0, 0.0, 500.0));
        const FVertigyroGroundSample Sample = Pawn->SampleGroundUnderCraft();
        EXPECT_EQ(Sample.bWater, Case.bWater);
        EXPECT_EQ(Sample.bLandable, Case.bLandable);
        EXPECT_EQ(Sample.Terrain, 0) << "the city's ground";
        EXPECT_EQ(Sample.Surface, ToFixed(static_cast<float>(Case.Location.Z) / Pawn->OriginalUnitToCm));
    }
}

TEST_F(VertigyroHelicopterCouplingTest, ACrashOverWaterShowsItsTileAndRespawns)
{
    Pawn->SetActorLocation(TileCentre(OpenWaterTile) + FVector(0.0, 0.0, 400.0));
    Pawn->SeedFlightStateFromActor();
    // Set after seeding, which rewrites the state from the actor.
    Pawn->FlightState.Mode = EVertigyroFlightMode::Crashing;
    ASSERT_GT(StepUntil(600, [this] { return Pawn->Respawns > 0; }), 0);
    ASSERT_FALSE(Pawn->PointEffectTiles.empty());
    EXPECT_EQ(Pawn->PointEffectTiles.back(), OpenWaterTile);
    EXPECT_EQ(Pawn->Respawns, 1);
    // CrashRespawn returned false here, so the landed mode and the full health come from the
    // coupling itself, without a pad to move to.
    EXPECT_TRUE(Pawn->FlightState.IsLanded());
    EXPECT_EQ(Pawn->FlightState.Health, Pawn->FlightState.Params.MaxDamage);
}

TEST_F(VertigyroHelicopterCouplingTest, TheStepThatStartsACrashEmptiesEverySeatAndAHurtOneDoesNot)
{
    // High enough that the ground plays no part in these steps; health alone decides whether a
    // crash begins.
    Pawn->SetActorLocation(FVector(0.0, 0.0, 20000.0));
    Pawn->SeedFlightStateFromActor();
    // Fills the slots, the state's passenger count and the selection together. A crash has to
    // clear all three, or the count and the selected index would refer to seats that are gone.
    const auto Board = [this]
    {
        Pawn->MissionPassengerSlots.clear();
        for (int32 Seat = 0; Seat < 2; ++Seat)
        {
            FVertigyroMissionPassengerSlot Slot;
            Slot.EventId = Seat;
            Slot.Person = World->SpawnActor<AVertigyroGroundAgent>();
            Pawn->MissionPassengerSlots.push_back(Slot);
        }
        Pawn->FlightState.Passengers = 2;
        Pawn->SelectedPassengerIndex = 1;
    };

    Board();
    // Health 1 is the lowest whole value above zero: badly hurt, but no crash yet.
    Pawn->FlightState.Health = 1;
    Pawn->StepFlight(SubStep);
    ASSERT_NE(Pawn->FlightState.Mode, EVertigyroFlightMode::Crashing);
    EXPECT_EQ(Pawn->MissionPassengerSlots.size(), 2u) << "still flying: the passengers stay aboard";
    EXPECT_EQ(Pawn->FlightState.Passengers, 2);

    Pawn->FlightState.Health = -1;
    Pawn->StepFlight(SubStep);
    ASSERT_EQ(Pawn->FlightState.Mode, EVertigyroFlightMode::Crashing);
    EXPECT_TRUE(Pawn->MissionPassengerSlots.empty());
    EXPECT_EQ(Pawn->FlightState.Passengers, 0);
    EXPECT_EQ(Pawn->SelectedPassengerIndex, -1);
}

TEST_F(VertigyroHelicopterCouplingTest, AStuckFallEndsInOneRespawn)
{
    Pawn->SetActorLocation(FVector(0.0, 0.0, 20000.0));
    Pawn->SeedFlightStateFromActor();
    Pawn->FlightState.Mode = EVertigyroFlightMode::Crashing;
    // The 20 second limit only bounds the loop. From this height the recovery time runs out before
    // the craft reaches the ground.
    const int32 Steps = StepUntil(20 * 60, [this] { return Pawn->Respawns > 0; });
    EXPECT_NEAR(Steps * SubStep, Pawn->StuckFallRecoverySeconds, 0.05f);
    EXPECT_EQ(Pawn->CrashFallSeconds, 0.0f);
    EXPECT_TRUE(Pawn->PointEffectTiles.empty()) << "it never reached the ground";
    // Another second of steps shows that the fall timer was really cleared and does not ask for a
    // second respawn.
    StepUntil(60, [] { return false; });
    EXPECT_EQ(Pawn->Respawns, 1);
}

TEST_F(VertigyroHelicopterCouplingTest, RotorWashNeverPuffsInTheRightHandSixtyDegrees)
{
    Pawn->SetActorLocation(FVector(0.0, 0.0, 100.0));
    Pawn->FlightState.RotorAtSpeed = true;
    Pawn->FlightState.RotorSpeed = FixedFromWhole(300);
    // A fixed seed makes the spread repeatable. 3000 puffs over the 300 open degrees average ten a
    // degree, enough to expect some within one degree of the sector's edges.
    FMath::RandInit(28);
    constexpr int32 Frames = 3000;
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        Pawn->UpdateRotorWash();
    }
    ASSERT_EQ(Pawn->Puffs.size(), static_cast<std::size_t>(Frames)) << "one puff a frame";
    const FVector Right = Pawn->GetRootComponent()->GetRightVector();
    double SmallestAngleFromRight = 180.0;
    for (const FVector& Puff : Pawn->Puffs)
    {
        // The craft is at X = Y = 0, so a puff's horizontal position is also its offset from the
        // craft.
        const FVector Out = Puff - FVector(0.0, 0.0, Puff.Z);
        EXPECT_NEAR(Out.Size(), 200.0, 1e-6);
        EXPECT_NEAR(Puff.Z, 0.0, 1e-6);
        // Rounding can take the dot product of two unit vectors slightly past 1, where acos gives
        // NaN; the clamp prevents that.
        const double Angle = FMath::RadiansToDegrees(std::acos(std::clamp((Out / Out.Size()) | Right, -1.0, 1.0)));
        SmallestAngleFromRight = std::min(SmallestAngleFromRight, Angle);
    }
    // The empty sector is centred on the right vector, 30 degrees to each side.
    EXPECT_GE(SmallestAngleFromRight, 30.0 - 1e-6);
    EXPECT_LT(SmallestAngleFromRight, 31.0) << "the spread reaches the sector's edge";

    Pawn->Puffs.clear();
    Pawn->SetActorLocation(FVector(0.0, 0.0, 200.0));
    Pawn->UpdateRotorWash();
    Pawn->SetActorLocation(FVector(0.0, 0.0, 100.0));
    // The height is back to one that gave puffs, so the lower speed alone has to stop them, even
    // with RotorAtSpeed still set.
    Pawn->FlightState.RotorSpeed = FixedFromWhole(280);
    Pawn->UpdateRotorWash();
    EXPECT_TRUE(Pawn->Puffs.empty()) << "too high, then too slow";
}

TEST_F(VertigyroHelicopterCouplingTest, FlightModelSettingsKeepEveryPeriodAtLeastOneStep)
{
    const FScopedUserSettingsFile UserSettings;
    const auto Set = [](const char* Key, const char* Value)
    { GConfig->SetString("Vertigyro.FlightModel", Key, Value, GGameUserSettingsIni); };
    Set("TurbulenceFps", "1e9");
    Set("ReferenceFps", "nan");
    Set("SpeedChaseFps", "0.5");
    Set("RotorVisualMultiplier", "100");
    Set("EasyModel", "True");
    // A marker value: if it survives the load, the unreadable rate left the old period alone and
    // did not replace it with a default.
    Pawn->FlightState.ReferencePeriod = 1234;
    Pawn->LoadFlightModelSettings();
    EXPECT_EQ(Pawn->FlightState.TurbPeriod, 1);
    EXPECT_EQ(Pawn->FlightState.ReferencePeriod, 1234) << "not a number: missing";
    // 0.5 steps a second would be a period of two seconds, which is cut to one.
    EXPECT_EQ(Pawn->FlightState.ChasePeriod, FixedOne) << "at most one second";
    EXPECT_EQ(Pawn->FlightState.RotorVisualMultiplier, FixedFromWhole(40));
    EXPECT_TRUE(Pawn->FlightState.EasyModel);

    // The shortest period still lets a step end.
    HoldCollective(1);
    StepUntil(120, [] { return false; });
    EXPECT_TRUE(Pawn->bEngineRunning);
}
