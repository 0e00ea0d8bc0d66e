/*
 * Checks that the engine loops of the ambient vehicles start, follow and stop with the vehicles.
 * One call of UpdateLoopedSounds reads the vehicle states and brings the fixed audio slots into
 * line, so the test changes a state, calls it and reads the slots.
 */
#include "Audio/VertigyroAudioSubsystem.h"
#include "Audio/VertigyroSoundSlot.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

#include "Fixtures/Traffic/AmbientVehiclesCity.h"

#include <gtest/gtest.h>

namespace
{
// Each loop has its own slot, so one can stop while the others play on.
constexpr int32 PlaneLoop = 28;
constexpr int32 DiveLoop = 27;
constexpr int32 UfoLoop = 35;
constexpr int32 TrainLoop = 25;

TEST(AmbientLoopsTest, EachLoopFollowsItsVehicleWithTheDistanceVolumeAndStopsOutOfEarshot)
{
    FAmbientVehiclesCity Fixture;
    AVertigyroAmbientVehiclesActor* const Ambient = Fixture.Ambient;
    ASSERT_NE(Ambient, nullptr);
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(Ambient);
    ASSERT_NE(Audio, nullptr);
    ASSERT_TRUE(Audio->IsReady());
    // With the listener at the origin, a vehicle's distance is simply its one non-zero coordinate.
    Audio->SetListener(FVector::ZeroVector, FRotator::ZeroRotator);

    FVertigyroAmbientAirVehicle& Plane = Ambient->AirVehicles[0];
    FVertigyroAmbientAirVehicle& Ufo = Ambient->AirVehicles[1];
    Plane.bActive = 1;
    Plane.Location = FVector(6000.0, 0.0, 0.0);
    Ufo.bActive = 1;
    Ufo.Location = FVector(0.0, 3000.0, 0.0);
    // Beyond earshot: its loop never starts.
    Ambient->Train.bTrainActive = 1;
    Ambient->Train.LocoLocation = FVector(0.0, 0.0, 12000.0);
    Ambient->UpdateLoopedSounds();

    // 60 m is 960 original units: 8000; 30 m gives 9000.
    ASSERT_TRUE(Audio->IsSlotPlaying(PlaneLoop));
    EXPECT_EQ(Audio->GetSlot(PlaneLoop)->Volume, 8000);
    EXPECT_TRUE(Audio->GetSlot(PlaneLoop)->bLooping);
    EXPECT_TRUE(Audio->GetSlot(PlaneLoop)->Location.Equals(Plane.Location, 0.01));
    EXPECT_FALSE(Audio->IsSlotPlaying(DiveLoop));
    ASSERT_TRUE(Audio->IsSlotPlaying(UfoLoop));
    EXPECT_EQ(Audio->GetSlot(UfoLoop)->Volume, 9000);
    EXPECT_FALSE(Audio->IsSlotPlaying(TrainLoop));

    // Falling adds the dive at the plane; the train coming near starts its own.
    Plane.bFalling = 1;
    Ambient->Train.LocoLocation = FVector(0.0, 0.0, 6000.0);
    Ambient->UpdateLoopedSounds();
    EXPECT_TRUE(Audio->IsSlotPlaying(DiveLoop));
    // The same volume as the plane's loop, since both are heard from the same 60 m.
    EXPECT_EQ(Audio->GetSlot(DiveLoop)->Volume, 8000);
    EXPECT_TRUE(Audio->IsSlotPlaying(TrainLoop));

    // Gone or out of earshot, each stops.
    Plane.bActive = 0;
    Ufo.Location = FVector(0.0, 12000.0, 0.0);
    Ambient->UpdateLoopedSounds();
    EXPECT_FALSE(Audio->IsSlotPlaying(PlaneLoop));
    // bFalling is still set here, so the dive loop needs an active plane as well.
    EXPECT_FALSE(Audio->IsSlotPlaying(DiveLoop));
    EXPECT_FALSE(Audio->IsSlotPlaying(UfoLoop));
    EXPECT_TRUE(Audio->IsSlotPlaying(TrainLoop));
}
} // namespace
