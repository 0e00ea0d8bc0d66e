/*
 * Books what happens in a mission and pays for it. HandleNotice wraps its arguments in a record
 * for ApplyNotice, which first pays the immediate reward through ApplyNoticeReward and then
 * updates the event's counters, flags or state. When an event ends, AwardEvent turns those
 * counters into a closing payment. The reward step runs before the update and therefore sees the
 * event's old state, so a notice that starts a pending event is still rated as pending.
 */
#include "Missions/Director/VertigyroMissionArithmetic.h"
#include "Missions/Director/VertigyroMissionDirector.h"

#include <algorithm>

namespace
{
namespace Notice = EVertigyroMissionNotice;
namespace Type = EVertigyroMissionEventType;

constexpr int32 ChimeSound = 30;
constexpr int32 CheerSound = 33;
constexpr int32 NoRewardPenaltySound = 96;
constexpr int32 FirstWordArgument = 150;
constexpr int32 LastWordArgument = 50;
constexpr int32 JamCarsForMission = 3;
constexpr int32 RiotNagPeriodsPaid = 6;
// Notice 7 adds debris only to events that can shed it.
constexpr int32 DebrisShedders = Type::BuildingFire | Type::PlaneCrash | Type::Debris | Type::Train | Type::CarFire;

// The immediate reward of a notice code: the amounts per Count (or once when bPerCount is false).
struct FNoticeReward
{
    // Amounts are signed, and the defaults mean no reward at all. The table below fills the fields
    // by position, so their order must not change. MessageCode is used only when an amount is not
    // zero.
    int32 Points = 0;
    int32 Cash = 0;
    int32 MessageCode = 0;
    bool bPerCount = true;
    bool bChime = false;
};

// Codes that only change counters, such as FlameBurnedOut or SetTile, have no row and fall through
// to an empty reward.
FNoticeReward GetNoticeReward(const FVertigyroMissionTuning& T, int32 Code, bool bHasEvent, bool bRiotEvent)
{
    switch (Code)
    {
    case Notice::FlameStarted:
        return {-T.FlameSpreadPenalty, 0, 930};
    case Notice::FlameDoused:
        return {0, T.FlameDousedCash, 931, true, true};
    case Notice::AreaSaved:
        return {0, T.AreaSavedCash, 933, true, true};
    case Notice::DebrisDoused:
        return {0, T.DebrisDousedCash, 934, true, true};
    case Notice::PersonRescued:
        return {0, T.RescuedCash, 935, true, true};
    case Notice::PersonTransported:
        return {0, T.TransportedCash, 936, true, true};
    case Notice::PersonMedevaced:
        return {0, T.MedevacedCash, 937, true, true};
    case Notice::PersonPickedUp:
        return {0, T.PickedUpCash, 938, true, true};
    case Notice::RioterDispersed:
        return {10, 10, 961, true, true};
    case Notice::Casualty:
        // A death inside an event costs nothing here, because AwardEvent subtracts casualties from
        // its medevac and rescue rows. Outside an event the penalty is taken once, whatever Count
        // says.
        return {bHasEvent ? 0 : -T.DeathPenalty, 0, 939, false};
    case Notice::VehicleDoused:
        return {0, T.VehicleDousedCash, 940, true, true};
    case Notice::CarUnjammed:
        return {0, T.CarUnjammedCash, 941, true, true};
    case Notice::VehicleBurned:
        return {-T.CarFirePoints, 0, 942};
    case Notice::WaitingForPolice:
        return {0, T.WaitingForPoliceCash, 943, true, true};
    case Notice::SpeederCaught:
        return {T.SpeederPoints, T.SpeederCash, 944, true, true};
    case Notice::UfoShotDown:
        return {T.UfoPoints, T.UfoCash, 945, true, true};
    case Notice::PersonMugged:
        return {-10, 0, 946};
    case Notice::Sos:
        return {bRiotEvent ? -20 : -10, 0, 947};
    case Notice::BurglaryCommitted:
        return {-10, 0, 948};
    case Notice::ArsonistLoose:
        return {-10, 0, 949};
    case Notice::PeopleWaiting:
        return {-10, 0, 950};
    case Notice::CarsWaiting:
        return {-10, 0, 951};
    case Notice::CopterCrashed:
        return {-100, 0, 953, false};
    case Notice::PersonHurt:
        return {-100, -300, 954, false};
    case Notice::PlaneShotDown:
        return {-100, -200, 955, false};
    case Notice::BoatSunk:
        return {-100, -100, 956, false};
    case Notice::TrafficBlocked:
        return {-50, -50, 957, false};
    case Notice::TrainDestroyed:
        return {-100, -150, 958, false};
    case Notice::AccidentCaused:
        return {-100, -75, 959, false};
    case Notice::MissileDamage:
        return {-200, -200, 960, false};
    default:
        return {};
    }
}

bool IsPending(const FVertigyroMissionEvent& Event)
{
    return Event.State == EVertigyroMissionEventState::Pending;
}

// Keeps the event tallies from going negative when an event leaves a tally that is already at
// zero.
void LowerNotBelowZero(int32& Count)
{
    Count = std::max(Count - 1, 0);
}
} // namespace

