/*
 * Pins down what an FKey says about itself: its long and short display names, how names are
 * compared, whether it is valid, and its gamepad, analog and mouse button flags. Two of the tests
 * walk a table of keys and stream the key's own name into each check, so a failing row can be told
 * from its neighbours. The keys are plain values here, so nothing has to be set up or restored.
 */
#include "Input/Keys/Keys.h"

#include <gtest/gtest.h>

namespace
{
struct FDisplayNameCase
{
    FKey Key;
    const char* LongName;
    const char* ShortName;
};
} // namespace

TEST(Keys, DisplayNamesAreTheEnginesLongAndShortNames)
{
    const FDisplayNameCase Cases[] = {
        {EKeys::SpaceBar, "Space Bar", "Space"},
        {EKeys::NumPadEight, "Num 8", "Num 8"},
        {EKeys::Equals, "=", "="},
        {EKeys::Hyphen, "-", "-"},
        {EKeys::LeftControl, "Left Ctrl", "Left Ctrl"},
        {EKeys::LeftMouseButton, "Left Mouse Button", "LMB"},
        {EKeys::MouseScrollUp, "Mouse Wheel Up", "Mouse Wheel Up"},
        {EKeys::Gamepad_FaceButton_Bottom, "Gamepad Face Button Bottom", "Gamepad A"},
        {EKeys::Gamepad_LeftX, "Gamepad Left Thumbstick X-Axis", "Gamepad Left X"},
    };
    for (const FDisplayNameCase& Case : Cases)
    {
        EXPECT_EQ(Case.Key.GetDisplayName().ToString(), Case.LongName) << Case.Key.ToString();
        // Passing false asks for the short name, while the default is the long one.
        EXPECT_EQ(Case.Key.GetDisplayName(false).ToString(), Case.ShortName) << Case.Key.ToString();
    }
}

TEST(Keys, NamesCompareIgnoringCaseAndUnknownNamesAreInvalid)
{
    EXPECT_EQ(FKey("spacebar"), EKeys::SpaceBar);
    EXPECT_TRUE(FKey("GAMEPAD_DPAD_UP").IsGamepadKey());
    EXPECT_EQ(EKeys::Invalid.ToString(), "None");
    EXPECT_FALSE(EKeys::Invalid.IsValid());
    EXPECT_FALSE(FKey("Spacebarr").IsValid());
    // An unknown key keeps its text as its display name, so a misspelt name can still be shown to
    // the user.
    EXPECT_EQ(FKey("Spacebarr").GetDisplayName().ToString(), "Spacebarr");
}

TEST(Keys, FlagsSeparateGamepadAnalogAndMouseKeys)
{
    struct FFlagCase
    {
        FKey Key;
        bool bGamepad;
        bool bAnalog;
        bool bMouseButton;
    };
    // The flags are independent of each other: the right trigger is analog as an axis but not as a
    // button, and MouseX is analog without being a mouse button.
    const FFlagCase Cases[] = {
        {EKeys::A, false, false, false},
        {EKeys::MouseX, false, true, false},
        {EKeys::MouseWheelAxis, false, true, false},
        {EKeys::ThumbMouseButton2, false, false, true},
        {EKeys::Gamepad_RightTriggerAxis, true, true, false},
        {EKeys::Gamepad_RightTrigger, true, false, false},
        {EKeys::Gamepad_LeftStick_Up, true, false, false},
        {EKeys::Virtual_Gamepad_Accept, true, false, false},
    };
    for (const FFlagCase& Case : Cases)
    {
        EXPECT_EQ(Case.Key.IsGamepadKey(), Case.bGamepad) << Case.Key.ToString();
        EXPECT_EQ(Case.Key.IsAnalog(), Case.bAnalog) << Case.Key.ToString();
        EXPECT_EQ(Case.Key.IsMouseButton(), Case.bMouseButton) << Case.Key.ToString();
    }
}
