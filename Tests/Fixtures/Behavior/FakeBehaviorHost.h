#pragma once

#include "Core/CoreTypes.h"
#include "Ground/Behavior/VertigyroBehaviorHost.h"

#include <array>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// A behaviour host that logs every slot it is asked with its plain arguments (the behaviour
// itself is not logged) and answers from a script: per slot, queued answers first, then the
// answer function when set, then the slot's default. Answers are integers; boolean slots read
// non-zero as true, slot 23 takes it as the goto result. Like the real host, SELECT (slot 8) sets
// or clears the selection flag and the write-off (slot 47) sets WrittenOff.
class FFakeBehaviorHost : public IVertigyroBehaviorHost
{
public:
    // One more than the highest slot, 54, because slot numbers index the arrays directly. A new
    // slot needs this raised first.
    static constexpr int32 SlotCount = 55;

    // One logged question. Arguments of differing types are all stored as double, which holds
    // every int32 exactly.
    struct FCall
    {
        int32 Slot = 0;
        std::vector<double> Arguments;
        // Compares the slot and the arguments, so a test can match whole calls or whole logs
        // against expected ones.
        bool operator==(const FCall& Other) const = default;
    };

    // In the order asked; grows without limit while bLogCalls is set.
    std::vector<FCall> Calls;
    // Turning this off spares long runs the memory and allocations of the log. Answers and
    // CallCounts are not affected.
    bool bLogCalls = true;

    // The braces set every slot to 0 before the constructor changes a few of them.
    std::array<int32, SlotCount> Defaults{};
    // Answers are used up from the front, and an empty queue passes the question on to the next
    // source.
    std::array<std::deque<int32>, SlotCount> Queued;
    // (slot, how many times the slot was asked before) -> answer.
    std::function<int32(int32 Slot, int32 CallIndex)> AnswerFunction;
    // Counts every question per slot, including those answered from the queue or asked with
    // logging off.
    std::array<int32, SlotCount> CallCounts{};

    // Values written to out parameters.
    int32 TileX = 10;
    int32 TileY = 20;
    FVertigyroPlayerTileMotion PlayerMotion{10, 20, 4, 6};
    // Shared by the object search (slot 8) and the fire search (slot 17), so one value serves
    // both.
    int32 Distance = 3;
    // This and the next two fields are the results of the riot census, slot 14.
    int32 ProbeDirection = 13;
    int32 ProbeMeanAgitation = 5;
    int32 ProbeCount = 7;
    std::string Label = "FakePerson";

    FFakeBehaviorHost();

    // Each answer serves one question: queueing 1, 0 for a boolean slot makes it true once, then
    // false once, before the later sources take over.
    void Queue(int32 Slot, std::initializer_list<int32> Answers);
    std::vector<int32> CalledSlots() const;

    int32 GetPeopleTileClassHere() override;
    bool GetAgentTile(int32& OutTileX, int32& OutTileY) override;
    bool IsExtraWalkableTileClass(int32 BehaviorClass, int32 PeopleTileClass) override;
    bool AnimateStep(FVertigyroPersonBehavior& Behavior) override;
    bool IsPlayerNearby() override;
    bool GetPlayerTileSpeedAndDirection(FVertigyroPersonBehavior& Behavior,
                                        FVertigyroPlayerTileMotion& OutMotion) override;
    // Gives the label twice, through the out parameter and as the return value.
    std::string GetTraceLabel(std::string& OutLabel) override;
    bool SelectNearestObject(FVertigyroPersonBehavior& Behavior, int32 ObjectClass, int32& OutDistanceTiles) override;
    bool TestHelicopterCondition(FVertigyroPersonBehavior& Behavior, int32 Condition) override;
    bool FaceSelection(FVertigyroPersonBehavior& Behavior) override;
    bool FaceAwayFromSelection(FVertigyroPersonBehavior& Behavior) override;
    bool FaceReactionSource(FVertigyroPersonBehavior& Behavior, bool bToward) override;
    void ChatWithReactionSource(FVertigyroPersonBehavior& Behavior) override;
    bool ProbeRiotCensus(FVertigyroPersonBehavior& Behavior, int32 RadiusTiles, int32& OutDirection,
                         int32& OutMeanAgitation, int32& OutCount) override;
    void SetBumpRadiusFactor(float Factor) override;
    bool JoinActiveRiot(FVertigyroPersonBehavior& Behavior) override;
    bool LocateNearestFire(FVertigyroPersonBehavior& Behavior, int32 RadiusTiles, int32& OutDistanceTiles) override;
    int32 CountActiveMedevacEvents() override;
    bool BecomeMedevacPatient(FVertigyroPersonBehavior& Behavior) override;
    int32 GetSelectionSeatCount(FVertigyroPersonBehavior& Behavior) override;
    bool StepTowardFollowTarget(FVertigyroPersonBehavior& Behavior) override;
    int32 GetBehaviorRunCount() override;
    // The answer is read as a number of the result enumeration, not as a boolean.
    EVertigyroGotoResult GotoSelectedObject(FVertigyroPersonBehavior& Behavior) override;
    bool PushBehaviorProgram(FVertigyroPersonBehavior& Behavior, uint16 ProgramId) override;
    int32 GetBuildingCodeHere() override;
    bool IsOnListedTileClass() override;
    bool IsHeldByCarrier(FVertigyroPersonBehavior& Behavior) override;
    bool CanAlightHere() override;
    bool AlightHere() override;
    bool BoardSelection(FVertigyroPersonBehavior& Behavior) override;
    bool PickUpSelection(FVertigyroPersonBehavior& Behavior) override;
    bool UnloadSelection(FVertigyroPersonBehavior& Behavior) override;
    bool ReleaseCarriedPerson(FVertigyroPersonBehavior& Behavior, bool bRelease) override;
    bool IsCarryingPerson() override;
    bool CompleteBoarding(FVertigyroPersonBehavior& Behavior) override;
    bool IsAboardHelicopter() override;
    bool IsBoarding() override;
    bool IsOnHomeTile() override;
    bool SelectRescuedPassenger(FVertigyroPersonBehavior& Behavior) override;
    void SetPassengerPortrait(int32 PortraitState) override;
    void PlayVoice(int32 VoiceGroup, bool bAllocate, bool bPlain, bool bForce) override;
    void StopVoice() override;
    int32 GetHelicopterFigure() override;
    void ReportStationUnitReturned(int32 Code) override;
    void ThrowObject(FVertigyroPersonBehavior& Behavior, bool bFaceFirst, bool bFirebomb) override;
    bool Die(FVertigyroPersonBehavior& Behavior) override;
    void WriteOff(FVertigyroPersonBehavior& Behavior) override;
    bool SelectPostTarget(FVertigyroPersonBehavior& Behavior) override;
    bool IsSelectionHelicopter(FVertigyroPersonBehavior& Behavior) override;
    bool IsNearSelection(FVertigyroPersonBehavior& Behavior, int32 Limit) override;
    int32 GetCityTier() override;
    bool AnyPersonInState(int32 PersonState) override;
    void ReportBehaviorOutcome(FVertigyroPersonBehavior& Behavior, int32 Outcome) override;
    void RecordUnknownOpcode(int32 Opcode) override;

private:
    // Slot must be below SlotCount, since it is used as an index without a check. Not const, as
    // asking changes the log, the count and the queue.
    int32 Ask(int32 Slot, std::initializer_list<double> Arguments = {});
    // Any non-zero answer counts as true, so -1 does too.
    bool AskBool(int32 Slot, std::initializer_list<double> Arguments = {}) { return Ask(Slot, Arguments) != 0; }
};
