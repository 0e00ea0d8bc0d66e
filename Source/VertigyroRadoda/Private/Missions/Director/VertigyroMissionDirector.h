#pragma once

#include "Core/CoreTypes.h"
#include "Missions/Director/VertigyroCareerCityParams.h"
#include "Missions/Director/VertigyroMissionEvent.h"
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Missions/Director/VertigyroMissionFireRecords.h"
#include "Missions/Director/VertigyroMissionHost.h"
#include "Missions/Director/VertigyroMissionMessage.h"
#include "Missions/Director/VertigyroMissionNotice.h"
#include "Missions/Director/VertigyroMissionTuning.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class FArchive;

// Indices of the director's sixteen per-type sequence counters, in their saved order.
namespace EVertigyroMissionSequence
{
enum Type : int32
{
    PlaneCrash = 0,
    BuildingFire,
    MedEvac,
    Transport,
    Rescue,
    TrainCrash,
    Crime,
    SpareA,
    TrafficJam,
    CarFire,
    SpareB,
    Riot,
    SpareC,
    SpareD,
    SpareE,
    SpareF,
    Count
};
} // namespace EVertigyroMissionSequence

// The original mission engine as one plain, copyable value: the event table, the fires, the
// scheduler, the score and the active career city. It decides everything in integer and 16.16
// arithmetic with one linear congruential generator, and reaches the world only through Host.
// Its operations live in one file per concern: this file's .cpp the core and SavedState the saved
// block beside it; Notices/ the notices, awards and texts; Events/ the new events, the tile classes
// and the searches for event tiles; Fires/ the fire simulation; Schedule/ the tick, the scheduler,
// the dispatcher's call, the completion of events and the level goal.
class FVertigyroMissionDirector
{
public:
    static constexpr int32 EventTableSize = 30;
    static constexpr int32 FlameTableSize = 140;
    static constexpr int32 BuildingFireTableSize = 49;
    static constexpr int32 MaxCareerCities = 30;
    static constexpr int32 CategoryCount = 7;
    static constexpr int32 MinTier = 1;
    static constexpr int32 MaxTier = 4;
    static constexpr int32 InitialScheduleTimer = 180 << 16;
    static constexpr int32 NoSound = -1;

    // ---- State, in declaration (saved) order ----
    FVertigyroMissionTuning Tuning;
    IVertigyroMissionHost* Host = nullptr;
    uint32 Seed = 1;
    FVertigyroCareerCityParams ActiveParams;
    std::vector<FVertigyroCareerCityParams> CareerCities;
    int32 ActiveCityIndex = 0;
    std::vector<FVertigyroMissionEvent> Events;
    std::vector<FVertigyroMissionFlame> Flames;
    std::vector<FVertigyroBuildingFire> BuildingFires;
    int32 Points = 0;
    int32 Money = 0;
    bool bLevelGoalReached = false;
    bool bLevelGoalAnnounced = false;
    int32 Tier = 1;
    int32 Reserved = 0;
    std::array<int32, CategoryCount> CategoryThresholds = {}; // cumulative percentages
    int32 SmoothedDeltaTime = 0;                              // 16.16 seconds
    int32 ScheduleTimer = InitialScheduleTimer;               // 16.16 seconds
    int32 ScheduleInterval = 0;                               // 16.16
    int32 MaxActiveEvents = 0;
    int32 RescueTime = 0; // 16.16
    int32 NagPeriod = 0;  // 16.16
    int32 CategoryRoll = 0;
    int32 bRerollCategory = 1;
    int32 PlacementFailures = 0;
    int32 RunningEventCount = 0; // events not Pending
    int32 PendingEventCount = 0;
    int32 NextEventId = 0;
    std::array<int32, EVertigyroMissionSequence::Count> SequenceCounters = {};
    int32 RiotCheckCounter = 0;
    int32 SpareIndex = -1; // saved, never read
    int32 ActiveFlameCount = 0;
    int32 SpreadAccumulator = 0; // 16.16

