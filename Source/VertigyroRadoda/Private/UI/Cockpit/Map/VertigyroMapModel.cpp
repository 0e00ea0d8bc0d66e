/*
 * Answers the map's questions about its data without drawing: which colour a tile has, which icon
 * frames a mission type uses, and which mission comes next or before. Redraw asks for the colour
 * of each visible tile and the frames of each mission icon. The mission searches stop at the same
 * MaxListedMissions limit as the icon drawing, so a search never newly picks a mission beyond the
 * ones that can have an icon. Everything here works on values passed in and keeps no state.
 */
#include "UI/Cockpit/Map/VertigyroMapModel.h"

#include "Missions/Director/VertigyroMissionEventType.h"
#include "UI/Cockpit/Map/VertigyroMapColours.h"

#include <algorithm>
#include <array>

namespace
{
using namespace VertigyroMap;
namespace EType = EVertigyroMissionEventType;

// Mission icon frames of the mission strip.
constexpr int32 NoFrame = -1;
constexpr int32 CasualtyFrame = 1;
constexpr int32 CrimeFrame = 2;
constexpr int32 TransportFrame = 3;
constexpr int32 RescueFrame = 4;
constexpr int32 JamFrame = 5;
constexpr int32 RiotFrame = 6;
// MissionIconMaxFrames is 8, so 7 is the highest frame a full strip can hold. Frame 0 is not used
// by the table below.
constexpr int32 FireFrame = 7;

// Two values that the catalogue gives no type of their own.
constexpr int32 UnnamedCrimeA = 0x10000;
constexpr int32 UnnamedCrimeB = 0x40000;

struct FIconFramesRow
{
    int32 TypeFlags;
    FVertigyroMapIconFrames Frames;
};

// Rows match the whole flag value, so a combination such as BuildingFire with Debris needs a row
// of its own. The size is part of the type: raise it when adding a row.
constexpr std::array<FIconFramesRow, 19> IconFramesRows = {{
    {EType::BuildingFire, {FireFrame, NoFrame}},
    {EType::BuildingFire | EType::Debris, {FireFrame, NoFrame}},
    {EType::PlaneCrash | EType::Debris, {FireFrame, CasualtyFrame}},
    {EType::Train, {FireFrame, CasualtyFrame}},
    {EType::CarFireEvent, {FireFrame, NoFrame}},
    {EType::Rescue, {RescueFrame, NoFrame}},
    {EType::BoatRescue, {RescueFrame, NoFrame}},
    {EType::TrainRescue, {RescueFrame, NoFrame}},
    {EType::RooftopRescue, {RescueFrame, NoFrame}},
    {EType::MedEvac, {CasualtyFrame, RescueFrame}},
    {EType::Transport, {TransportFrame, TransportFrame}},
    {EType::Robber, {CrimeFrame, NoFrame}},
    {EType::Arsonist, {CrimeFrame, NoFrame}},
    {EType::Burglar, {CrimeFrame, NoFrame}},
    {EType::Mugger, {CrimeFrame, NoFrame}},
    {UnnamedCrimeA, {CrimeFrame, NoFrame}},
    {UnnamedCrimeB, {CrimeFrame, NoFrame}},
    {EType::TrafficJam, {JamFrame, JamFrame}},
    {EType::Riot, {RiotFrame, NoFrame}},
}};

// Building codes with colours of their own, and the code ranges of the map.
constexpr int32 FireStationCode = 211;
constexpr int32 PoliceStationCode = 210;
constexpr int32 HospitalCode = 209;
constexpr int32 FirstParkCode = 6;
constexpr int32 LastParkCode = 13;
constexpr int32 LoneParkCode = 213;
constexpr int32 FirstBuildingCode = 29;
constexpr int32 FirstTallBuildingCode = 112;
constexpr int32 FirstLandClass = 10;
constexpr int32 FirstRaisedClass = 32;
constexpr int32 LastRaisedClass = 47;

// Gives 0 for a tile outside the city or a grid that is too short, so callers need no bounds check
// of their own.
uint8 ReadGrid(const std::vector<uint8>& Grid, bool bInside, int64 Index)
{
    return bInside && Grid.size() >= static_cast<std::size_t>(CityTileCount) ? Grid[Index] : 0;
}

int32 ListedCount(std::span<const FVertigyroMapMission> Missions)
{
    return static_cast<int32>(std::min<std::size_t>(Missions.size(), MaxListedMissions));
}
} // namespace

bool FVertigyroMapMission::IsListedActive() const
{
    return bActive && State != EVertigyroMissionEventState::Pending;
}

// MarkerTiles is left out on purpose of this test: ReadGrid takes a missing marker grid as no
// markers.
bool FVertigyroMapTileBuffer::IsValid() const
{
    const std::size_t Whole = CityTileCount;
    return BuildingCodes.size() == Whole && TileClasses.size() == Whole && HeightLevels.size() == Whole;
}

