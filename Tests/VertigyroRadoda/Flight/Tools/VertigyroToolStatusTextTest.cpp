/*
 * Checks the text and fill level that a helicopter tool status display derives from one
 * FVertigyroToolStatusInput. The tests fill that struct by hand, pass it to the formatting
 * functions and compare the results with exact strings, so spacing, line breaks and rounding are
 * part of the contract. No world or pawn is needed, because the input struct carries the values
 * that the text shows.
 */
#include "Flight/Tools/VertigyroToolStatusText.h"

#include <gtest/gtest.h>

TEST(VertigyroToolStatusText, WaterLineRoundsTheFillAndNeverDividesByZero)
{
    // 775 / 1548 is about 0.5006, shown as 50%. 2000 of 1548 is capped at a fill of 1. A limit of
    // 0 or below gives a fill of 0, and the text prints -5 as 0.
    FVertigyroToolStatusInput Input;
    Input.BucketWaterPounds = 775;
    Input.MaxLoadPounds = 1548;
    EXPECT_EQ(FormatToolStatusWaterText(Input), "WATER CAPACITY  775 / 1548 LB  (50%)");
    Input.BucketWaterPounds = 2000;
    EXPECT_FLOAT_EQ(GetToolStatusWaterFill(Input), 1.0f);
    Input.MaxLoadPounds = 0;
    EXPECT_FLOAT_EQ(GetToolStatusWaterFill(Input), 0.0f);
    Input.MaxLoadPounds = -5;
    EXPECT_EQ(FormatToolStatusWaterText(Input), "WATER CAPACITY  2000 / 0 LB  (0%)");
}

TEST(VertigyroToolStatusText, EachToolShowsItsKeysAndTheNoticeBelow)
{
    const struct
    {
        EVertigyroHelicopterTool Tool;
        bool bRopeDeployed;
        int32 Water;
        const char* Expected;
    } Cases[] = {
        {EVertigyroHelicopterTool::WaterBucket, true, 300,
         "TOOL: Water Bucket (CAREER)   300 / 1548 lb  |  ROPE 12.5 m\n[LEFT CLICK / G] dump   [R] deploy/stow   [PAGE "
         "UP] raise   [PAGE DOWN] lower"},
        {EVertigyroHelicopterTool::WaterCannon, true, 0,
         "TOOL: Water Cannon (CAREER)   EMPTY  |  ROPE 12.5 m  |  lower into water to fill\n[LEFT CLICK] fire stream   "
         "[G] dump bucket\n[R] deploy/stow   [PAGE UP] raise   [PAGE DOWN] lower"},
        {EVertigyroHelicopterTool::WaterBucket, false, 300,
         "TOOL: Water Bucket (CAREER)   STOWED\n[LEFT CLICK / G] dump   [R] deploy/stow   [PAGE UP] raise   [PAGE "
         "DOWN] lower"},
        {EVertigyroHelicopterTool::Megaphone, false, 0,
         "TOOL: Megaphone (CAREER)   MESSAGE: Disperse\n[LEFT CLICK] broadcast"},
        {EVertigyroHelicopterTool::RescueHarness, true, 0,
         "TOOL: Rescue Harness (CAREER)   LOWERED\n[LEFT CLICK] deploy/stow   [PAGE UP] raise   [PAGE DOWN] lower"},
        {EVertigyroHelicopterTool::TearGas, false, 0,
         "TOOL: Tear Gas (CAREER)   ROUNDS 7 / 10\n[LEFT CLICK] fire (0.4s cooldown)"},
        {EVertigyroHelicopterTool::VuvedeMachineGun, false, 0, "TOOL: Vuvede Machine Gun (MODEL)\n[LEFT CLICK] fire"},
    };
    for (const auto& Case : Cases)
    {
        FVertigyroToolStatusInput Input;
        Input.ActiveTool = Case.Tool;
        Input.AvailabilityLabel = "CAREER";
        Input.bRopeDeployed = Case.bRopeDeployed;
        // Chosen to show unit conversion and rounding: 1250 cm prints as 12.5 m, and the 0.42 s
        // cooldown below prints as 0.4s.
        Input.RopeLengthCm = 1250.0f;
        Input.BucketWaterPounds = Case.Water;
        Input.MaxLoadPounds = 1548;
        Input.SelectedMegaphoneMessage = 3;
        Input.TearGasRounds = 7;
        Input.ToolCooldownSeconds = 0.42f;
        EXPECT_EQ(FormatToolStatusToolText(Input), Case.Expected);
        // The same input is formatted again, so the notice must add one last line and leave the
        // rest unchanged.
        Input.ToolNotice = "Missile away.";
        EXPECT_EQ(FormatToolStatusToolText(Input), std::string(Case.Expected) + "\nMissile away.");
    }
}
