/*
 * Answers the interpreter's questions about the world from test data instead of a running game.
 * Each override passes its fixed slot number and its plain arguments to Ask, which logs, counts
 * and picks the answer. The override then turns that number into its return type and fills any out
 * parameters from the public fields. Slot numbers are the contract with tests and answer
 * functions, so they must stay as they are.
 */
#include "Fixtures/Behavior/FakeBehaviorHost.h"

// Slots not named here keep the default 0, which boolean slots read as false.
FFakeBehaviorHost::FFakeBehaviorHost()
{
    Defaults[1] = 10;  // a pavement tile
    Defaults[20] = -1; // no seat count
    Defaults[25] = -1; // no building code
}

// Appends behind answers still waiting, so several calls for one slot are served in the order they
// were made. Slot must be from 0 to SlotCount - 1, as it indexes the array directly.
void FFakeBehaviorHost::Queue(int32 Slot, std::initializer_list<int32> Answers)
{
    Queued[static_cast<std::size_t>(Slot)].insert(Queued[static_cast<std::size_t>(Slot)].end(), Answers);
}

// Reduces the log to slot numbers in call order, for tests that care about the sequence and not
// the arguments. It is empty when logging is off.
std::vector<int32> FFakeBehaviorHost::CalledSlots() const
{
    std::vector<int32> Slots;
    Slots.reserve(Calls.size());
    for (const FCall& Call : Calls)
    {
        Slots.push_back(Call.Slot);
    }
    return Slots;
}

// The one place where answers are chosen. Logging and counting come before the choice, so they
// cover a question whichever source answers it.
int32 FFakeBehaviorHost::Ask(int32 Slot, std::initializer_list<double> Arguments)
{
    const std::size_t Index = static_cast<std::size_t>(Slot);
    if (bLogCalls)
    {
        Calls.push_back(FCall{Slot, std::vector<double>(Arguments)});
    }
    // Queued answers count as well: after two of them the answer function is first asked with
    // CallIndex 2.
    const int32 CallIndex = CallCounts[Index]++;
    std::deque<int32>& Answers = Queued[Index];
    if (!Answers.empty())
    {
        // Copied out first, because pop_front destroys the element.
        const int32 Answer = Answers.front();
        Answers.pop_front();
        return Answer;
    }
    if (AnswerFunction)
    {
        return AnswerFunction(Slot, CallIndex);
    }
    return Defaults[Index];
}

int32 FFakeBehaviorHost::GetPeopleTileClassHere()
{
    return Ask(1);
}

// A false answer also overwrites both coordinates with -1, so a test does not see stale values.
bool FFakeBehaviorHost::GetAgentTile(int32& OutTileX, int32& OutTileY)
{
    const bool bFound = AskBool(2);
    OutTileX = bFound ? TileX : -1;
    OutTileY = bFound ? TileY : -1;
    return bFound;
}

bool FFakeBehaviorHost::IsExtraWalkableTileClass(int32 BehaviorClass, int32 PeopleTileClass)
{
    // The explicit conversions are needed because braces reject a narrowing int32 to double.
    return AskBool(3, {double(BehaviorClass), double(PeopleTileClass)});
}

bool FFakeBehaviorHost::AnimateStep(FVertigyroPersonBehavior&)
{
    return AskBool(4);
}

bool FFakeBehaviorHost::IsPlayerNearby()
{
    return AskBool(5);
}

bool FFakeBehaviorHost::GetPlayerTileSpeedAndDirection(FVertigyroPersonBehavior&, FVertigyroPlayerTileMotion& OutMotion)
{
    const bool bFound = AskBool(6);
    // When nothing is found the result is a default-constructed motion, not PlayerMotion.
    OutMotion = bFound ? PlayerMotion : FVertigyroPlayerTileMotion();
    return bFound;
}

std::string FFakeBehaviorHost::GetTraceLabel(std::string& OutLabel)
{
    // The answer is ignored; the call only makes the question show up in the log and the count.
    Ask(7);
    OutLabel = Label;
    return OutLabel;
}

