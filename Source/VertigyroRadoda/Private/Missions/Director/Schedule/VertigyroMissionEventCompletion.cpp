/*
 * Outcome counters that other code raises on an event are summed here and compared with the size
 * of the job, one test for each type bit the event carries. CheckEventCompletion walks the slots
 * in order and takes the finished, jam, cancelled and pending cases first, each of which can end
 * the pass for that event. What remains must satisfy all of its tests together before AwardEvent
 * and EndEvent run. EndTrafficJamEvent closes a jam by id without waiting for that walk.
 */
#include "Missions/Director/VertigyroMissionArithmetic.h"
#include "Missions/Director/VertigyroMissionDirector.h"
#include "Missions/Director/VertigyroRiotTraceClock.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>

// Every tick each active event ages, is nagged when the player leaves it waiting, and is paid and
// ended once its counters say the work is done. The order of the tests is behaviour: a nag resets
// the timer that a later test of the same event reads.

namespace
{
namespace Type = EVertigyroMissionEventType;
namespace State = EVertigyroMissionEventState;
namespace Notice = EVertigyroMissionNotice;

constexpr int32 PausedByNearbyPilot = Type::Robber | Type::Riot | Type::Arsonist | Type::Burglar | Type::Mugger;
// With offsets of 2 and 5 tiles the measure is 2 + 2 x 5 = 12 and the event pauses; with 3 and 5
// it is 13 and the event keeps ageing.
constexpr int64 PauseDistance = 12;         // tiles, min + 2 x max of the two axes
constexpr int32 JamExpirySeconds = 5898240; // 16.16, 90.0
constexpr int32 RiotCentreCheckTicks = 12;

// The total is 64-bit because the counters are held at the int32 limits: two counts of
// 2,000,000,000 give 4,000,000,000 here instead of overflowing.
int64 Sum(std::initializer_list<int32> Counts)
{
    int64 Total = 0;
    for (const int32 Count : Counts)
    {
        Total += Count;
    }
    return Total;
}

bool Has(const FVertigyroMissionEvent& Event, int32 Bits)
{
    return (Event.TypeFlags & Bits) != 0;
}

// Past the nag period the timer starts over and the caller nags.
bool TakeNag(FVertigyroMissionEvent& Event, int32 NagPeriod)
{
    // An event exactly at the period still waits. After the reset, a second call for the same
    // event in the same tick returns false for any period of 0 or more.
    if (Event.ElapsedSeconds <= NagPeriod)
    {
        return false;
    }
    Event.ElapsedSeconds = 0;
    return true;
}
} // namespace

