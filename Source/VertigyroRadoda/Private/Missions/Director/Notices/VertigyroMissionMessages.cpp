/*
 * Turns numeric codes into what the mission messages need: GetMessageText gives the text of a
 * notice's message code, and GetTypeMessageId picks the id for an event's start and end from its
 * type flags. Both only read constant tables and have a fallback, so an unknown code or type still
 * gets an answer.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include <array>

namespace
{
namespace Type = EVertigyroMissionEventType;

constexpr int32 FirstMessageCode = 930;
// The position in the array is the code minus 930, so 961 reads entry 31. Inserting a line in the
// middle would shift the text of every code after it.
constexpr std::array<std::string_view, 32> MessageTexts = {
    "Fire Spreading!",         // 930
    "Fire Doused!",            // 931
    "Fire Destroyed Area!",    // 932
    "Area Saved!",             // 933
    "Debris Doused!",          // 934
    "Vyr Rescued!",            // 935
    "Vyr Transported!",        // 936
    "Vyr MedEvaced!",          // 937
    "Vyr Picked Up!",          // 938
    "Vyr Died!",               // 939
    "Vehicle Doused!",         // 940
    "Car UnJammed!",           // 941
    "Vehicle Burned!",         // 942
    "Waiting For Cops!",       // 943
    "Speeder Caught!",         // 944
    "UFO Shot Down!",          // 945
    "Vyr Mugged!",             // 946
    "SOS!",                    // 947
    "Burglary Committed!",     // 948
    "Arsonist On Loose!",      // 949
    "Vyrs Waiting!",           // 950
    "Cars Waiting!",           // 951
    "Vyr Injured!",            // 952
    "Copter Crashed!",         // 953
    "You Hurt A Vyr!",         // 954
    "Plane Shot Down!",        // 955
    "Boat Sunk!",              // 956
    "You Blocked Traffic!",    // 957
    "Train Destroyed!",        // 958
    "You Caused an Accident!", // 959
    "Missile Caused Damage!",  // 960
    "Rioter Has Left!",        // 961
};

// The Started and Ended message ids by type; the first rule that matches wins.
struct FTypeMessageRule
{
    int32 Bits;
    bool bNeedsAllBits;
    int32 MessageId;
};
// Order decides when several flags are set. Rooftop with Rescue must come before the Boat or
// Rescue rule, which matches either bit alone and would give 573 instead of 572. Likewise a
// building fire that has gained MedEvac gets 575, not 577.
constexpr std::array<FTypeMessageRule, 14> TypeMessageRules = {{
    {Type::Riot, false, 571},
    {Type::Rooftop | Type::Rescue, true, 572},
    {Type::Boat | Type::Rescue, false, 573},
    {Type::Train, false, 574},
    {Type::MedEvac, false, 575},
    {Type::Transport, false, 576},
    {Type::BuildingFire | Type::PlaneCrash, false, 577},
    {Type::CarFire, false, 584},
    {Type::TrafficJam, false, 585},
    {Type::Burglar, false, 580},
    {Type::Arsonist, false, 581},
    {Type::Mugger, false, 582},
    {Type::Robber, false, 583},
    {Type::Ufo, false, 586},
}};
constexpr int32 OtherTypeMessageId = 587;
} // namespace

std::string_view FVertigyroMissionDirector::GetMessageText(int32 Code)
{
    const int32 Offset = Code - FirstMessageCode;
    // Code 929 gives -1 and 962 gives 32; both are turned away here before the array is read.
    if (Offset < 0 || Offset >= static_cast<int32>(MessageTexts.size()))
    {
        return "Mission update";
    }
    return MessageTexts[Offset];
}

int32 FVertigyroMissionDirector::GetTypeMessageId(int32 TypeFlags)
{
    for (const FTypeMessageRule& Rule : TypeMessageRules)
    {
        const int32 Matched = TypeFlags & Rule.Bits;
        if (Rule.bNeedsAllBits ? Matched == Rule.Bits : Matched != 0)
        {
            return Rule.MessageId;
        }
    }
    return OtherTypeMessageId;
}
