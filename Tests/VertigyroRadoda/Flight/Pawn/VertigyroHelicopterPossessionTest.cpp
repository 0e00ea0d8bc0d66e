/*
 * Checks what changes on the helicopter when a controller takes or leaves it, and how its D-pad
 * drives the winch. Possession is tried with a player and with a plain controller, because the
 * radio and the checkup respond to the player alone. The checkup test ticks the world, while the
 * winch test calls its update directly on a pawn nobody possesses. State is written straight into
 * the pawn's fields, so no real input is involved.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "Audio/Radio/VertigyroRadioSubsystem.h"
#include "Engine/World/WorldTestFixture.h"
#include "World/GameFramework/Controller.h"
#include "World/GameFramework/PlayerController.h"

#include <gtest/gtest.h>

namespace
{
class VertigyroHelicopterPossessionTest : public testing::Test
{
protected:
    // Has to stay first: the two actors below are spawned in it as the members are initialised.
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    APlayerController* Player = World->SpawnActor<APlayerController>();

    void Airborne(bool bAirborne)
    {
        Pawn->FlightState.Mode = bAirborne ? EVertigyroFlightMode::Flying : EVertigyroFlightMode::Landed;
    }
    // Whole seconds of frames of a quarter second, exact in single precision.
    void Fly(float Seconds) { World.Tick(static_cast<int32>(Seconds * 4.0f), 0.25f); }
};
} // namespace

TEST_F(VertigyroHelicopterPossessionTest, PossessionClearsTheInputAndPowersTheRadio)
{
    UVertigyroRadioSubsystem* Radio = UVertigyroRadioSubsystem::Get(World.World);
    ASSERT_NE(Radio, nullptr);
    // Gives each field a value that differs from its cleared one. A field added here needs its
    // counterpart in ExpectCleared, except for the prompt timer, which entering resets and leaving
    // keeps.
    const auto HoldEverything = [this]
    {
        Pawn->PitchAxisInput = 1.0f;
        Pawn->MouseLookPitchDelta = 3.0f;
        Pawn->ControllerRightTrigger = 1.0f;
        Pawn->bPadCollectiveDown = true;
        Pawn->bWaterCannonHeld = true;
        Pawn->bBucketDumpHeld = true;
        Pawn->EngineStartTimer = 0.5f;
        Pawn->LastCollective = 1;
        Pawn->TakeoffPromptTimer = 3.0f;
    };
    const auto ExpectCleared = [this]
    {
        EXPECT_EQ(Pawn->PitchAxisInput, 0.0f);
        EXPECT_EQ(Pawn->MouseLookPitchDelta, 0.0f);
        EXPECT_EQ(Pawn->ControllerRightTrigger, 0.0f);
        EXPECT_FALSE(Pawn->bPadCollectiveDown || Pawn->bWaterCannonHeld || Pawn->bBucketDumpHeld);
        EXPECT_EQ(Pawn->EngineStartTimer, 0.0f);
        EXPECT_EQ(Pawn->LastCollective, 0);
    };

    HoldEverything();
    // Compared as a difference, so the check is for exactly one flush by this possession, whatever
    // came before.
    const int32 Flushes = Player->FlushPressedKeysCount;
    Player->Possess(Pawn);
    ExpectCleared();
    EXPECT_EQ(Player->FlushPressedKeysCount, Flushes + 1);
    EXPECT_TRUE(Radio->IsPowered());
    EXPECT_TRUE(Pawn->bTakeoffPromptResetPending);
    EXPECT_EQ(Pawn->TakeoffPromptTimer, 0.0f);

    HoldEverything();
    Player->UnPossess();
    ExpectCleared();
    EXPECT_FALSE(Radio->IsPowered());
    EXPECT_EQ(Pawn->TakeoffPromptTimer, 3.0f) << "leaving keeps the prompt's timing";

    // A controller that is no player's leaves the radio alone.
    Radio->SetPowered(true);
    AController* Bot = World->SpawnActor<AController>();
    Bot->Possess(Pawn);
    Bot->UnPossess();
    EXPECT_TRUE(Radio->IsPowered());
}

TEST_F(VertigyroHelicopterPossessionTest, CheckupArmsInFlightOnlyForAPlayer)
{
    // The craft is in flight for both pilots, so the two ticks differ only in who holds it.
    Airborne(true);
    AController* Bot = World->SpawnActor<AController>();
    Bot->Possess(Pawn);
    Fly(0.25f);
    EXPECT_FALSE(Pawn->bCheckupArmed);
    Bot->UnPossess();
    Player->Possess(Pawn);
    Fly(0.25f);
    EXPECT_TRUE(Pawn->bCheckupArmed);
    Airborne(false);
    Fly(0.25f);
    EXPECT_TRUE(Pawn->bCheckupArmed) << "no service pad under the craft";
    EXPECT_FALSE(Pawn->bCheckupOpenedThisLanding);
}

TEST_F(VertigyroHelicopterPossessionTest, DpadWinchInputActsOnChangesOnly)
{
    Pawn->bDPadUpHeld = true;
    // A marker value: a change of direction resets the pending command to 0, so a -1 that survives
    // a call shows that it was left alone.
    Pawn->WinchState.PendingCommand = -1;
    Pawn->UpdateDpadWinchInput();
    EXPECT_EQ(Pawn->WinchDirectionInput, 1);
    EXPECT_FALSE(Pawn->bWinchHarnessInput);
    EXPECT_EQ(Pawn->WinchState.PendingCommand, 0);

    Pawn->WinchState.PendingCommand = -1;
    Pawn->UpdateDpadWinchInput();
    EXPECT_EQ(Pawn->WinchState.PendingCommand, -1) << "an unchanged hold leaves a toggle alone";

    // The modifier takes the D-pad away from the winch although up is still held. The direction
    // drops to 0, but unlike the new direction above this does not clear the pending command.
    Pawn->bControllerModifierHeld = true;
    Pawn->UpdateDpadWinchInput();
    EXPECT_EQ(Pawn->WinchDirectionInput, 0);
    EXPECT_EQ(Pawn->WinchState.PendingCommand, -1);

    Pawn->bControllerModifierHeld = false;
    // With this tool the same D-pad input is marked as meant for the harness; with the tool
    // selected at the start the flag stayed false.
    Pawn->SelectedTool = EVertigyroHelicopterTool::RescueHarness;
    Pawn->bDPadUpHeld = false;
    Pawn->bDPadDownHeld = true;
    Pawn->UpdateDpadWinchInput();
    EXPECT_EQ(Pawn->WinchDirectionInput, -1);
    EXPECT_TRUE(Pawn->bWinchHarnessInput);

    // Down is still held, but this tool has no winch to drive, so the direction and the harness
    // flag both fall back.
    Pawn->SelectedTool = EVertigyroHelicopterTool::Megaphone;
    Pawn->UpdateDpadWinchInput();
    EXPECT_EQ(Pawn->WinchDirectionInput, 0);
    EXPECT_FALSE(Pawn->bWinchHarnessInput);
}