void FVertigyroMissionDirector::CheckEventCompletion()
{
    for (int32 Index = 0; Index < static_cast<int32>(Events.size()); ++Index)
    {
        // This reference is used to the end of the pass, so nothing called from the loop body may
        // resize Events while it is still needed.
        FVertigyroMissionEvent& Event = Events[Index];
        if (!Event.bActive)
        {
            continue;
        }
        const int32 Id = Event.Id;

        // A criminal or a riot waits while the pilot hovers over it in a vehicle.
        bool bPaused = false;
        if (Has(Event, PausedByNearbyPilot) && Host != nullptr && !Host->IsPlayerOnFoot())
        {
            int32 PawnX = 0;
            int32 PawnY = 0;
            if (Host->GetPlayerPawnTile(PawnX, PawnY))
            {
                // Widened before the subtraction, so far-apart tile values cannot overflow.
                const int64 DX = std::abs(static_cast<int64>(PawnX) - Event.TileX);
                const int64 DY = std::abs(static_cast<int64>(PawnY) - Event.TileY);
                bPaused = std::min(DX, DY) + 2 * std::max(DX, DY) <= PauseDistance;
            }
        }
        // The pause stops only the timer; the completion tests below still run.
        if (!bPaused)
        {
            AddHeld(Event.ElapsedSeconds, SmoothedDeltaTime);
        }

        // A finished event is paid whatever its counters say.
        if (Event.State == State::Finished)
        {
            AwardEvent(Event);
            EndEvent(Index);
            continue;
        }
        if (Has(Event, Type::TrafficJam))
        {
            // JamCars must be at least 1, or a jam with no cars counted yet would pass as 0 >= 0
            // and be paid.
            if (Sum({Event.CarsUnjammed, Event.VehiclesBurned}) >= Event.JamCars && Event.JamCars >= 1)
            {
                AwardEvent(Event);
                EndEvent(Index);
                continue;
            }
            // An expired jam gives its vehicles back and ends without an award.
            if (Event.ElapsedSeconds > JamExpirySeconds)
            {
                if (Host != nullptr)
                {
                    Host->ReleaseEventVehicles(Id);
                }
                EndEvent(Index);
                continue;
            }
        }
        if (Event.State == State::Cancelled)
        {
            if (Has(Event, Type::TrafficJam) && Host != nullptr)
            {
                Host->ReleaseEventVehicles(Id);
            }
            EndEvent(Index);
            continue;
        }
        // Pending events have aged above but stop here: totals that are still 0 would otherwise
        // count as met.
        if (Event.State == State::Pending)
        {
            continue;
        }

        // A jam is done only by the cars test above; without this a formed jam that nobody cleared
        // would carry no condition here and be paid on the tick after it formed.
        bool bDone = !Has(Event, Type::TrafficJam);
        // Each test is and-ed in, so an event with several type bits ends only when every part is
        // done.
        if (Has(Event, Type::Debris))
        {
            bDone &= Sum({Event.DebrisDoused, Event.DebrisBurnedOut, Event.DebrisCleared}) >= Event.DebrisTotal;
        }
        if (Has(Event, Type::BuildingFire))
        {
            bDone &= Sum({Event.FlamesDoused, Event.FlamesBurnedOut}) >= Event.FlamesStarted;
        }
        if (Has(Event, Type::MedEvac))
        {
            // Picked up and delivered are separate thresholds. With 2 patients, 1 casualty and 1
            // on board, the tile is cleared, but the event stays open until that one is medevaced.
            if (Sum({Event.PickedUp, Event.Casualties}) >= Event.Patients)
            {
                Event.TileX = -1; // nobody left to pick up
                Event.TileY = -1;
            }
            bDone &= Sum({Event.Medevaced, Event.Casualties}) >= Event.Patients;
        }
        if (Has(Event, Type::Rescue))
        {
            if (Sum({Event.PickedUp, Event.Casualties}) >= Event.Victims)
            {
                Event.TileX = -1;
                Event.TileY = -1;
            }
            else if (TakeNag(Event, NagPeriod))
            {
                ApplyNoticeReward({Notice::Sos, Id, 0, 0, 1, false}, Index);
            }
            bDone &= Sum({Event.Rescued, Event.Casualties}) >= Event.Victims;
        }
        if (Has(Event, Type::Transport))
        {
            // Only the pickup tile is cleared, and the nag comes only while someone still waits
            // there.
            if (Sum({Event.PickedUp, Event.PassengersLost, Event.Casualties}) >= Event.Passengers)
            {
                Event.PickupX = -1;
                Event.PickupY = -1;
            }
            else if (TakeNag(Event, NagPeriod))
            {
                HandleNotice(Notice::PeopleWaiting, Id, 1, false);
            }
            bDone &= Sum({Event.Transported, Event.PassengersLost, Event.Casualties}) >= Event.Passengers;
        }
        if (Has(Event, Type::Riot))
        {
            const bool bRunning = Sum({Event.Dispersed, Event.Calmed, Event.Casualties, Event.Caught}) < Event.RiotSize;
            if (bRunning)
            {
                bDone = false;
            }
            else if (bDone)
            {
                // A riot that shares its event with unfinished debris keeps its trace event until
                // that part is done too.
                RemoveRiotTraceEvent(Id);
            }
            // The counter belongs to the director, not to the event, so each riot visited advances
            // it. A lone riot gets its centre looked up every 13 ticks, two riots share that
            // rhythm.
            if (RiotCheckCounter > RiotCentreCheckTicks)
            {
                RiotCheckCounter = 0;
                if (bRunning && Host != nullptr)
                {
                    Host->FindRiotCentre(Id, Event.TileX, Event.TileY);
                }
            }
            AddHeld(RiotCheckCounter, 1);
            if (bRunning && TakeNag(Event, NagPeriod))
            {
                HandleNotice(Notice::Sos, Id, 1, false);
            }
        }
        if (Has(Event, Type::CarFire))
        {
            bDone &= Sum({Event.VehiclesBurned, Event.VehiclesDoused}) >= Event.CarsBurning;
        }
        // The three types share the event's one timer, so a nag for an earlier entry holds back
        // the later ones. With 2 criminals and 1 caught, 1 < 2 keeps the event open.
        for (const auto& [Bit, NagCode] :
             {std::pair{Type::Robber, Notice::BurglaryCommitted}, std::pair{Type::Arsonist, Notice::ArsonistLoose},
              std::pair{Type::Mugger, Notice::PersonMugged}})
        {
            if (Has(Event, Bit) && Sum({Event.Caught, Event.Casualties}) < Event.CriminalCount)
            {
                bDone = false;
                if (TakeNag(Event, NagPeriod))
                {
                    ApplyNoticeReward({NagCode, Id, 0, 0, 1, false}, Index);
                }
            }
        }
        if (Has(Event, Type::Burglar) && Event.Caught == 0 && Event.Casualties == 0)
        {
            // Never completed without a catch or a casualty.
            bDone = false;
            if (TakeNag(Event, NagPeriod))
            {
                HandleNotice(Notice::BurglaryCommitted, Id, 1, false);
            }
        }

        // An event with none of the tested bits arrives with bDone still true and is paid on this
        // pass.
        if (bDone)
        {
            AwardEvent(Event);
            EndEvent(Index);
        }
    }
}

// Pays the jam whatever its car counters or state say; returns false for an unknown id or an event
// that is no jam.
bool FVertigyroMissionDirector::EndTrafficJamEvent(int32 Id)
{
    const int32 Index = FindEventIndex(Id);
    if (Index < 0 || !Has(Events[Index], Type::TrafficJam))
    {
        return false;
    }
    if (Host != nullptr)
    {
        Host->ReleaseEventVehicles(Id);
    }
    // The award comes first because EndEvent clears the type flags.
    AwardEvent(Events[Index]);
    EndEvent(Index);
    return true;
}
