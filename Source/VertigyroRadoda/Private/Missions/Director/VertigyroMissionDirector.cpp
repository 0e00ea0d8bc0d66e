/*
 * Keeps the state that the rest of the director works on: the active city's weights, the score,
 * the event slots and the random generator. A city record passes through UpdateCategoryThresholds,
 * which turns it into the tier and the cumulative percentages that the scheduler compares its roll
 * with. Event slots are reused rather than erased, so an index stays put while its event runs.
 * Init comes first, since it sizes the tables and seeds the generator.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"
#include "Missions/Director/VertigyroMissionArithmetic.h"
#include "OriginalData/Tuning/TweakFile.h"

#include <algorithm>

namespace
{
// 100.0 in 16.16. NextRandomPeriod adds a draw of 0..32767, so a period runs from 100.0 to just
// under 100.5.
constexpr int32 RandomPeriodBase = 100 << 16;

constexpr FVertigyroCareerCityParams UserCityWeights = {0, 30.0f, 90.0f, 46.0f, 40.0f, 60.0f, 64.0f, 54.0f, 0, 0, 0};
} // namespace

// ---- Set-up and career city ----

void FVertigyroMissionDirector::Init(IVertigyroMissionHost* InHost, uint32 InSeed)
{
    Host = InHost;
    Seed = InSeed;
    Events.resize(EventTableSize);
    Flames.resize(FlameTableSize);
    BuildingFires.resize(BuildingFireTableSize);

    // Starting values only: Tick derives these four from Tuning again each frame.
    ScheduleInterval = Tuning.ScheduleIntervalSeconds;
    MaxActiveEvents = Tuning.MaxEventsBase + 1;
    RescueTime = Tuning.RescueTimeSeconds;
    NagPeriod = RescueTime / 8;

    Points = 0;
    Money = 0;
    bLevelGoalReached = false;
    bLevelGoalAnnounced = false;
    Tier = MinTier;
    SmoothedDeltaTime = 0;
    ScheduleTimer = InitialScheduleTimer;
    CategoryRoll = 0;
    // Makes the first scheduling compute the thresholds and draw a roll instead of using the 0 set
    // above.
    bRerollCategory = 1;
    PlacementFailures = 0;
    RunningEventCount = 0;
    PendingEventCount = 0;
    NextEventId = 0;
    SequenceCounters.fill(0);
    RiotCheckCounter = 0;
    SpareIndex = -1;
    ActiveFlameCount = 0;
    SpreadAccumulator = 0;
}

bool FVertigyroMissionDirector::LoadCareerTweak(const std::string& Path)
{
    FTweakFile File;
    std::string Error;
    if (!FTweakFile::Read(Path, File, Error))
    {
        return false;
    }

    // Cleared only after a successful read, so an unreadable file leaves the earlier cities in
    // place.
    CareerCities.clear();
    for (int32 CityIndex = 0; CityIndex < MaxCareerCities; ++CityIndex)
    {
        const FTweakSection* Section = File.FindSection(Printf("City%d", CityIndex));
        if (Section == nullptr)
        {
            // Records are packed: if City1 is absent, City2 gets index 1.
            continue;
        }
        std::array<int32, 11> Values = {};
        for (int32 Key = 0; Key < static_cast<int32>(Values.size()); ++Key)
        {
            Values[Key] = Section->GetInt(Printf("Ctrl%d_Value", Key), 0);
        }
        FVertigyroCareerCityParams Record;
        Record.Ctrl0 = Values[0];
        Record.Ctrl1 = static_cast<float>(Values[1]);
        Record.Ctrl2 = static_cast<float>(Values[2]);
        Record.Ctrl3 = static_cast<float>(Values[3]);
        Record.Ctrl4 = static_cast<float>(Values[4]);
        Record.Ctrl5 = static_cast<float>(Values[5]);
        Record.Ctrl6 = static_cast<float>(Values[6]);
        Record.Ctrl7 = static_cast<float>(Values[7]);
        Record.Ctrl8 = Values[8];
        Record.Ctrl9 = Values[9];
        Record.Ctrl10 = Values[10];
        CareerCities.push_back(Record);
    }

    // With no city section the list is now empty, but the active record and thresholds stay as
    // they were.
    if (CareerCities.empty())
    {
        return false;
    }
    ActiveCityIndex = 0;
    ActiveParams = CareerCities.front();
    UpdateCategoryThresholds();
    return true;
}

void FVertigyroMissionDirector::UpdateCategoryThresholds()
{
    // The original took Ctrl0 + 1 unchecked, and a tier outside 1..4 divides by zero in event set-up.
    Tier = static_cast<int32>(std::clamp<int64>(static_cast<int64>(ActiveParams.Ctrl0) + 1, MinTier, MaxTier));

    const float W1 = ActiveParams.Ctrl1;
    const float W2 = ActiveParams.Ctrl2;
    const float W3 = ActiveParams.Ctrl3;
    const float W4 = ActiveParams.Ctrl4;
    const float W5 = ActiveParams.Ctrl5;
    const float W6 = ActiveParams.Ctrl6;
    const float W7 = ActiveParams.Ctrl7;
    // Single precision in the original's order: the truncated shares depend on it.
    const float Sum = ((W7 + W6) + (W5 + W4)) + ((W3 + W1) + W2);
    // Written as a negation so that a NaN sum is caught too. With all thresholds at 0 no roll is
    // below any of them, and no category starts.
    if (!(Sum >= 1.0f))
    {
        CategoryThresholds.fill(0);
        return;
    }
    const float Scale = 1.0f / Sum;
    const std::array<float, CategoryCount> Weights = {W1, W2, W3, W4, W5, W6, W7};
    int64 Cumulative = 0;
    // The user city weights sum to 384, so the first share is 30 x 100 / 384 = 7.8, cut to 7. The
    // thresholds become 7, 30, 41, 51, 66, 82 and 96; rolls of 96 to 99 pick nothing. A share cut
    // to 0 repeats the threshold before it, and that category is not picked.
    for (int32 Category = 0; Category < CategoryCount; ++Category)
    {
        const float Share = (Weights[Category] * 100.0f) * Scale;
        Cumulative = HoldToInt32(Cumulative + FMath::TruncToInt(Share));
        CategoryThresholds[Category] = static_cast<int32>(Cumulative);
    }
}

// Starts the level afresh: points and goal flags are reset, money is carried over.
bool FVertigyroMissionDirector::SelectCareerCity(int32 Index)
{
    if (Index < 0 || Index >= static_cast<int32>(CareerCities.size()))
    {
        return false;
    }
    ActiveCityIndex = Index;
    ActiveParams = CareerCities[Index];
    UpdateCategoryThresholds();
    Points = 0;
    bLevelGoalReached = false;
    bLevelGoalAnnounced = false;
    return true;
}

// ActiveCityIndex is left alone, so lookups by that index still find the career record.
void FVertigyroMissionDirector::SetActiveCityRecord(const FVertigyroCareerCityParams& Record)
{
    ActiveParams = Record;
    UpdateCategoryThresholds();
}

void FVertigyroMissionDirector::SetActiveCityRecordWithScore(int32 InPoints, int32 InMoney,
                                                             const FVertigyroCareerCityParams& Record)
{
    SetActiveCityRecord(Record);
    Points = std::max(InPoints, 0);
    Money = std::max(InMoney, 0);
}

FVertigyroCareerCityParams FVertigyroMissionDirector::MakeUserCityParams(const FVertigyroCareerCityParams& Record)
{
    // Tier and weights are fixed; only the points goal and the completion money come from the
    // given record.
    FVertigyroCareerCityParams Result = UserCityWeights;
    Result.Ctrl9 = Record.Ctrl9;
    Result.Ctrl10 = Record.Ctrl10;
    return Result;
}

const FVertigyroCareerCityParams* FVertigyroMissionDirector::GetCareerCityParams(int32 Index) const
{
    if (Index < 0 || Index >= static_cast<int32>(CareerCities.size()))
    {
        return nullptr;
    }
    // Points into CareerCities, so it must not be kept across LoadCareerTweak, which rebuilds the
    // list.
    return &CareerCities[Index];
}

// ---- Score ----

void FVertigyroMissionDirector::ResetScore()
{
    Points = 0;
    Money = 1000;
}

void FVertigyroMissionDirector::ResetScoreWithMoney(int32 InMoney)
{
    Points = 0;
    Money = std::max(InMoney, 0);
}

void FVertigyroMissionDirector::AddMoney(int32 Amount)
{
    // A negative amount takes money away but stops at 0: 300 with -500 gives 0.
    AddNotBelowZero(Money, Amount);
}

// ---- Event table ----

int32 FVertigyroMissionDirector::FindEventIndex(int32 Id) const
{
    if (Id == -1)
    {
        return -1;
    }
    for (int32 Index = 0; Index < static_cast<int32>(Events.size()); ++Index)
    {
        // EndEvent leaves the id in the slot, so the active mark must be tested as well.
        if (Events[Index].bActive && Events[Index].Id == Id)
        {
            return Index;
        }
    }
    return -1;
}

// The pointer holds only until the event table is resized.
FVertigyroMissionEvent* FVertigyroMissionDirector::FindEvent(int32 Id)
{
    const int32 Index = FindEventIndex(Id);
    return Index < 0 ? nullptr : &Events[Index];
}

void FVertigyroMissionDirector::AddEventFlags(int32 Id, int32 Flags)
{
    if (FVertigyroMissionEvent* Event = FindEvent(Id))
    {
        Event->TypeFlags |= Flags;
    }
}

void FVertigyroMissionDirector::AdjustPickedUp(int32 Id, int32 Amount)
{
    if (FVertigyroMissionEvent* Event = FindEvent(Id))
    {
        AddNotBelowZero(Event->PickedUp, Amount);
    }
}

int32 FVertigyroMissionDirector::AllocateEvent()
{
    for (int32 Index = 0; Index < static_cast<int32>(Events.size()); ++Index)
    {
        if (!Events[Index].bActive)
        {
            // Wipes what the previous event left behind. Neither event count is raised here.
            Events[Index] = FVertigyroMissionEvent();
            return Index;
        }
    }
    return -1;
}

// Call it once per event: the active mark is not tested, and a second call would lower a count
// again.
void FVertigyroMissionDirector::EndEvent(int32 Index)
{
    if (Index < 0 || Index >= static_cast<int32>(Events.size()))
    {
        return;
    }
    FVertigyroMissionEvent& Event = Events[Index];
    Event.bActive = false;
    Event.TypeFlags = 0;
    // The state at this moment decides which count drops, so it must match the count the event was
    // entered in.
    int32& Count = Event.State == EVertigyroMissionEventState::Pending ? PendingEventCount : RunningEventCount;
    Count = std::max(Count - 1, 0);
}

void FVertigyroMissionDirector::GrowEventTable()
{
    const bool bAllActive =
        std::all_of(Events.begin(), Events.end(), [](const FVertigyroMissionEvent& Event) { return Event.bActive; });
    if (bAllActive)
    {
        // Resizing can move the events, which invalidates references and pointers into the table.
        Events.resize(Events.size() + 4);
    }
}

// ---- Generator ----

int32 FVertigyroMissionDirector::DrawRandom()
{
    // Unsigned arithmetic wraps by definition. The result is 0..32767 and never negative, so
    // callers can take a remainder directly; a seed of 1 gives 41. Each call advances Seed, so an
    // added or dropped draw shifts all later ones.
    Seed = Seed * 214013u + 2531011u;
    return static_cast<int32>((Seed >> 16) & 0x7FFF);
}

int32 FVertigyroMissionDirector::NextRandomPeriod()
{
    return RandomPeriodBase + DrawRandom();
}

void FVertigyroMissionDirector::PostHostMessage(int32 Kind, const FVertigyroMissionEvent* Event, int32 EventId,
                                                int32 Code, int32 Value, int32 Value2, bool bNegative)
{
    if (Host == nullptr)
    {
        return;
    }
    FVertigyroMissionMessage Message;
    Message.Kind = Kind;
    Message.EventId = EventId;
    Message.Code = Code;
    Message.Value = Value;
    Message.Value2 = Value2;
    Message.bNegative = bNegative;
    // Without an event the flags and name keep the message's defaults, while EventId is still
    // passed on.
    if (Event != nullptr)
    {
        Message.EventFlags = Event->TypeFlags;
        Message.EventName = Event->Name;
    }
    Host->PostMessage(Message);
}