// The selection flag follows the answer in both directions, so a failed search also clears an
// earlier selection.
bool FFakeBehaviorHost::SelectNearestObject(FVertigyroPersonBehavior& Behavior, int32 ObjectClass,
                                            int32& OutDistanceTiles)
{
    const bool bFound = AskBool(8, {double(ObjectClass)});
    OutDistanceTiles = bFound ? Distance : -1;
    Behavior.bHasSelection = bFound;
    return bFound;
}

bool FFakeBehaviorHost::TestHelicopterCondition(FVertigyroPersonBehavior&, int32 Condition)
{
    return AskBool(9, {double(Condition)});
}

bool FFakeBehaviorHost::FaceSelection(FVertigyroPersonBehavior&)
{
    return AskBool(10);
}

bool FFakeBehaviorHost::FaceAwayFromSelection(FVertigyroPersonBehavior&)
{
    return AskBool(11);
}

bool FFakeBehaviorHost::FaceReactionSource(FVertigyroPersonBehavior&, bool bToward)
{
    return AskBool(12, {double(bToward)});
}

void FFakeBehaviorHost::ChatWithReactionSource(FVertigyroPersonBehavior&)
{
    Ask(13);
}

// The three out values are written even when the answer is false.
bool FFakeBehaviorHost::ProbeRiotCensus(FVertigyroPersonBehavior&, int32 RadiusTiles, int32& OutDirection,
                                        int32& OutMeanAgitation, int32& OutCount)
{
    const bool bFound = AskBool(14, {double(RadiusTiles)});
    OutDirection = ProbeDirection;
    OutMeanAgitation = ProbeMeanAgitation;
    OutCount = ProbeCount;
    return bFound;
}

void FFakeBehaviorHost::SetBumpRadiusFactor(float Factor)
{
    Ask(15, {double(Factor)});
}

bool FFakeBehaviorHost::JoinActiveRiot(FVertigyroPersonBehavior&)
{
    return AskBool(16);
}

bool FFakeBehaviorHost::LocateNearestFire(FVertigyroPersonBehavior&, int32 RadiusTiles, int32& OutDistanceTiles)
{
    const bool bFound = AskBool(17, {double(RadiusTiles)});
    // Unlike slot 8, this writes Distance whether or not a fire was found.
    OutDistanceTiles = Distance;
    return bFound;
}

int32 FFakeBehaviorHost::CountActiveMedevacEvents()
{
    return Ask(18);
}

bool FFakeBehaviorHost::BecomeMedevacPatient(FVertigyroPersonBehavior&)
{
    return AskBool(19);
}

int32 FFakeBehaviorHost::GetSelectionSeatCount(FVertigyroPersonBehavior&)
{
    return Ask(20);
}

bool FFakeBehaviorHost::StepTowardFollowTarget(FVertigyroPersonBehavior&)
{
    return AskBool(21);
}

int32 FFakeBehaviorHost::GetBehaviorRunCount()
{
    return Ask(22);
}

// The number is cast without a range check, so queued answers should be values of the enumeration.
EVertigyroGotoResult FFakeBehaviorHost::GotoSelectedObject(FVertigyroPersonBehavior&)
{
    return static_cast<EVertigyroGotoResult>(Ask(23));
}

// Only reports success or failure: the behaviour's frames are not changed, whatever the answer.
bool FFakeBehaviorHost::PushBehaviorProgram(FVertigyroPersonBehavior&, uint16 ProgramId)
{
    return AskBool(24, {double(ProgramId)});
}

int32 FFakeBehaviorHost::GetBuildingCodeHere()
{
    return Ask(25);
}

bool FFakeBehaviorHost::IsOnListedTileClass()
{
    return AskBool(26);
}

bool FFakeBehaviorHost::IsHeldByCarrier(FVertigyroPersonBehavior&)
{
    return AskBool(27);
}

bool FFakeBehaviorHost::CanAlightHere()
{
    return AskBool(28);
}