void FVertigyroMissionDirector::HandleNotice(int32 Code, int32 EventId, int32 Count, bool bNoReward)
{
    FVertigyroMissionNotice Notice;
    Notice.Code = Code;
    Notice.EventId = EventId;
    Notice.Count = Count;
    Notice.bNoReward = bNoReward;
    ApplyNotice(Notice);
}

// The reward comes before the test for a missing event, so a notice that belongs to no event can
// still change points and cash, while everything below needs a live event.
void FVertigyroMissionDirector::ApplyNotice(const FVertigyroMissionNotice& NoticeRecord)
{
    const int32 Index = FindEventIndex(NoticeRecord.EventId);
    ApplyNoticeReward(NoticeRecord, Index);
    if (Index < 0)
    {
        return;
    }

    FVertigyroMissionEvent& Event = Events[Index];
    const int32 Count = NoticeRecord.Count;
    switch (NoticeRecord.Code)
    {
    case Notice::SetTile:
        Event.TileX = NoticeRecord.X;
        Event.TileY = NoticeRecord.Y;
        break;
    case Notice::FlameStarted:
        AddHeld(Event.FlamesStarted, Count);
        break;
    case Notice::FlameDoused:
        AddHeld(Event.FlamesDoused, Count);
        break;
    case Notice::FlameBurnedOut:
        AddHeld(Event.FlamesBurnedOut, Count);
        break;
    case Notice::AreaDestroyed:
        AddHeld(Event.AreasDestroyed, Count);
        break;
    case Notice::BuildingIgnited:
        AddHeld(Event.BuildingsIgnited, Count);
        break;
    case Notice::AreaSaved:
        AddHeld(Event.AreasSaved, Count);
        break;
    case Notice::DebrisAdded:
        // The flag set here is what later opens the debris row in AwardEvent. For other event
        // types the debris is not counted at all.
        if ((Event.TypeFlags & DebrisShedders) != 0)
        {
            Event.TypeFlags |= Type::Debris;
            AddHeld(Event.DebrisTotal, Count);
        }
        break;
    case Notice::DebrisBurnedOut:
        AddHeld(Event.DebrisBurnedOut, Count);
        break;
    case Notice::DebrisDoused:
        AddHeld(Event.DebrisDoused, Count);
        break;
    case Notice::SetTarget:
        Event.TargetX = NoticeRecord.X;
        Event.TargetY = NoticeRecord.Y;
        break;
    case Notice::RiotPersonAdded:
        AddHeld(Event.RiotSize, Count);
        break;
    case Notice::PatientAdded:
        // The event's type grows with its first patient, so it also earns the medevac row at the
        // end and may be announced under another message id. PassengerAdded does the same for
        // transport.
        Event.TypeFlags |= Type::MedEvac;
        AddHeld(Event.Patients, Count);
        break;
    case Notice::PassengerAdded:
        Event.TypeFlags |= Type::Transport;
        AddHeld(Event.Passengers, Count);
        break;
    case Notice::VictimAdded:
        AddHeld(Event.Victims, Count);
        break;
    case Notice::AuxAddA:
        AddHeld(Event.AuxCountA, Count);
        break;
    case Notice::PersonRescued:
        AddHeld(Event.Rescued, Count);
        break;
    case Notice::PersonTransported:
        AddHeld(Event.Transported, Count);
        break;
    case Notice::PersonMedevaced:
        AddHeld(Event.Medevaced, Count);
        break;
    case Notice::PersonPickedUp:
        AddHeld(Event.PickedUp, Count);
        break;
    case Notice::RioterDispersed:
        AddHeld(Event.Dispersed, Count);
        break;
    case Notice::RioterCalmed:
        AddHeld(Event.Calmed, Count);
        break;
    case Notice::AuxAddB:
        AddHeld(Event.AuxCountB, Count);
        break;
    case Notice::Casualty:
        AddHeld(Event.Casualties, Count);
        break;
    case Notice::CarFireAdded:
        AddHeld(Event.CarsBurning, Count);
        break;
    case Notice::JamCarAdded:
        AddHeld(Event.JamCars, Count);
        // With two cars held, one more reaches 3 and starts the mission. The pending test makes
        // this happen once; further cars only raise the count.
        if (IsPending(Event) && Event.JamCars >= JamCarsForMission)
        {
            // The jam has formed: it becomes a mission and is announced again.
            Event.State = EVertigyroMissionEventState::Running;
            Event.ElapsedSeconds = 0;
            // The running and pending tallies change together, so that one event is not counted in
            // both.
            AddHeld(RunningEventCount, 1);
            LowerNotBelowZero(PendingEventCount);
            PostHostMessage(EVertigyroMissionMessageKind::Started, &Event, Event.Id, GetTypeMessageId(Event.TypeFlags),
                            0, 0, false);
            PlayDispatcherCall(Event);
        }
        break;
    case Notice::VehicleDoused:
        AddHeld(Event.VehiclesDoused, Count);
        break;
    case Notice::CarUnjammed:
        AddHeld(Event.CarsUnjammed, Count);
        break;
    case Notice::VehicleBurned:
        AddHeld(Event.VehiclesBurned, Count);
        break;
    // Count carries the new state here, not a quantity. The tallies move only when the event
    // enters or leaves Pending, and every other state counts as running, so a change between two
    // such states leaves them alone.
    case Notice::SetState:
    {
        const bool bWasPending = IsPending(Event);
        const bool bBecomesPending = Count == EVertigyroMissionEventState::Pending;
        if (bWasPending && !bBecomesPending)
        {
            AddHeld(RunningEventCount, 1);
            LowerNotBelowZero(PendingEventCount);
        }
        else if (!bWasPending && bBecomesPending)
        {
            AddHeld(PendingEventCount, 1);
            LowerNotBelowZero(RunningEventCount);
        }
        Event.State = Count;
        break;
    }
    case Notice::SetPickup:
        Event.PickupX = NoticeRecord.X;
        Event.PickupY = NoticeRecord.Y;
        break;
    case Notice::PassengerLost:
        AddHeld(Event.PassengersLost, Count);
        break;
    case Notice::DebrisCleared:
        AddHeld(Event.DebrisCleared, Count);
        break;
    case Notice::SetBonusPoints:
        // Replaces the bonus instead of adding to it, unlike the counter notices.
        Event.BonusPoints = Count;
        break;
    case Notice::SetBonusCash:
        Event.BonusCash = Count;
        break;
    case Notice::AddCriminals:
        AddHeld(Event.CriminalCount, Count);
        break;
    case Notice::CriminalCaught:
        AddHeld(Event.Caught, Count);
        break;
    case Notice::Sos:
        if ((Event.TypeFlags & Type::Riot) != 0)
        {
            AddHeld(Event.CriminalCount, Count); // a riot counts its nag periods
        }
        break;
    default:
        break;
    }
}

