// How tools, vehicles and people reach the mission events, and what they may ask about them.
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Missions/Director/VertigyroRiotLog.h"
#include "Missions/Types/VertigyroFixedHeight.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
constexpr int32 JamFlag = 0x800;
// FindNearestRescueEvent needs just one of these bits, so an event carrying only 0x20 qualifies.
constexpr int32 RescueFlags = 0x10 | 0x20 | 0x80000;
// Applied to X and Y separately, so the reach is a square 300 cm across rather than a circle.
constexpr double FlameReachCm = 150.0;
constexpr double FlameHeightAboveCm = 100.0;

// Valid tiles run from 0 to 127 on both axes, so the -1 used for a missing tile fails here.
bool IsGridTile(int32 X, int32 Y)
{
    return X >= 0 && X < 128 && Y >= 0 && Y < 128;
}
} // namespace

void AVertigyroMissionSystemActor::NotifyEvent(int32 Code, int32 EventId, int32 Count, bool bNoReward)
{
    Director.HandleNotice(Code, EventId, Count, bNoReward);
}

// Carries a tile along with the code, which NotifyEvent has no way to pass.
void AVertigyroMissionSystemActor::ApplyEventNotice(int32 Code, int32 EventId, int32 X, int32 Y, int32 Count,
                                                    bool bNoReward)
{
    Director.ApplyNotice({Code, EventId, X, Y, Count, bNoReward});
}

void AVertigyroMissionSystemActor::NotifyCriminalCaught(int32 EventId)
{
    Director.HandleNotice(EVertigyroMissionNotice::CriminalCaught, EventId, 1, false);
}

void AVertigyroMissionSystemActor::CancelEvent(int32 EventId)
{
    // SetState reads the new state from the count argument, which is why the enum value stands
    // where other notices pass an amount.
    Director.HandleNotice(EVertigyroMissionNotice::SetState, EventId, EVertigyroMissionEventState::Cancelled, false);
}

// Returns true only when the notice was passed on. The checks come first, so an unknown, inactive
// or non-jam event produces no CarUnjammed notice.
bool AVertigyroMissionSystemActor::NotifyTrafficJamCleared(int32 EventId)
{
    const FVertigyroMissionEvent* const Event = Director.FindEvent(EventId);
    if (!Event || !Event->bActive || (Event->TypeFlags & JamFlag) == 0)
    {
        return false;
    }
    Director.HandleNotice(EVertigyroMissionNotice::CarUnjammed, EventId, 1, false);
    return true;
}

bool AVertigyroMissionSystemActor::ClearTrafficJamEvent(int32 EventId)
{
    return Director.EndTrafficJamEvent(EventId);
}

int32 AVertigyroMissionSystemActor::CreateEvent(int32 X, int32 Y, int32 TypeFlags)
{
    const int32 Id = Director.CreateEvent(X, Y, TypeFlags);
    // Runs after the director has tried to create the event, and also when it returned -1.
    ReleaseUnkeptRioters();
    return Id;
}

void AVertigyroMissionSystemActor::RemoveMissionAgents(int32 EventId)
{
    // An id of -1 means no event, so the traffic system is not even looked up for it.
    AVertigyroTrafficSystemActor* const Traffic = EventId == -1 ? nullptr : GetTrafficSystem();
    if (Traffic)
    {
        Traffic->DespawnEventAgents(EventId);
    }
}

void AVertigyroMissionSystemActor::PenalizeEvent(int32 EventId, EVertigyroMissionPassengerKind Kind, int32 Amount)
{
    (void)Kind;
    ReturnPickedUpPassengers(EventId, Amount);
}

int32 AVertigyroMissionSystemActor::FindEventIdWithFlags(int32 Flags) const
{
    for (const FVertigyroMissionEvent& Event : Director.Events)
    {
        // All requested bits must be set, and the first match in storage order wins. With Flags
        // 0x408 an event holding only 0x400 is passed over; with Flags 0 any active event matches.
        if (Event.bActive && (Event.TypeFlags & Flags) == Flags)
        {
            return Event.Id;
        }
    }
    return -1;
}

bool AVertigyroMissionSystemActor::AreRiotLogsEnabled() const
{
    return IsRiotLogEnabled() && IsRiotAgitationLogEnabled();
}

int32 AVertigyroMissionSystemActor::CountEventsWithFlags(int32 Flags) const
{
    // Uses the same all-bits test as FindEventIdWithFlags; keep the two in step.
    return static_cast<int32>(std::count_if(Director.Events.begin(), Director.Events.end(),
                                            [Flags](const auto& Event)
                                            { return Event.bActive && (Event.TypeFlags & Flags) == Flags; }));
}

bool AVertigyroMissionSystemActor::GetEventTargetTile(int32 EventId, int32& OutX, int32& OutY) const
{
    // Set before any check, so a caller that ignores the result sees -1, -1 and not an old tile.
    OutX = -1;
    OutY = -1;
    const int32 Index = Director.FindEventIndex(EventId);
    if (Index < 0)
    {
        return false;
    }
    const FVertigyroMissionEvent& Event = Director.Events[Index];
    if (!Event.bActive || !IsGridTile(Event.TargetX, Event.TargetY))
    {
        return false;
    }
    OutX = Event.TargetX;
    OutY = Event.TargetY;
    return true;
}

