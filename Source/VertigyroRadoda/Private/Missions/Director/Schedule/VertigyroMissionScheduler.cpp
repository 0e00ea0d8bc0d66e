#include "Missions/Director/VertigyroMissionArithmetic.h"
#include "Missions/Director/VertigyroMissionDirector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>

// The director's frame and the scheduler: when the next event comes and of which kind.

namespace
{
namespace Type = EVertigyroMissionEventType;

constexpr int32 SmoothingShift = 3; // the smoothed frame time keeps seven eighths of itself
constexpr int32 NagPeriodShift = 3; // nags come every eighth of the rescue time

// Which event type a category offers at some tiers: the draw modulo Modulus picks a residue; the
// residues listed get their type, the others Default.
constexpr int32 LargestModulus = 12;

struct FCategoryChoice
{
    int32 Category;
    uint8 TierMask; // bit t - 1 for tier t
    int32 Modulus;  // 1..LargestModulus
    int32 Default;
    std::array<int32, LargestModulus> ByResidue; // 0: Default
};

constexpr uint8 Tiers(std::initializer_list<int32> List)
{
    uint8 Mask = 0;
    for (const int32 Tier : List)
    {
        Mask = static_cast<uint8>(Mask | (1 << (Tier - 1)));
    }
    return Mask;
}
constexpr uint8 AnyTier = 0xF;

// First match by category and tier, top to bottom.
constexpr FCategoryChoice CategoryChoices[] = {
    {1, Tiers({2}), 12, Type::BuildingFire, {Type::CarFireEvent, Type::PlaneCrash}},
    {1, Tiers({3, 4}), 12, Type::BuildingFire, {Type::CarFireEvent, Type::PlaneCrash, Type::Train}},
    {1, AnyTier, 8, Type::BuildingFire, {Type::CarFireEvent}},
    {2, Tiers({2}), 2, Type::Arsonist, {0, Type::Robber}},
    {2, Tiers({4}), 8, Type::Burglar, {Type::Mugger, Type::Robber, Type::Arsonist, Type::Arsonist}},
    {2, AnyTier, 5, Type::Burglar, {Type::Robber, Type::Arsonist, Type::Mugger}},
    {3, Tiers({2}), 4, Type::RooftopRescue, {Type::BoatRescue}},
    {3, Tiers({3}), 8, Type::BoatRescue, {Type::RooftopRescue, Type::TrainRescue}},
    {3, Tiers({4}), 5, Type::BoatRescue, {Type::RooftopRescue, Type::TrainRescue}},
    {3, AnyTier, 1, Type::RooftopRescue, {}},
    {4, AnyTier, 1, Type::Riot, {}},
    {5, AnyTier, 1, Type::TrafficJam, {}},
    {6, AnyTier, 1, Type::MedEvac, {}},
    {7, AnyTier, 1, Type::Transport, {}},
};

constexpr bool ResiduesFitTheirRows()
{
    for (const FCategoryChoice& Row : CategoryChoices)
    {
        if (Row.Modulus < 1 || Row.Modulus > LargestModulus)
        {
            return false;
        }
    }
    return true;
}
static_assert(ResiduesFitTheirRows());

int32 DeltaTimeToFixed(float DeltaSeconds)
{
    if (!std::isfinite(DeltaSeconds) || DeltaSeconds <= 0.0f)
    {
        return 0;
    }
    const double Fixed = static_cast<double>(DeltaSeconds) * 65536.0;
    if (Fixed >= static_cast<double>(std::numeric_limits<int32>::max()))
    {
        return std::numeric_limits<int32>::max();
    }
    return static_cast<int32>(Fixed); // below 1 this is 0
}
} // namespace

void FVertigyroMissionDirector::Tick(float DeltaSeconds)
{
    const int32 Dt16 = DeltaTimeToFixed(DeltaSeconds);
    MaxActiveEvents = HoldToInt32(static_cast<int64>(Tier) + Tuning.MaxEventsBase);
    ScheduleInterval = Tuning.ScheduleIntervalSeconds;
    RescueTime = Tuning.RescueTimeSeconds;
    NagPeriod = RescueTime >> NagPeriodShift;
    SmoothedDeltaTime =
        HoldToInt32((static_cast<int64>(Dt16) + 7 * static_cast<int64>(SmoothedDeltaTime)) >> SmoothingShift);

    if (RunningEventCount < MaxActiveEvents)
    {
        // Per tick, not per second: the countdown runs faster the higher the frame rate.
        const int64 FreeSlotsBeyondFirst = static_cast<int64>(RunningEventCount) - MaxActiveEvents + 1;
        const int64 Timer = static_cast<int64>(ScheduleTimer) + FreeSlotsBeyondFirst * Tuning.FreeSlotSpeedupSeconds -
                            SmoothedDeltaTime;
        // Held at one interval below zero: hours without a start (free roam, an open hangar menu)
        // must not wrap the saved countdown round to a long wait.
        ScheduleTimer = HoldToInt32(std::max(Timer, -static_cast<int64>(ScheduleInterval)));
    }

    if (ScheduleTimer < 0 && (Host == nullptr || !Host->IsHangarMenuOpen()))
    {
        ScheduleNextEvent();
    }
    TickFlames();
    CheckEventCompletion();
}

void FVertigyroMissionDirector::ScheduleNextEvent()
{
    if (bRerollCategory == 1)
    {
        UpdateCategoryThresholds();
        CategoryRoll = DrawRandom() % 100;
    }
    for (int32 Category = 1; Category <= CategoryCount; ++Category)
    {
        if (CategoryRoll < CategoryThresholds[Category - 1])
        {
            StartEventOfCategory(Category);
            return;
        }
    }
}

int32 FVertigyroMissionDirector::GetCategoryEventType(int32 Category, int32 InTier, int32 Draw)
{
    const uint8 TierBit = static_cast<uint8>(1 << (std::clamp(InTier, MinTier, MaxTier) - 1));
    const auto Choice = std::find_if(std::begin(CategoryChoices), std::end(CategoryChoices),
                                     [Category, TierBit](const FCategoryChoice& Row)
                                     { return Row.Category == Category && (Row.TierMask & TierBit) != 0; });
    if (Choice == std::end(CategoryChoices) || Draw < 0)
    {
        return Type::None;
    }
    const int32 ByResidue = Choice->ByResidue[Draw % Choice->Modulus];
    return ByResidue != Type::None ? ByResidue : Choice->Default;
}

int32 FVertigyroMissionDirector::StartEventOfCategory(int32 Category)
{
    const int32 TypeFlags = GetCategoryEventType(Category, Tier, DrawRandom());
    return TypeFlags == Type::None ? -1 : TryStartEventOfType(TypeFlags);
}

bool FVertigyroMissionDirector::ScheduleEventNow()
{
    const int64 Before = static_cast<int64>(RunningEventCount) + PendingEventCount;
    bRerollCategory = 1;
    ScheduleNextEvent();
    return static_cast<int64>(RunningEventCount) + PendingEventCount > Before;
}