    // ---- Set-up and career city ----
    // Binds the host, seeds the generator and resets the counters. The arrays get their saved
    // sizes; records already in them keep their contents.
    void Init(IVertigyroMissionHost* InHost, uint32 InSeed);
    // Reads "City0".."City29" of a career tweak file. A failed read keeps everything; a file
    // without cities empties the list and returns false.
    bool LoadCareerTweak(const std::string& Path);
    void UpdateCategoryThresholds();
    bool SelectCareerCity(int32 Index);
    void SetActiveCityRecord(const FVertigyroCareerCityParams& Record);
    void SetActiveCityRecordWithScore(int32 InPoints, int32 InMoney, const FVertigyroCareerCityParams& Record);
    static FVertigyroCareerCityParams MakeUserCityParams(const FVertigyroCareerCityParams& Record);
    const FVertigyroCareerCityParams* GetCareerCityParams(int32 Index) const; // null outside the list

    // ---- Score ----
    void ResetScore();
    void ResetScoreWithMoney(int32 InMoney);
    void AddMoney(int32 Amount);

    // ---- Event table ----
    FVertigyroMissionEvent* FindEvent(int32 Id);
    int32 FindEventIndex(int32 Id) const; // -1 for Id -1 or no active event with it
    void AddEventFlags(int32 Id, int32 Flags);
    void AdjustPickedUp(int32 Id, int32 Amount);
    int32 AllocateEvent(); // index of a reset free record, or -1
    void EndEvent(int32 Index);
    void GrowEventTable();

    // ---- Generator ----
    // One step of the generator: the 15-bit value. Every random choice of the mission rules, the
    // host's demolition debris and the actor's ignitions draw from here.
    int32 DrawRandom();
    int32 NextRandomPeriod(); // 16.16, 100.0 up to just under 100.5

    // ---- Notices, rewards and messages ----
    void HandleNotice(int32 Code, int32 EventId, int32 Count, bool bNoReward);
    void ApplyNotice(const FVertigyroMissionNotice& Notice);
    void ApplyNoticeReward(const FVertigyroMissionNotice& Notice, int32 EventIndex);
    void AwardEvent(const FVertigyroMissionEvent& Event);
    static std::string_view GetMessageText(int32 Code);
    static int32 GetTypeMessageId(int32 TypeFlags);
    void PostHostMessage(int32 Kind, const FVertigyroMissionEvent* Event, int32 EventId, int32 Code, int32 Value,
                         int32 Value2, bool bNegative);

    // ---- Event creation ----
    // The new event's id, or -1; a failed event leaves no active record and gives its id back.
    int32 CreateEvent(int32 X, int32 Y, int32 TypeFlags);
    // Chooses the tile itself near the player's view and keeps the placement bookkeeping.
    int32 TryStartEventOfType(int32 TypeFlags);
    // A hurt person: a MedEvac event that charges 250 Bucks, even below zero.
    int32 CreateInjuryMedevac(int32 X, int32 Y);
    // Console commands: they grow a full event table instead of failing.
    int32 StartRandomBuildingFire();
    int32 StartRandomCarFire();

    // ---- Event tiles ----
    // Classes of a building code; codes outside 0..255 have none.
    static bool IsEventTileCode(int32 Code);
    // Crimes, medevac and transport take place on these.
    static bool IsPersonTileCode(int32 Code);
    // Buildings with a roof people can be rescued from.
    static bool HasRooftopProperty(int32 Code);
    static bool IsHospitalCode(int32 Code);
    bool IsTileFreeForEvent(int32 X, int32 Y);
    // The first event tile on the rings 0..Radius around the tile, without a flame test.
    bool FindEventTileNear(int32 X, int32 Y, int32 Radius, int32& OutX, int32& OutY);
    // An active flame within four tiles on both axes, not on the tile itself.
    bool IsNearFlame(int32 X, int32 Y) const;
    // The tier's choice of building sizes for a random building fire; takes a draw above tier 1.
    bool AcceptsFireTile(int32 X, int32 Y);
    // Always a tile of the grid, near the player's view tile.
    void PickTileNearPlayer(int32& OutX, int32& OutY);
    // A drop-off away from the event, preferably on a roof.
    void FindOpenTileNear(int32 X, int32 Y, int32& OutX, int32& OutY);
    bool FindNearestHospitalTile(int32 X, int32 Y, int32& OutX, int32& OutY);

