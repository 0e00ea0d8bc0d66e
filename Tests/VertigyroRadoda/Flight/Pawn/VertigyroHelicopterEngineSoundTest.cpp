#include "Flight/VertigyroHelicopterPawn.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "Audio/VertigyroSoundRules.h"
#include "Engine/World/WorldTestFixture.h"
#include "VertigyroRadoda/Audio/AudioTestInstall.h"
#include "World/GameFramework/PlayerController.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int32 EngineLoop = 0;
constexpr int32 Winch = 21;
constexpr float Period = 0.35f;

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
        Install.WriteSound("COPLOOP.WAV", 22050);
        Install.WriteSound("COPLOOP4.WAV", 22050);
        Install.WriteSound("WINCHLP.WAV", 22050);
        World = std::make_unique<FTestWorld>();
        Audio = UVertigyroAudioSubsystem::Get(World->World);
        ASSERT_TRUE(Audio && Audio->IsReady());
        Pawn = (*World)->SpawnActor<AVertigyroHelicopterPawn>();
        (*World)->SpawnActor<APlayerController>()->Possess(Pawn);
    }

    FAudioTestInstall Install;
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
    ASSERT_TRUE(Audio->AssignSoundToSlot(EngineLoop, "COPLOOP", false));
    Pawn->UpdateEngineSound(Period);
    EXPECT_TRUE(Audio->IsSlotPlaying(EngineLoop));
    EXPECT_EQ(Audio->GetSlot(EngineLoop)->Name, "COPLOOP") << "the same name is not bound again";

    Pawn->WinchState.Command = 1;
    Pawn->UpdateEngineSound(0.0f);
    EXPECT_TRUE(Audio->IsSlotPlaying(Winch));
    EXPECT_FLOAT_EQ(Audio->GetSlot(Winch)->Pitch, FrequencyOffsetToPitch(160, 22050));
    Pawn->WinchState.Command = 0;
    Pawn->UpdateEngineSound(0.0f);
    EXPECT_FALSE(Audio->IsSlotPlaying(Winch));

    Audio->StopSlot(EngineLoop);
    Pawn->GetController()->UnPossess();
    Pawn->WinchState.Command = -1;
    Pawn->UpdateEngineSound(Period);
    EXPECT_FALSE(Audio->IsSlotPlaying(EngineLoop));
    EXPECT_FALSE(Audio->IsSlotPlaying(Winch));
}
