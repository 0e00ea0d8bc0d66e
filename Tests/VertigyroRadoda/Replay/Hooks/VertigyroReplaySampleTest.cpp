/*
 * Tests when two replay samples count as different, by changing one field of a default sample at a
 * time. Float fields may drift by up to 0.05, while index and flag fields must match exactly.
 */
#include "Replay/Hooks/VertigyroReplaySample.h"

#include <gtest/gtest.h>

TEST(VertigyroReplaySampleTest, DiffersOnAnyIndexFieldOrAFloatBeyondTheTolerance)
{
    struct FCase
    {
        const char* Name;
        void (*Change)(FVertigyroReplaySample&);
        bool bDiffers;
    };
    // The limit itself still counts as equal: 0.05 does not differ and 0.0501 does. The negative
    // yaw shows that the size of a change matters, not its sign. Setting the name index to 0 is a
    // change because its default is another value.
    const FCase Cases[] = {
        {"nothing", [](FVertigyroReplaySample&) {}, false},
        {"location by 0.05", [](FVertigyroReplaySample& S) { S.Location[2] = 0.05f; }, false},
        {"location by 0.0501", [](FVertigyroReplaySample& S) { S.Location[2] = 0.0501f; }, true},
        {"yaw by -0.0501", [](FVertigyroReplaySample& S) { S.Rotation[1] = -0.0501f; }, true},
        {"visual roll by 0.0501", [](FVertigyroReplaySample& S) { S.VisualRotation[2] = 0.0501f; }, true},
        {"aux A by 0.05", [](FVertigyroReplaySample& S) { S.AuxAngleA = 0.05f; }, false},
        {"aux B by 0.0501", [](FVertigyroReplaySample& S) { S.AuxAngleB = 0.0501f; }, true},
        {"name index", [](FVertigyroReplaySample& S) { S.NameIndex = 0; }, true},
        {"sub index", [](FVertigyroReplaySample& S) { S.SubIndex = 1; }, true},
        {"flags", [](FVertigyroReplaySample& S) { S.Flags = 1; }, true},
        {"extra", [](FVertigyroReplaySample& S) { S.Extra = 16; }, true},
    };
    for (const FCase& Case : Cases)
    {
        FVertigyroReplaySample Changed;
        Case.Change(Changed);
        EXPECT_EQ(FVertigyroReplaySample().Differs(Changed), Case.bDiffers) << Case.Name;
        // The answer must be the same whichever sample asks.
        EXPECT_EQ(Changed.Differs(FVertigyroReplaySample()), Case.bDiffers) << Case.Name;
    }
}
