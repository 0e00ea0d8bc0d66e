/*
 * Pins down how ForEachFlightSubStep cuts a frame: steps are positive and at most a sixtieth of a
 * second, and together they cover the frame up to a tenth of a second.
 */
#include "Flight/Pawn/VertigyroFlightSubSteps.h"

#include <gtest/gtest.h>

#include <vector>

TEST(VertigyroFlightSubStepsTest, LongFramesSlowTheFlightAndEmptyFramesFlyNothing)
{
    struct FCase
    {
        float Frame;
        size_t Steps;
        float Flown;
    };
    // 0.02 s exceeds one sixtieth (0.0167), so it takes two steps.
    const FCase Cases[] = {
        {0.25f, 6, 0.1f}, {0.1f, 6, 0.1f}, {0.01f, 1, 0.01f}, {0.02f, 2, 0.02f}, {0.0f, 0, 0.0f}, {-1.0f, 0, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Frame);
        std::vector<float> Steps;
        ForEachFlightSubStep(Case.Frame, [&Steps](float Step) { Steps.push_back(Step); });
        ASSERT_EQ(Steps.size(), Case.Steps);
        float Flown = 0.0f;
        for (const float Step : Steps)
        {
            EXPECT_GT(Step, 0.0f);
            EXPECT_LE(Step, 0.016666668f);
            Flown += Step;
        }
        EXPECT_NEAR(Flown, Case.Flown, 1e-6f);
    }
}