// The product is widened to 64 bits before multiplying, so large sizes cannot wrap and pass the
// test. Blit relies on this check before it indexes Pixels.
bool FVertigyroMapIconStrip::IsUsable() const
{
    return FrameSize >= 1 && FrameCount >= 1 && Width >= 0 &&
           static_cast<int64>(Pixels.size()) >= static_cast<int64>(FrameSize) * Width;
}

uint8 GetTileColour(const FVertigyroMapTileBuffer& Buffer, int64 X, int64 Y, int32 Phase)
{
    const bool bInside = X >= 0 && X < CityTilesPerSide && Y >= 0 && Y < CityTilesPerSide;
    const int64 Index = bInside ? X + CityTilesPerSide * Y : 0;
    if (ReadGrid(Buffer.MarkerTiles, bInside, Index) != 0)
    {
        // The double modulo keeps the offset in 0..15 for a negative Phase too: -1 gives 15 and
        // colour 31, the same as Phase 15.
        return static_cast<uint8>(MapColours::FirstMarker + (Phase % AnimPhaseCount + AnimPhaseCount) % AnimPhaseCount);
    }
    const int32 Code = ReadGrid(Buffer.BuildingCodes, bInside, Index);
    // Codes 209 to 211 also lie in the tall building range, so they must be decided before the
    // range tests below.
    switch (Code)
    {
    case HospitalCode:
        return MapColours::Hospital;
    case PoliceStationCode:
        return MapColours::PoliceStation;
    case FireStationCode:
        return MapColours::FireStation;
    default:
        break;
    }
    const int64 SiteX = Buffer.HangarSite.X;
    const int64 SiteY = Buffer.HangarSite.Y;
    // Uses the raw tile position, not bInside. A site at (10, 20) covers x 10 to 13 and y 20 to
    // 23; a negative site is skipped.
    if (SiteX >= 0 && SiteY >= 0 && X >= SiteX && X < SiteX + HangarSiteSide && Y >= SiteY &&
        Y < SiteY + HangarSiteSide)
    {
        return MapColours::HangarSite;
    }
    // The lone park code, 213, would count as a tall building if this test came after the next
    // one.
    if ((Code >= FirstParkCode && Code <= LastParkCode) || Code == LoneParkCode)
    {
        return MapColours::Park;
    }
    if (Code >= FirstBuildingCode)
    {
        return Code < FirstTallBuildingCode ? MapColours::Building : MapColours::TallBuilding;
    }
    // Reached by codes 0 to 5 and 14 to 28, which have no colour of their own.
    const int32 Class = ReadGrid(Buffer.TileClasses, bInside, Index);
    const int32 Level = ReadGrid(Buffer.HeightLevels, bInside, Index);
    if (Class < FirstLandClass)
    {
        return MapColours::Water;
    }
    if (Class >= FirstRaisedClass && Class <= LastRaisedClass)
    {
        return static_cast<uint8>(Level + MapColours::RaisedLandBase);
    }
    // With levels 0..15 this gives 128 to 143, just short of Water at 144, while raised land gives
    // 80 to 95. Level 5 is 133 here and 85 when raised.
    return static_cast<uint8>(Level + MapColours::LandBase);
}

int32 NextActiveMission(std::span<const FVertigyroMapMission> Missions, int32 Index)
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= Missions.size())
    {
        return Index;
    }
    const int32 Listed = ListedCount(Missions);
    for (int32 Candidate = Index + 1; Candidate < Listed; ++Candidate)
    {
        if (Missions[Candidate].IsListedActive())
        {
            return Candidate;
        }
    }
    // The wrap stops before Index, so the current mission is only returned by the fallback below.
    // An Index of 35 among 40 missions finds nothing in the first loop and searches 0 to 29 here.
    for (int32 Candidate = 0; Candidate < std::min(Index, Listed); ++Candidate)
    {
        if (Missions[Candidate].IsListedActive())
        {
            return Candidate;
        }
    }
    return Index;
}

int32 PreviousActiveMission(std::span<const FVertigyroMapMission> Missions, int32 Index)
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= Missions.size())
    {
        return Index;
    }
    const int32 Listed = ListedCount(Missions);
    // Capping at Listed makes a start beyond the limit begin at the last listed mission: Index 35
    // of 40 starts at 29.
    for (int32 Candidate = std::min(Index, Listed) - 1; Candidate >= 0; --Candidate)
    {
        if (Missions[Candidate].IsListedActive())
        {
            return Candidate;
        }
    }
    for (int32 Candidate = Listed - 1; Candidate > Index; --Candidate)
    {
        if (Missions[Candidate].IsListedActive())
        {
            return Candidate;
        }
    }
    return Index;
}

FVertigyroMapIconFrames GetMissionIconFrames(int32 TypeFlags)
{
    for (const FIconFramesRow& Row : IconFramesRows)
    {
        if (Row.TypeFlags == TypeFlags)
        {
            return Row.Frames;
        }
    }
    return {};
}
