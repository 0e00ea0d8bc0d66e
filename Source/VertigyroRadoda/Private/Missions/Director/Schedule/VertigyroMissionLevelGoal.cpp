/*
 * Compares the score with the career city's goal, latches bLevelGoalReached when it is first met
 * and announces it through the host with a sound and a message.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

namespace
{
constexpr int32 GoalSound = 105;
constexpr int32 GoalSoundArgument = 100;
constexpr int32 GoalMessageCode = 80;
constexpr const char* GoalText = "LEVEL GOAL REACHED! Land at the airport to complete the level.";
} // namespace

bool FVertigyroMissionDirector::CheckLevelGoal()
{
    // The goal is the career file's, whatever record a user city or the city settings made active.
    const FVertigyroCareerCityParams* City = GetCareerCityParams(ActiveCityIndex);
    // A goal of 0 or less means none. Points that drop back under the goal give false again,
    // though the latch stays set.
    if (City == nullptr || City->Ctrl9 <= 0 || Points < City->Ctrl9)
    {
        return false;
    }
    if (bLevelGoalReached)
    {
        return true;
    }
    bLevelGoalReached = true;
    if (Host != nullptr && !bLevelGoalAnnounced)
    {
        Host->QueueSound(GoalSound, GoalSoundArgument);
        bLevelGoalAnnounced = true;
        FVertigyroMissionMessage Message;
        Message.Kind = EVertigyroMissionMessageKind::Started;
        Message.EventId = -1;
        Message.Code = GoalMessageCode;
        Message.EventName = GoalText;
        Host->PostMessage(Message);
    }
    return true;
}