    // ---- Fire simulation ----
    static bool IsBurnableBuildingCode(int32 Code);
    int32 AllocateBuildingFire(int32 X, int32 Y); // index or -1
    bool IgniteBuilding(int32 BuildingFireIndex, int32 X, int32 Y, int32 EventId, bool bInitial);
    bool IgniteBuildingForEvent(int32 X, int32 Y, int32 EventId);
    bool AddFlame(int32 BuildingFireIndex, int32 X, int32 Y, int32 OffsetX, int32 OffsetZ, int32 Face, int32 EventId,
                  bool bNoReward);
    void TickFlames();
    // Water landing at a point of tile (TileX, TileY); returns the number of flames wetted.
    int32 DouseFiresAt(int32 TileX, int32 TileY, int32 OffsetX, int32 OffsetZ, int32 Amount);
    void ExtinguishFire(int32 FlameIndex, bool bByWater);
    void ReleaseFireCell(int32 FlameIndex, int32 NoticeCode);
    // The flame's building fire, or null when its index is outside the table.
    FVertigyroBuildingFire* FindBuildingFireOf(const FVertigyroMissionFlame& Flame);

    // ---- Saved state ----
    // Writes or reads the whole changing state as one block. A read is staged and replaces the
    // state only when the archive reports no error, so a damaged block changes nothing.
    bool Serialize(FArchive& Ar);

    // ---- Tick and scheduler ----
    // One frame of DeltaSeconds: the scheduler's countdown, a new event when it runs out, the fires,
    // then the completion of events.
    void Tick(float DeltaSeconds);
    // Starts an event at once, whatever the countdown and the hangar menu; true when one started.
    bool ScheduleEventNow();
    // Rolls a category when a roll is due and tries to start an event of it.
    void ScheduleNextEvent();
    // The id of the started event, or -1. Takes its draw first whatever the category.
    int32 StartEventOfCategory(int32 Category);
    // The event type a category offers at a tier for a draw; None for no category 1..7.
    static int32 GetCategoryEventType(int32 Category, int32 InTier, int32 Draw);
    // The dispatcher's words for a new event, queued on the host.
    void PlayDispatcherCall(const FVertigyroMissionEvent& Event);

    // ---- Completion and level goal ----
    // Ages, nags, tests, pays and ends the active events in index order.
    void CheckEventCompletion();
    // A jam cleared by other means: paid and ended; false without an active jam of that id.
    bool EndTrafficJamEvent(int32 Id);
    // True once the career city's points goal is met; the first time, it is announced.
    bool CheckLevelGoal();

    bool operator==(const FVertigyroMissionDirector&) const = default;

private:
    // The tier that sizes draws, in 1..4 whatever a test or a damaged value left in Tier.
    int32 DrawTier() const;
    uint8 TileCode(int32 X, int32 Y);
    int32 TakeNextEventId();
    int32 TakeSequenceNumber(int32 Sequence);             // the counter's number, then the counter raised
    void SetMedevacTarget(FVertigyroMissionEvent& Event); // the nearest hospital, else a drop-off
    // Type set-up of CreateEvent: fills the record at Index; false fails the event.
    bool SetUpEvent(int32 Index);
    bool SetUpRiot(int32 Index);
    // Counts the new event and announces it: the Started message and the dispatcher's call.
    void AnnounceNewEvent(int32 Index);
    int32 TryPlaceEvent(int32 TypeFlags);

    void TransferSavedState(FArchive& Ar);
    bool HasSavedTableSizes() const;
    void DropInactiveGrownEvents();
};
