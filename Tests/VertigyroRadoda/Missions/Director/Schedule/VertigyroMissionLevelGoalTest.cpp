/*
 * Checks how the director decides that a level's points goal is reached and announces it through
 * the host. The goal comes from the Ctrl9 value of the selected career city's record, and
 * CheckLevelGoal compares it with the current points at each call. Two flags outlive a call, one
 * for reached and one for announced, so the message goes out once until the city is selected again
 * or Init starts a new session.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include "Fixtures/Missions/MissionDirectorOnHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using FCalls = std::vector<std::string>;
// Compared with the whole log, so the order counts and no other host call may appear.
const FCalls Announcement = {"QueueSound(105, 100)", "PostMessage(5, -1, 80, 0, 0)"};

// Holds two career cities and selects the second, so reading the wrong record shows up as a wrong
// goal.
struct FGoal : TMissionDirectorOnHost<>
{
    explicit FGoal(int32 Goal = 1000)
    {
        FVertigyroCareerCityParams First;
        // Lower than the second city's goal: at 999 points this record would already count as
        // reached.
        First.Ctrl9 = 500;
        FVertigyroCareerCityParams Second;
        Second.Ctrl9 = Goal;
        Director.CareerCities = {First, Second};
        Director.SelectCareerCity(1);
    }
};
} // namespace

TEST(MissionLevelGoal, ReachedOnceAndAnnouncedOnce)
{
    FGoal Goal;
    Goal.Director.Points = 999;
    // One point short of 1000: neither a result nor a host call.
    EXPECT_FALSE(Goal.Director.CheckLevelGoal());
    EXPECT_TRUE(Goal.Host.Calls.empty());

    Goal.Director.Points = 1200;
    EXPECT_TRUE(Goal.Director.CheckLevelGoal());
    EXPECT_EQ(Goal.Host.Calls, Announcement);
    // Stops the test here if the message is absent, before index 0 is read.
    ASSERT_EQ(Goal.Host.Messages.size(), 1u);
    const FVertigyroMissionMessage& Message = Goal.Host.Messages[0];
    EXPECT_EQ(Message.Kind, EVertigyroMissionMessageKind::Started);
    EXPECT_EQ(Message.EventFlags, 0);
    EXPECT_FALSE(Message.bNegative);
    EXPECT_EQ(Message.EventName, "LEVEL GOAL REACHED! Land at the airport to complete the level.");
    // Repeating the check still reports the goal as reached; the log comparison further down shows
    // that it added nothing.
    EXPECT_TRUE(Goal.Director.CheckLevelGoal());

    // A drop below the goal and a climb back: still reached, never announced again.
    Goal.Director.Points = 400;
    // The result follows the current points, while the flag checked next remembers that the goal
    // was once met.
    EXPECT_FALSE(Goal.Director.CheckLevelGoal());
    EXPECT_TRUE(Goal.Director.bLevelGoalReached);
    Goal.Director.Points = 1000;
    // Exactly the goal is enough.
    EXPECT_TRUE(Goal.Director.CheckLevelGoal());
    EXPECT_EQ(Goal.Host.Calls, Announcement);

    // Selecting the city again starts the level afresh.
    Goal.Director.SelectCareerCity(1);
    Goal.Director.Points = 1000;
    EXPECT_TRUE(Goal.Director.CheckLevelGoal());
    // The log is never cleared in this test, so a second announcement doubles its length from 2 to
    // 4.
    EXPECT_EQ(Goal.Host.Calls.size(), 2 * Announcement.size());
}

// The first two rows set the career goal and the active goal on opposite sides of 1000 points, so
// using the wrong one flips the result. A goal of zero or below counts as no goal, although 1000
// points exceed it.
TEST(MissionLevelGoal, TheGoalIsTheCareerFilesRecord)
{
    struct FCase
    {
        const char* Label;
        int32 Goal;
        int32 CityIndex;
        int32 ActiveGoal; // what a user city or the settings left in the active record
        bool bReached;
    };
    const FCase Cases[] = {
        {"met", 1000, 1, 5000, true},
        {"the active record's goal is not read", 5000, 1, 10, false},
        {"no goal", 0, 1, 10, false},
        {"negative goal", -5, 1, 10, false},
        {"index past the list", 10, 2, 10, false},
        {"negative index", 10, -1, 10, false},
    };
    for (const FCase& Case : Cases)
    {
        FGoal Goal(Case.Goal);
        // Written directly instead of through SelectCareerCity, so that indexes outside the
        // two-entry list reach the check.
        Goal.Director.ActiveCityIndex = Case.CityIndex;
        Goal.Director.ActiveParams.Ctrl9 = Case.ActiveGoal;
        Goal.Director.Points = 1000;
        EXPECT_EQ(Goal.Director.CheckLevelGoal(), Case.bReached) << Case.Label;
    }

    FGoal Empty;
    // The index still says 1 while the list is empty, so the check must test the range before
    // reading a record.
    Empty.Director.CareerCities.clear();
    Empty.Director.Points = 100000;
    EXPECT_FALSE(Empty.Director.CheckLevelGoal());
}

TEST(MissionLevelGoal, WithoutAHostTheGoalIsReachedButNotAnnounced)
{
    FGoal Goal;
    Goal.Director.Host = nullptr;
    Goal.Director.Points = 1000;
    EXPECT_TRUE(Goal.Director.CheckLevelGoal());
    // Stays false because nothing was sent; reached and announced are separate for this reason.
    EXPECT_FALSE(Goal.Director.bLevelGoalAnnounced);

    Goal.Director.Init(&Goal.Host, 1); // a new session clears both
    EXPECT_FALSE(Goal.Director.bLevelGoalReached);
    Goal.Director.Points = 1000;
    EXPECT_TRUE(Goal.Director.CheckLevelGoal());
    // Exactly one announcement: the earlier check without a host logged nothing, and Init adds no
    // calls of its own.
    EXPECT_EQ(Goal.Host.Calls, Announcement);
}