bool FFakeBehaviorHost::AlightHere()
{
    return AskBool(29);
}

// Boarding and the other carrying slots leave the behaviour untouched; a test that needs a changed
// state has to set it itself.
bool FFakeBehaviorHost::BoardSelection(FVertigyroPersonBehavior&)
{
    return AskBool(30);
}

bool FFakeBehaviorHost::PickUpSelection(FVertigyroPersonBehavior&)
{
    return AskBool(31);
}

bool FFakeBehaviorHost::UnloadSelection(FVertigyroPersonBehavior&)
{
    return AskBool(32);
}

bool FFakeBehaviorHost::ReleaseCarriedPerson(FVertigyroPersonBehavior&, bool bRelease)
{
    return AskBool(33, {double(bRelease)});
}

bool FFakeBehaviorHost::IsCarryingPerson()
{
    return AskBool(34);
}

bool FFakeBehaviorHost::CompleteBoarding(FVertigyroPersonBehavior&)
{
    return AskBool(35);
}

bool FFakeBehaviorHost::IsAboardHelicopter()
{
    return AskBool(36);
}

bool FFakeBehaviorHost::IsBoarding()
{
    return AskBool(37);
}

bool FFakeBehaviorHost::IsOnHomeTile()
{
    return AskBool(38);
}

bool FFakeBehaviorHost::SelectRescuedPassenger(FVertigyroPersonBehavior&)
{
    return AskBool(39);
}

void FFakeBehaviorHost::SetPassengerPortrait(int32 PortraitState)
{
    Ask(40, {double(PortraitState)});
}

void FFakeBehaviorHost::PlayVoice(int32 VoiceGroup, bool bAllocate, bool bPlain, bool bForce)
{
    // Booleans are logged as 0 or 1, so group 7 with only bPlain set is logged as 7, 0, 1, 0.
    Ask(41, {double(VoiceGroup), double(bAllocate), double(bPlain), double(bForce)});
}

void FFakeBehaviorHost::StopVoice()
{
    Ask(42);
}

int32 FFakeBehaviorHost::GetHelicopterFigure()
{
    return Ask(43);
}

void FFakeBehaviorHost::ReportStationUnitReturned(int32 Code)
{
    Ask(44, {double(Code)});
}

void FFakeBehaviorHost::ThrowObject(FVertigyroPersonBehavior&, bool bFaceFirst, bool bFirebomb)
{
    Ask(45, {double(bFaceFirst), double(bFirebomb)});
}

// Does not mark the behaviour in any way, in contrast to WriteOff below.
bool FFakeBehaviorHost::Die(FVertigyroPersonBehavior&)
{
    return AskBool(46);
}

void FFakeBehaviorHost::WriteOff(FVertigyroPersonBehavior& Behavior)
{
    // The slot's answer plays no part: the flag is set on each call.
    Ask(47);
    Behavior.bWrittenOff = true;
}

bool FFakeBehaviorHost::SelectPostTarget(FVertigyroPersonBehavior&)
{
    return AskBool(48);
}

bool FFakeBehaviorHost::IsSelectionHelicopter(FVertigyroPersonBehavior&)
{
    return AskBool(49);
}

bool FFakeBehaviorHost::IsNearSelection(FVertigyroPersonBehavior&, int32 Limit)
{
    return AskBool(50, {double(Limit)});
}

int32 FFakeBehaviorHost::GetCityTier()
{
    return Ask(51);
}

bool FFakeBehaviorHost::AnyPersonInState(int32 PersonState)
{
    return AskBool(52, {double(PersonState)});
}

void FFakeBehaviorHost::ReportBehaviorOutcome(FVertigyroPersonBehavior&, int32 Outcome)
{
    Ask(53, {double(Outcome)});
}

// Lets a test check through the log which opcode the interpreter did not know.
void FFakeBehaviorHost::RecordUnknownOpcode(int32 Opcode)
{
    Ask(54, {double(Opcode)});
}
