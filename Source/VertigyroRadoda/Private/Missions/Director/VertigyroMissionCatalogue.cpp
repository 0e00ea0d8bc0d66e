/*
 * Two constant tables describe the event types: one is handed out whole for starting missions by
 * index, the other is searched for a label that fits an event's flags. Both live as long as the
 * program, so the spans and string views returned need no owner.
 */
#include "Missions/Director/VertigyroMissionCatalogue.h"

#include "Missions/Director/VertigyroMissionEventType.h"

#include <array>
#include <bit>

namespace
{
namespace Type = EVertigyroMissionEventType;

// The position of a row is its index for callers, so inserting or reordering rows changes which
// mission an index means.
constexpr std::array<FVertigyroMissionCatalogueRow, 16> MissionCatalogue = {{
    {Type::BuildingFire, "Building Fire", "Fire", "Flames around a building; climbs storeys and spreads."},
    {Type::CarFireEvent, "Car Fire", "Fire", "A traffic car set burning; its debris bit comes with it."},
    {Type::PlaneCrash, "Plane Crash", "Fire", "An ambient plane falls first (Pending), then burns."},
    {Type::Train, "Train Crash", "Fire", "An ambient train derails first (Pending), then burns."},
    {Type::Robber, "Robber", "Crime", "A robber on foot to be caught."},
    {Type::Arsonist, "Arsonist", "Crime", "A fire-setter on the loose; nags until caught."},
    {Type::Mugger, "Mugger", "Crime", "A mugger among pedestrians."},
    {Type::Burglar, "Burglar", "Crime", "A burglar's getaway car; needs a catch or a casualty."},
    {Type::RooftopRescue, "Rooftop Rescue", "Rescue", "People on a burning roof to be lifted off."},
    {Type::BoatRescue, "Boat Rescue", "Rescue", "A sinking ambient boat with people aboard."},
    {Type::TrainRescue, "Train Rescue", "Rescue", "A burning ambient train with passengers."},
    {Type::Riot, "Riot", "Riot", "A crowd to be dispersed before the nag periods run out."},
    {Type::TrafficJam, "Traffic Jam", "Traffic", "Claimed cars block a road; a mission from three cars."},
    {Type::MedEvac, "MedEvac", "MedEvac", "A patient to be flown to the nearest hospital."},
    {Type::Transport, "Transport", "Transport", "A fare to be carried to its drop-off tile."},
    {Type::Ufo, "UFO", "(none)", "The saucer; shooting it down pays, it is no job."},
}};

struct FTypeNameRow
{
    int32 Flags;
    std::string_view Name;
};
// Order matters only between rows with equally many bits, where the earlier one wins.
constexpr std::array<FTypeNameRow, 16> TypeNames = {{
    {Type::Riot, "Riot"},
    {Type::RooftopRescue, "Rooftop Rescue"},
    {Type::BoatRescue, "Boat Rescue"},
    {Type::TrainRescue, "Train Rescue"},
    {Type::MedEvac, "Medevac"},
    {Type::Transport, "Transport"},
    {Type::BuildingFire, "Fire"},
    {Type::PlaneCrash, "Plane Crash"},
    {Type::Train, "Train Crash"},
    {Type::Burglar, "Burglar"},
    {Type::Arsonist, "Arsonist"},
    {Type::Mugger, "Mugger"},
    {Type::Robber, "Robber"},
    {Type::CarFire, "Burning Car"},
    {Type::TrafficJam, "Traffic Jam"},
    {Type::Ufo, "Non-Mission Event"},
}};
} // namespace

std::span<const FVertigyroMissionCatalogueRow> GetMissionCatalogue()
{
    return MissionCatalogue;
}

// Scans every row and keeps the best so far. If one contained row has two bits and another has
// one, the two-bit row wins wherever it stands.
std::string_view MissionTypeNameForFlags(int32 Flags)
{
    std::string_view Best = "Unknown";
    int32 BestBits = 0;
    for (const FTypeNameRow& Row : TypeNames)
    {
        // std::popcount accepts only unsigned types, hence the cast.
        const int32 Bits = std::popcount(static_cast<uint32>(Row.Flags));
        // All of the row's bits must be present; extra bits in Flags do no harm. The strict
        // comparison keeps the earlier row on a tie, and a row without bits could never win.
        if ((Row.Flags & Flags) == Row.Flags && Bits > BestBits)
        {
            Best = Row.Name;
            BestBits = Bits;
        }
    }
    return Best;
}