bool AVertigyroMissionSystemActor::FindNearestTrafficJamEvent(const FIntPoint& Tile, int32 Radius, FIntPoint& OutTile,
                                                              int32& OutEventId) const
{
    return FindNearestEvent(JamFlag, Tile, Radius, OutTile, OutEventId);
}

bool AVertigyroMissionSystemActor::FindNearestRescueEvent(const FIntPoint& Tile, int32 Radius, FIntPoint& OutTile,
                                                          int32& OutEventId) const
{
    return FindNearestEvent(RescueFlags, Tile, Radius, OutTile, OutEventId);
}

// One shared bit is enough here, unlike the all-bits test in FindEventIdWithFlags. OutTile keeps
// the caller's value when nothing is found; only OutEventId is reset.
bool AVertigyroMissionSystemActor::FindNearestEvent(int32 RequiredAnyFlags, const FIntPoint& Tile, int32 Radius,
                                                    FIntPoint& OutTile, int32& OutEventId) const
{
    OutEventId = -1;
    int32 Best = std::numeric_limits<int32>::max();
    for (const FVertigyroMissionEvent& Event : Director.Events)
    {
        if (!Event.bActive || (Event.TypeFlags & RequiredAnyFlags) == 0 || !IsGridTile(Event.TileX, Event.TileY))
        {
            continue;
        }
        const int32 Dx = std::abs(Event.TileX - Tile.X);
        const int32 Dy = std::abs(Event.TileY - Tile.Y);
        // The radius bounds each axis, giving a square search area. A tile exactly Radius away
        // still counts.
        if (std::max(Dx, Dy) > Radius)
        {
            continue;
        }
        // Integer estimate of the diagonal distance: the longer axis plus half the shorter one.
        // Offsets of 3 and 2 give 3 + 1 = 4. On equal distances the earlier event stays.
        const int32 Distance = std::max(Dx, Dy) + std::min(Dx, Dy) / 2;
        if (Distance < Best)
        {
            Best = Distance;
            OutTile = FIntPoint(Event.TileX, Event.TileY);
            OutEventId = Event.Id;
        }
    }
    return OutEventId != -1;
}

void AVertigyroMissionSystemActor::CollectFlameTileCounts(std::vector<FVertigyroFlameTileCount>& OutCounts) const
{
    OutCounts.clear();
    for (const FVertigyroMissionFlame& Flame : Director.Flames)
    {
        if (!Flame.bActive)
        {
            continue;
        }
        // Entries keep the order in which their tiles first appear. Flames on (4,5), (6,5) and
        // (4,5) give (4,5) with 2, then (6,5) with 1.
        const auto Found =
            std::find_if(OutCounts.begin(), OutCounts.end(),
                         [&Flame](const auto& Entry) { return Entry.X == Flame.TileX && Entry.Y == Flame.TileY; });
        if (Found != OutCounts.end())
        {
            ++Found->Count;
        }
        else
        {
            OutCounts.push_back({Flame.TileX, Flame.TileY, 1});
        }
    }
}

// Returns a signed fixed-point height, positive above the flame and negative below. Zero is
// reserved for no flame within reach or a point that is not finite.
int32 AVertigyroMissionSystemActor::GetHeightAboveNearestFlame(const FVector& WorldPoint) const
{
    // A NaN coordinate would make the reach comparisons below false, and each flame would then
    // count as within reach.
    if (!std::isfinite(WorldPoint.X) || !std::isfinite(WorldPoint.Y) || !std::isfinite(WorldPoint.Z))
    {
        return 0;
    }
    int32 Nearest = 0;
    for (const FVertigyroMissionFlame& Flame : Director.Flames)
    {
        FVector Point;
        if (!Flame.bActive || !GetFlameWorldPoint(Flame, Point) || std::abs(Point.X - WorldPoint.X) > FlameReachCm ||
            std::abs(Point.Y - WorldPoint.Y) > FlameReachCm)
        {
            continue;
        }
        // Measured from 100 cm above the flame's point: with the flame at Z 300 and the caller at
        // Z 500, the height is that of 100 cm.
        int32 Height = CentimetresToFixedRounded(WorldPoint.Z - (Point.Z + FlameHeightAboveCm));
        // An exact zero becomes 1 so that it is not mistaken for "no flame".
        Height = Height == 0 ? 1 : Height;
        // Nearest means smallest height difference, not horizontal distance. Widening to 64 bits
        // matters because the lowest int32 has no positive counterpart.
        if (Nearest == 0 || std::abs(static_cast<int64>(Height)) < std::abs(static_cast<int64>(Nearest)))
        {
            Nearest = Height;
        }
    }
    return Nearest;
}

bool AVertigyroMissionSystemActor::GetCareerCityRecord(int32 Index, FVertigyroCareerCityParams& OutRecord) const
{
    const FVertigyroCareerCityParams* const Record = Director.GetCareerCityParams(Index);
    if (!Record)
    {
        return false;
    }
    // The caller gets its own copy; on failure OutRecord is left as it was.
    OutRecord = *Record;
    return true;
}

bool AVertigyroMissionSystemActor::IsEventActive(int32 EventId) const
{
    const int32 Index = Director.FindEventIndex(EventId);
    // The index test must come first, since a negative index means the event was not found.
    return Index >= 0 && Director.Events[Index].bActive;
}