// Pays at once and tells the host, with separate messages for points and cash. An event that is
// pending or marked as unrewarded blocks the payment, but a missing event does not.
void FVertigyroMissionDirector::ApplyNoticeReward(const FVertigyroMissionNotice& NoticeRecord, int32 EventIndex)
{
    if (NoticeRecord.bNoReward)
    {
        return;
    }
    const bool bHasEvent = EventIndex >= 0 && EventIndex < static_cast<int32>(Events.size());
    const FVertigyroMissionEvent* Event = bHasEvent ? &Events[EventIndex] : nullptr;
    if (Event != nullptr && (IsPending(*Event) || Event->bNoReward))
    {
        return;
    }

    const bool bRiotEvent = Event != nullptr && (Event->TypeFlags & Type::Riot) != 0;
    const FNoticeReward Reward = GetNoticeReward(Tuning, NoticeRecord.Code, Event != nullptr, bRiotEvent);
    // A Count of 3 on a reward of 10 gives 30; rewards not rated per count use 1. Scale is 64 bits
    // wide so that the product cannot overflow before HoldToInt32 narrows it.
    const int64 Scale = Reward.bPerCount ? NoticeRecord.Count : 1;
    const int32 PointsAmount = HoldToInt32(Reward.Points * Scale);
    const int32 CashAmount = HoldToInt32(Reward.Cash * Scale);

    if (PointsAmount != 0)
    {
        AddNotBelowZero(Points, PointsAmount);
    }
    if (CashAmount != 0)
    {
        AddNotBelowZero(Money, CashAmount);
    }
    // The chime depends on the notice alone, so it also sounds when tuning sets the amounts to
    // zero.
    if (Reward.bChime && Host != nullptr)
    {
        Host->PlaySound(ChimeSound);
        if (NoticeRecord.Code == Notice::UfoShotDown)
        {
            Host->PlaySound(CheerSound);
        }
    }
    // The message carries the rated amount and not the difference in the player's total.
    // PersonHurt, for example, posts -100 points and then -300 cash.
    if (PointsAmount != 0)
    {
        PostHostMessage(EVertigyroMissionMessageKind::Points, Event, NoticeRecord.EventId, Reward.MessageCode,
                        PointsAmount, 0, PointsAmount < 0);
    }
    if (CashAmount != 0)
    {
        PostHostMessage(EVertigyroMissionMessageKind::Cash, Event, NoticeRecord.EventId, Reward.MessageCode, CashAmount,
                        0, CashAmount < 0);
    }
}

