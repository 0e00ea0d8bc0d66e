/*
 * Pins two static lookups of the mission director: message codes to display text, and event type
 * flags to the id of the announcement message. Neither lookup needs a director instance or a host.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include <gtest/gtest.h>

TEST(MissionMessages, TextsByCode)
{
    EXPECT_EQ(FVertigyroMissionDirector::GetMessageText(930), "Fire Spreading!");
    EXPECT_EQ(FVertigyroMissionDirector::GetMessageText(952), "Vyr Injured!");
    EXPECT_EQ(FVertigyroMissionDirector::GetMessageText(959), "You Caused an Accident!");
    EXPECT_EQ(FVertigyroMissionDirector::GetMessageText(961), "Rioter Has Left!");
    // Codes just below 930 and just above 961 fall back to the generic text.
    EXPECT_EQ(FVertigyroMissionDirector::GetMessageText(929), "Mission update");
    EXPECT_EQ(FVertigyroMissionDirector::GetMessageText(962), "Mission update");
}

TEST(MissionMessages, TypeMessageIdsFirstRuleWins)
{
    namespace Type = EVertigyroMissionEventType;
    // Mixed flags pin the order of the rules: a robber alone gives 583, but with the burglar flag
    // added the burglar rule answers first with 580.
    const std::pair<int32, int32> Cases[] = {
        {Type::Riot | Type::Rescue, 571},
        {Type::RooftopRescue, 572},
        {Type::Rooftop, 587},
        {Type::BoatRescue, 573},
        {Type::TrainRescue, 573},
        {Type::Train, 574},
        {Type::MedEvac, 575},
        {Type::Transport, 576},
        {Type::PlaneCrash, 577},
        {Type::BuildingFire | Type::CarFire, 577},
        {Type::CarFireEvent, 584},
        {Type::TrafficJam, 585},
        {Type::Burglar | Type::Robber, 580},
        {Type::Arsonist, 581},
        {Type::Mugger, 582},
        {Type::Robber, 583},
        {Type::Ufo, 586},
        {Type::Debris, 587},
        {0, 587},
    };
    for (const auto& [Flags, Id] : Cases)
    {
        EXPECT_EQ(FVertigyroMissionDirector::GetTypeMessageId(Flags), Id) << Flags;
    }
}
