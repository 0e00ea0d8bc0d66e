/*
 * Checks which audio slots the helicopter pawn starts, stops and retunes for its rotor, winch and
 * flight events. The fixture writes sound files, builds a world with a ready audio subsystem and
 * has a player controller possess the pawn. The tests then set flight or winch state by hand, call
 * UpdateEngineSound or PlayFlightEventSounds directly, and read the slots back. A slot can only
 * play when its sound file exists, so tests that need more than the three basic sounds write them
 * first.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "Audio/VertigyroSoundRules.h"
#include "Audio/VertigyroSoundTables.h"
#include "Engine/World/WorldTestFixture.h"
#include "VertigyroRadoda/Audio/AudioTestInstall.h"
#include "World/GameFramework/PlayerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32 EngineLoop = 0;
constexpr int32 Winch = 21;
// The slots the flight events sound in.
constexpr int32 Explode = 1;
constexpr int32 RotorStop = 2;
constexpr int32 RotorStart = 3;
constexpr int32 Boom = 7;
constexpr int32 MotorOld = 14;
constexpr int32 Douse = 15;
constexpr int32 FireDamage = 16;
constexpr int32 SoftBump = 22;
constexpr int32 Siren = 32;
constexpr int32 GasOut = 44;
// Elapsed time adds up over calls to UpdateEngineSound, and the engine loop is looked at again
// once this many seconds have passed.
constexpr float Period = 0.35f;

// Converts to 16.16 fixed point, cutting the fraction off: 29.9 becomes 1959526, just under the
// 1966080 of 30.0.
int32 RotorSpeed(float Value)
{
    return static_cast<int32>(Value * 65536.0f);
}

// The default type (row 4) loops COPLOOP4.WAV; the audio runs on the null back end.
class VertigyroHelicopterEngineSoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The rate of 22050 is also the base from which the tests work out their expected pitches.
        Install.WriteSound("COPLOOP.WAV", 22050);
        Install.WriteSound("COPLOOP4.WAV", 22050);
        Install.WriteSound("WINCHLP.WAV", 22050);
        World = std::make_unique<FTestWorld>();
        Audio = UVertigyroAudioSubsystem::Get(World->World);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use Audio
        // without checking it again.
        ASSERT_TRUE(Audio && Audio->IsReady());
        Pawn = (*World)->SpawnActor<AVertigyroHelicopterPawn>();
        (*World)->SpawnActor<APlayerController>()->Possess(Pawn);
    }

    FAudioTestInstall Install;
    // Held by pointer so that SetUp can write the sounds before the world is built. Being declared
    // after Install, it is also destroyed before it.
    std::unique_ptr<FTestWorld> World;
    UVertigyroAudioSubsystem* Audio = nullptr;
    AVertigyroHelicopterPawn* Pawn = nullptr;
};
} // namespace

TEST_F(VertigyroHelicopterEngineSoundTest, EngineLoopFollowsTheRotorEveryPeriod)
{
    Pawn->FlightState.RotorSpeed = RotorSpeed(300.0f);
    Pawn->UpdateEngineSound(Period - 0.01f);
    EXPECT_FALSE(Audio->IsSlotPlaying(EngineLoop)) << "the period has not passed";
    Pawn->UpdateEngineSound(0.01f);
    ASSERT_TRUE(Audio->IsSlotPlaying(EngineLoop));
    EXPECT_EQ(Pawn->EngineLoopSoundName, "COPLOOP4.WAV");
    EXPECT_EQ(Audio->GetSlot(EngineLoop)->Name, "COPLOOP4");
    // 300.0 is 60 below the rotor's native 360.0: 60 Hz lower per unit, a quarter step of volume per unit.
    EXPECT_FLOAT_EQ(Audio->GetSlot(EngineLoop)->Pitch, FrequencyOffsetToPitch(-3600, 22050));
    EXPECT_EQ(Audio->GetSlot(EngineLoop)->Volume, SaturatingAddVolume(-15, 10000));

    Pawn->FlightState.RotorSpeed = RotorSpeed(29.9f);
    // Thirty is the edge: at 29.9 a playing loop stops, while exactly 30.0 starts it again below.
    Pawn->UpdateEngineSound(Period);
    EXPECT_FALSE(Audio->IsSlotPlaying(EngineLoop));

    // A spinning rotor keeps the loop without fuel, but a dry tank never starts it again.
    Pawn->FlightState.RotorSpeed = RotorSpeed(30.0f);
    Pawn->UpdateEngineSound(Period);
    ASSERT_TRUE(Audio->IsSlotPlaying(EngineLoop));
    Pawn->FlightState.Fuel = 0;
    Pawn->UpdateEngineSound(Period);
    EXPECT_TRUE(Audio->IsSlotPlaying(EngineLoop));
    Audio->StopSlot(EngineLoop);
    Pawn->UpdateEngineSound(Period);
    EXPECT_FALSE(Audio->IsSlotPlaying(EngineLoop));
}

TEST_F(VertigyroHelicopterEngineSoundTest, TheLoopIsBoundOncePerNameAndOnlyForTheLocalPilot)
{
    Pawn->FlightState.RotorSpeed = RotorSpeed(360.0f);
    Pawn->UpdateEngineSound(Period);
    ASSERT_EQ(Audio->GetSlot(EngineLoop)->Name, "COPLOOP4");
    Audio->StopSlot(EngineLoop);
    // Swaps the slot's sound behind the pawn's back. The pawn still remembers COPLOOP4.WAV as
    // bound, so it only plays the slot; binding again would bring the name COPLOOP4 back.
    ASSERT_TRUE(Audio->AssignSoundToSlot(EngineLoop, "COPLOOP", false));
    Pawn->UpdateEngineSound(Period);
    EXPECT_TRUE(Audio->IsSlotPlaying(EngineLoop));
    EXPECT_EQ(Audio->GetSlot(EngineLoop)->Name, "COPLOOP") << "the same name is not bound again";

    Pawn->WinchState.Command = 1;
    // The winch does not wait for the period: a call with no elapsed time is enough to start or
    // stop it.
    Pawn->UpdateEngineSound(0.0f);
    EXPECT_TRUE(Audio->IsSlotPlaying(Winch));
    EXPECT_FLOAT_EQ(Audio->GetSlot(Winch)->Pitch, FrequencyOffsetToPitch(160, 22050));
    Pawn->WinchState.Command = 0;
    Pawn->UpdateEngineSound(0.0f);
    EXPECT_FALSE(Audio->IsSlotPlaying(Winch));

    Audio->StopSlot(EngineLoop);
    Pawn->GetController()->UnPossess();
    Pawn->WinchState.Command = -1;
    // The rotor still turns at 360, a full period passes and the winch has a command, so the
    // missing pilot is the only thing that keeps both slots silent.
    Pawn->UpdateEngineSound(Period);
    EXPECT_FALSE(Audio->IsSlotPlaying(EngineLoop));
    EXPECT_FALSE(Audio->IsSlotPlaying(Winch));
}

TEST_F(VertigyroHelicopterEngineSoundTest, EachFlightEventPlaysAndStopsItsOwnSlots)
{
    // Only these slots are stopped and read for each case, so a sound in another slot would go
    // unnoticed. A new event sound has to be added here as well as to the cases.
    const int32 Watched[] = {EngineLoop, Explode,    RotorStop, RotorStart, Boom,  MotorOld,
                             Douse,      FireDamage, SoftBump,  Siren,      GasOut};
    for (const int32 Slot : Watched)
    {
        Install.WriteSound(std::string(FindSoundSlotDef(Slot)->Name) + ".WAV");
    }
    // Builds an events value from a small lambda, so a case can name the one field it sets and
    // leave the rest at their defaults.
    const auto Events = [](auto Set)
    {
        FVertigyroFlightEvents Result;
        Set(Result);
        return Result;
    };
    const int32 MaxDamage = Pawn->FlightState.Params.MaxDamage;
    const struct
    {
        const char* Name;
        FVertigyroFlightEvents Events;
        // Becomes Health = MaxDamage - Damage below. A hit at 511 adds no sound, while one at 512
        // adds MotorOld.
        int32 Damage;
        // FireDamage needs this and DamageTaken together: the last case is at height 3 but unhurt,
        // and the worn-engine case is hurt at height 0.
        int32 HeightAboveFire;
        bool bOutOfFuel;
        // The slots left sounding after the event, out of the two started beforehand and those it
        // adds. Landing ends RotorStart and plays RotorStop, but with a dry tank SoftBump takes
        // its place and GasOut joins in. A crash ends the engine loop too.
        std::vector<int32> Playing;
    } Cases[] = {
        {"nothing happened", {}, 0, 0, false, {EngineLoop, RotorStart}},
        {"ground hit", Events([](auto& E) { E.bGroundHit = true; }), 0, 0, false, {EngineLoop, RotorStart, Explode}},
        {"collision", Events([](auto& E) { E.bCollision = true; }), 0, 0, false, {EngineLoop, RotorStart, Explode}},
        {"water hit", Events([](auto& E) { E.bWaterHit = true; }), 0, 0, false, {EngineLoop, RotorStart, Douse}},
        {"landed", Events([](auto& E) { E.bLanded = true; }), 0, 0, false, {EngineLoop, RotorStop}},
        {"landed without fuel", Events([](auto& E) { E.bLanded = true; }), 0, 0, true, {EngineLoop, SoftBump, GasOut}},
        {"crashed", Events([](auto& E) { E.bCrashed = true; }), 0, 0, false, {Boom, Siren}},
        {"hurt, the engine still young",
         Events([](auto& E) { E.DamageTaken = 1; }),
         511,
         0,
         false,
         {EngineLoop, RotorStart}},
        {"hurt, the engine worn",
         Events([](auto& E) { E.DamageTaken = 1; }),
         512,
         0,
         false,
         {EngineLoop, RotorStart, MotorOld}},
        {"hurt over a fire",
         Events([](auto& E) { E.DamageTaken = 1; }),
         0,
         3,
         false,
         {EngineLoop, RotorStart, FireDamage}},
        {"over a fire unhurt", {}, 0, 3, false, {EngineLoop, RotorStart}},
    };
    for (const auto& Case : Cases)
    {
        for (const int32 Slot : Watched)
        {
            Audio->StopSlot(Slot);
        }
        // Both start out playing so that a case can show what an event stops as well as what it
        // starts.
        ASSERT_TRUE(Audio->PlaySlot(EngineLoop, 0) && Audio->PlaySlot(RotorStart, 0)) << Case.Name;
        Pawn->FlightState.Health = MaxDamage - Case.Damage;
        Pawn->LastHeightAboveFire = Case.HeightAboveFire;
        Pawn->FlightState.Fuel = Case.bOutOfFuel ? 0 : 100;
        // The latch silences a repeated GasOut, so it is cleared to keep one case from affecting
        // the next.
        Pawn->bOutOfFuelLatched = false;
        Pawn->PlayFlightEventSounds(Case.Events);
        std::vector<int32> Playing;
        for (const int32 Slot : Watched)
        {
            if (Audio->IsSlotPlaying(Slot))
            {
                Playing.push_back(Slot);
            }
        }
        std::vector<int32> Expected = Case.Playing;
        std::sort(Expected.begin(), Expected.end());
        std::sort(Playing.begin(), Playing.end());
        EXPECT_EQ(Playing, Expected) << Case.Name;
    }
}

TEST_F(VertigyroHelicopterEngineSoundTest, RunningOutOfFuelSoundsOnceUntilTheTankIsFilled)
{
    Install.WriteSound(std::string(FindSoundSlotDef(GasOut)->Name) + ".WAV");
    Pawn->FlightState.Fuel = 0;
    Pawn->PlayFlightEventSounds({});
    ASSERT_TRUE(Audio->IsSlotPlaying(GasOut));
    // Silenced by hand, so that a second warning would show up as the slot playing again.
    Audio->StopSlot(GasOut);
    Pawn->PlayFlightEventSounds({});
    EXPECT_FALSE(Audio->IsSlotPlaying(GasOut)) << "still dry: no second warning";
    Pawn->FlightState.Fuel = 100;
    // The latch is released by a call that sees fuel in the tank; filling and emptying it between
    // two calls would go unnoticed.
    Pawn->PlayFlightEventSounds({});
    Pawn->FlightState.Fuel = 0;
    Pawn->PlayFlightEventSounds({});
    EXPECT_TRUE(Audio->IsSlotPlaying(GasOut)) << "dry again after a refill";
}