// Each type flag opens its own row and the rows add up, so a building fire with patients is paid
// for both. Totals are kept in 64 bits until all rows are in. The event is only read; its state
// and the tallies are not touched here.
void FVertigyroMissionDirector::AwardEvent(const FVertigyroMissionEvent& Event)
{
    const FVertigyroMissionTuning& T = Tuning;
    const int32 Flags = Event.TypeFlags;
    int64 P = 0;
    int64 M = 0;
    int32 Sound = NoSound;

    // Rows in the original's order; a later row's sound replaces an earlier one.
    if ((Flags & Type::Debris) != 0)
    {
        // Debris that burned out cancels debris that was doused: 5 doused and 2 burned pay for 3,
        // and more burned than doused counts against the player.
        const int64 N = static_cast<int64>(Event.DebrisDoused) - Event.DebrisBurnedOut;
        P += N * T.DebrisPoints;
        M += N * T.DebrisCash;
        Sound = 95;
    }
    if ((Flags & Type::BuildingFire) != 0)
    {
        // One or three saved areas earn the bonus, while two do not.
        const int64 Saved = Event.AreasSaved & 1; // the original tests the low bit, not the count
        // The first building is itself counted as ignited, so a fire that never spread gives 1 - 0
        // - 1 = 0. Two buildings ignited and one destroyed give 1 - 1 - 2 = -2, which lowers the
        // payment.
        const int64 Unspread = 1 - static_cast<int64>(Event.AreasDestroyed) - Event.BuildingsIgnited;
        P += Saved * Event.BonusPoints + Unspread * T.FireSpreadPoints;
        M += Saved * Event.BonusCash + Unspread * T.FireSpreadCash;
        Sound = 95;
    }
    if ((Flags & Type::MedEvac) != 0)
    {
        // Four pickups are worth one delivery, and the shift drops the remainder: 2 medevaced, 5
        // picked up and 1 dead give 2 + 1 - 1 = 2.
        const int64 N = static_cast<int64>(Event.Medevaced) + (Event.PickedUp >> 2) - Event.Casualties;
        P += N * T.MedevacPoints;
        M += N * T.MedevacCash;
        Sound = 103;
    }
    if ((Flags & Type::Rescue) != 0)
    {
        // Train rescues count double and pickups count in full. With 3 rescued, 2 picked up and 1
        // dead, a train event gives 6 + 2 - 1 = 7, any other rescue 3 + 0 - 1 = 2.
        const int64 N = (Flags & Type::Train) != 0
                            ? 2 * static_cast<int64>(Event.Rescued) + Event.PickedUp - Event.Casualties
                            : static_cast<int64>(Event.Rescued) + (Event.PickedUp >> 2) - Event.Casualties;
        P += N * T.RescuePoints;
        M += N * T.RescueCash;
        Sound = (Flags & Type::Boat) != 0 ? 104 : 103;
    }
    if ((Flags & Type::Transport) != 0)
    {
        // Passengers lost are taken off one for one, so an event can end below zero here.
        const int64 N = static_cast<int64>(Event.PickedUp >> 2) - Event.PassengersLost + Event.Transported;
        P += N * T.TransportPoints;
        M += N * T.TransportCash;
        Sound = 97;
    }
    if ((Flags & Type::Riot) != 0)
    {
        // For a riot CriminalCount holds the nag periods that the Sos notice adds up, not a number
        // of people.
        const int64 NagPeriods = Event.CriminalCount;
        if (NagPeriods < RiotNagPeriodsPaid)
        {
            // The reward shrinks by a sixth per period: after 2 periods 600 points become 4 * 600
            // / 6 = 400. Multiplying before dividing keeps the fraction from being lost. From the
            // sixth period on nothing is added, and the row never turns negative.
            P += (RiotNagPeriodsPaid - NagPeriods) * T.RiotPoints / RiotNagPeriodsPaid;
            M += (RiotNagPeriodsPaid - NagPeriods) * T.RiotCash / RiotNagPeriodsPaid;
        }
        Sound = 102;
    }
    if ((Flags & Type::CarFire) != 0)
    {
        const int64 N = static_cast<int64>(Event.CarsUnjammed) - Event.VehiclesBurned;
        P += N * T.CarFirePoints;
        M += N * T.CarFireCash;
        Sound = 95;
    }
    if ((Flags & Type::TrafficJam) != 0)
    {
        const int32 Shift = IsPending(Event) ? 1 : 0; // a jam that never formed pays half
        P += T.TrafficJamPoints >> Shift;
        M += T.TrafficJamCash >> Shift;
        Sound = 101;
    }
    if ((Flags & Type::AnyCrime) != 0)
    {
        // A crime pays one flat amount, however many criminals were added or caught.
        P += T.CrimePoints;
        M += T.CrimeCash;
        Sound = 100;
    }
    if ((Flags & Type::Speeder) != 0)
    {
        P += T.SpeederPoints;
        M += T.SpeederCash;
        Sound = 99;
    }

    // Clearing the totals instead of returning early means that an unrewarded event still plays a
    // closing sound and posts its Ended message.
    if (Event.bNoReward)
    {
        P = 0;
        M = 0;
    }
    const int32 PointsAmount = HoldToInt32(P);
    // A closing payment can take points but not cash: a negative cash total becomes 0.
    const int32 CashAmount = std::max(HoldToInt32(M), 0);

    if (Host != nullptr)
    {
        // Zero points count as a failure too, so an event that breaks even gets the penalty sound
        // instead of its own.
        if (PointsAmount < 1)
        {
            Host->QueueSound(NoRewardPenaltySound, FirstWordArgument);
        }
        else
        {
            if (Sound != NoSound)
            {
                Host->QueueSound(Sound, FirstWordArgument);
            }
            // Picks one of the sounds 106 to 110. The draw is taken only with a host present and
            // points above zero, so it affects the random sequence only then.
            Host->QueueSound(110 - DrawRandom() % 5, LastWordArgument);
        }
    }
    if (PointsAmount != 0)
    {
        AddNotBelowZero(Points, PointsAmount);
    }
    if (CashAmount != 0)
    {
        // CashAmount cannot be negative here, so the plain addition is enough, while points need
        // the version with a floor.
        AddHeld(Money, CashAmount);
    }
    // Posted even when both amounts are zero, and unlike the immediate rewards it carries points
    // and cash in one message.
    PostHostMessage(EVertigyroMissionMessageKind::Ended, &Event, Event.Id, GetTypeMessageId(Event.TypeFlags),
                    PointsAmount, CashAmount, PointsAmount < 0);
}
