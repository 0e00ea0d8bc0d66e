/*
 * Checks how raw gamepad values become a flight input record, and how small stick movements are
 * filtered out. Both functions are called directly with plain numbers, without a pawn or a player.
 */
#include "Flight/Controls/VertigyroGamepadFlightInput.h"

#include <gtest/gtest.h>

#include <limits>

TEST(VertigyroGamepadFlightInput, BuildsTheStepRecordFromSticksTriggersAndButtons)
{
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    struct FCase
    {
        const char* Name;
        float LeftX, LeftY, RightY;
        bool bModifier;
        float LeftTrigger, RightTrigger;
        bool bUp, bDown;
        // The initialisers run pitch, turn, slide, collective, pan, zoom. Sticks scale to whole
        // percent, so -0.555 up gives 55.5 and rounds to 56, while 0.004 gives 0. With the
        // modifier held, left X of 2 is cut to 1 and becomes slide 100 instead of turn, and the
        // left trigger pans by -1 instead of lowering the collective.
        FVertigyroGamepadFlightInput Expected;
    };
    // clang-format off
    const FCase Cases[] = {
        {"stick up pitches forward, rounded half up", 0.004f, -0.555f, 0.0f, false, 0, 0, false, false, {56, 0, 0, 0, 0, 0.0f}},
        {"left stick turns, triggers move the collective", -0.5f, 0, 0.7f, false, 0, 0.3f, false, false, {0, -50, 0, 1, 0, 0.0f}},
        {"a trigger at 0.25 counts for nothing", 0, 0, 0, false, 0.25f, 0.0f, false, false, {0, 0, 0, 0, 0, 0.0f}},
        {"up and down cancel", 0, 0, 0, false, 1.0f, 1.0f, false, false, {0, 0, 0, 0, 0, 0.0f}},
        {"buttons stand in for the triggers", 0, 0, 0, false, 0, 0, false, true, {0, 0, 0, -1, 0, 0.0f}},
        {"modifier slides, pans and zooms", 2.0f, 3.0f, -4.0f, true, 0.9f, 0, false, false, {-100, 0, 100, 0, -1, -1.0f}},
        {"non-finite values count as centred", NaN, NaN, NaN, true, NaN, NaN, false, false, {0, 0, 0, 0, 0, 0.0f}},
    };
    // clang-format on
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const FVertigyroGamepadFlightInput Got =
            BuildGamepadFlightInput(Case.LeftX, Case.LeftY, Case.RightY, Case.bModifier, Case.LeftTrigger,
                                    Case.RightTrigger, Case.bUp, Case.bDown);
        EXPECT_EQ(Got.PitchStick, Case.Expected.PitchStick);
        EXPECT_EQ(Got.TurnStick, Case.Expected.TurnStick);
        EXPECT_EQ(Got.SlideStick, Case.Expected.SlideStick);
        EXPECT_EQ(Got.Collective, Case.Expected.Collective);
        EXPECT_EQ(Got.CameraPanDirection, Case.Expected.CameraPanDirection);
        EXPECT_FLOAT_EQ(Got.CameraZoomInput, Case.Expected.CameraZoomInput);
    }
}

TEST(VertigyroGamepadFlightInput, StickHysteresisIgnoresDriftNearTheDeadZone)
{
    float Stored = 0.0f;
    // None of these values gets past the outer threshold, so Stored stays 0. Going from 0.2 to
    // -0.24 is a jump of 0.44 and still does not count: what matters is the stored value, not the
    // previous reading.
    for (float Value : {0.16f, 0.24f, 0.2f, -0.24f, 0.17f})
    {
        EXPECT_FALSE(UpdateStickHysteresis(Value, Stored)) << Value;
        EXPECT_EQ(Stored, 0.0f) << Value;
    }
    EXPECT_TRUE(UpdateStickHysteresis(0.3f, Stored));
    EXPECT_FLOAT_EQ(Stored, 0.3f);
    // The stick is already held out, so a slight further push is neither reported nor stored.
    EXPECT_FALSE(UpdateStickHysteresis(0.35f, Stored));
    EXPECT_FLOAT_EQ(Stored, 0.3f);
    // Crossing straight to the other side counts as a new push, with no need to rest in the centre
    // first.
    EXPECT_TRUE(UpdateStickHysteresis(-0.3f, Stored));
    // Back inside the inner band the stored value follows, so the next push counts again.
    EXPECT_FALSE(UpdateStickHysteresis(0.1f, Stored));
    EXPECT_FLOAT_EQ(Stored, 0.1f);
}
