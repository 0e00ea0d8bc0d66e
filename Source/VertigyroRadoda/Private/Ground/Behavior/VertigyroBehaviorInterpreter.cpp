/*
 * Runs a person's behaviour programs as a small stack machine. Each step looks up the top frame's
 * current record: a call record pushes the program whose number is its opcode, and any other
 * record runs as a primitive whose result picks an edge. An edge either jumps within the program
 * or returns, which pops the frame and settles the caller's call record with the returned truth.
 * The frames live in the person's behaviour, so a yielded run resumes from them later, and the two
 * state functions rebuild or extend the same stack.
 */
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"

#include "Ground/Behavior/VertigyroBehaviorHost.h"
#include "Ground/Behavior/VertigyroBehaviorOpcode.h"
#include "Ground/Behavior/VertigyroBehaviorPrimitives.h"
#include "Ground/VertigyroBehaviorTrace.h"
#include "Profile/People/VertigyroPeopleRules.h"

#include <string>

namespace
{
using namespace VertigyroBehavior;
namespace Attribute = VertigyroBehaviorAttribute;

// From this depth a restart swaps the top frame instead of adding one: 10 frames grow to 11, while
// 11 stay 11.
constexpr int32 RestartReplacesTopFrom = 11;

// Edges of the original programs that are replaced, matched on the edge being followed.
struct FEdgeRedirection
{
    int32 Opcode;
    // When set, the row applies to the false edge alone; otherwise it matches either outcome that
    // leads to Target.
    bool bOnlyOnFalse;
    int32 ProgramId;
    int32 RecordIndex;
    int32 Target;
    int32 NewTarget;
};

// For example, a Goto at record 18 of program 1150 that ends false with target 12 continues at
// record 19. Its true edge is left alone even if it also points to 12.
constexpr FEdgeRedirection EdgeRedirections[] = {
    {EVertigyroBehaviorOpcode::Goto, true, 1150, 18, 12, 19},
    {EVertigyroBehaviorOpcode::Goto, true, 1060, 13, 7, 11},
    {1102, false, 1150, 19, 12, 16},
    {1102, false, 1060, 11, 7, 10},
};

// The first matching row decides, and its new target is not looked up again. Without a match the
// target passes through unchanged, return targets included.
int32 RedirectEdge(int32 Opcode, bool bOutcome, const FVertigyroBehaviorFrame& Frame, int32 Target)
{
    for (const FEdgeRedirection& Edge : EdgeRedirections)
    {
        if (Edge.Opcode == Opcode && !(Edge.bOnlyOnFalse && bOutcome) && Edge.ProgramId == Frame.ProgramId &&
            Edge.RecordIndex == Frame.RecordIndex && Edge.Target == Target)
        {
            return Edge.NewTarget;
        }
    }
    return Target;
}

// The frame's current record, or none when its program is missing or the index is outside it.
const FVertigyroBehaviorRecord* FindCurrentRecord(const FBehaviorProgramSet& Programs,
                                                  const FVertigyroBehaviorFrame& Frame)
{
    const auto Found = Programs.find(Frame.ProgramId);
    if (Found == Programs.end())
    {
        return nullptr;
    }
    const std::vector<FVertigyroBehaviorRecord>& Records = Found->second.Instructions;
    if (Frame.RecordIndex < 0 || Frame.RecordIndex >= static_cast<int32>(Records.size()))
    {
        return nullptr;
    }
    // The pointer leads into the program set, not into the person's stack, so it stays usable
    // while frames are pushed and popped.
    return &Records[static_cast<std::size_t>(Frame.RecordIndex)];
}

// The target of the top frame's current record for the outcome, redirected; a missing record
// counts as a false return.
int32 FindEdgeTarget(const FBehaviorProgramSet& Programs, const FVertigyroBehaviorFrame& Frame, bool bOutcome)
{
    const FVertigyroBehaviorRecord* const Record = FindCurrentRecord(Programs, Frame);
    if (!Record)
    {
        return ReturnFalseTarget;
    }
    const int32 Target = bOutcome ? Record->TrueTarget : Record->FalseTarget;
    return RedirectEdge(Record->Opcode, bOutcome, Frame, Target);
}

// Follows an edge from the top frame: a jump moves it, a return pops it and follows the caller's
// call record in turn until a jump or a caller standing on a primitive (which runs again next).
// Answers false when the stack ran empty.
bool FollowEdge(FVertigyroPersonBehavior& Behavior, const FBehaviorProgramSet& Programs, bool bOutcome)
{
    // Needs at least one frame; RunBehavior tests for that just before the call.
    int32 Target = FindEdgeTarget(Programs, Behavior.Frames.back(), bOutcome);
    // Suppose record 4 of program A calls B and B returns true. B is popped and the true target of
    // A's record 4 is taken: a target of 6 moves A to record 6, while another return target pops A
    // as well.
    while (Target > LastJumpTarget)
    {
        Behavior.Frames.pop_back();
        if (Behavior.Frames.empty())
        {
            return false;
        }
        bOutcome = Target == ReturnTrueTarget;
        const FVertigyroBehaviorFrame& Caller = Behavior.Frames.back();
        const FVertigyroBehaviorRecord* const Record = FindCurrentRecord(Programs, Caller);
        if (!Record)
        {
            // A caller without a valid record cannot continue, so it returns false to its own
            // caller in the next round.
            Target = ReturnFalseTarget;
            continue;
        }
        // This happens when a frame was not pushed by a call record. RestartStateProgram, for one,
        // leaves its own record current below the new program.
        if (Record->Opcode < FirstCallOpcode)
        {
            return true;
        }
        Target = FindEdgeTarget(Programs, Caller, bOutcome);
    }
    Behavior.Frames.back().RecordIndex = Target;
    return true;
}

// Reading through uint16 keeps large states positive: 40000 is stored as -25536 and comes back as
// 40000.
int32 StateOf(const FVertigyroPersonBehavior& Behavior)
{
    return static_cast<uint16>(Behavior.Attributes[Attribute::PersonState]);
}

const char* ResultWord(EVertigyroPrimitiveResult Result)
{
    switch (Result)
    {
    case EVertigyroPrimitiveResult::True:
        return "TRUE";
    case EVertigyroPrimitiveResult::Yield:
        return "yield";
    case EVertigyroPrimitiveResult::Stop:
        return "STOP";
    default:
        return "false";
    }
}

void TraceCall(const FVertigyroPersonBehavior& Behavior, IVertigyroBehaviorHost& Host,
               const FVertigyroBehaviorFrame& Caller, int32 Callee)
{
    const int32 State = Behavior.Attributes[Attribute::PersonState];
    const FVertigyroTraceGate Gate = GetRecordTraceGate(State);
    // The label is requested only once the gate is open, so a closed trace does no string work.
    if (!Gate.IsOpen())
    {
        return;
    }
    std::string Label;
    Host.GetTraceLabel(Label);
    WritePeopleTraceLine(Gate, "%-18s %-11s BHAV %4d rec %2d  CALL %d", Label.c_str(), GetPersonStateTraceName(State),
                         Caller.ProgramId, Caller.RecordIndex, Callee);
}

// Program and record are those before the record ran.
void TraceRecord(const FVertigyroPersonBehavior& Behavior, IVertigyroBehaviorHost& Host, int32 ProgramId,
                 int32 RecordIndex, const FVertigyroBehaviorRecord& Record, EVertigyroPrimitiveResult Result)
{
    const int32 State = Behavior.Attributes[Attribute::PersonState];
    const FVertigyroTraceGate Gate = GetRecordTraceGate(State);
    if (!Gate.IsOpen())
    {
        return;
    }
    std::string Label;
    Host.GetTraceLabel(Label);
    WritePeopleTraceLine(Gate, "%-18s %-11s BHAV %4d rec %2d  op %-3d args %d,%d,%d,%d -> %s", Label.c_str(),
                         GetPersonStateTraceName(State), ProgramId, RecordIndex, Record.Opcode,
                         int16(Record.Operands[0]), int16(Record.Operands[1]), int16(Record.Operands[2]),
                         int16(Record.Operands[3]), ResultWord(Result));
}
} // namespace

void ResetPersonForState(FVertigyroPersonBehavior& Behavior, int32 PersonState)
{
    Behavior.Attributes[Attribute::PersonState] = static_cast<int16>(PersonState);
    Behavior.Attributes[Attribute::PersonStateGroup] = static_cast<int16>(GetPersonStateGroup(PersonState));
    if (PersonState == EVertigyroPersonState::MedevacPatient)
    {
        Behavior.Attributes[Attribute::Head] = MedevacPatientHeadValue;
    }
    // Clearing invalidates any reference to a frame that a caller still holds; RunBehavior
    // therefore returns or fetches the top frame anew after a reset.
    Behavior.Frames.clear();
    const int32 Program = GetInitialProgramForState(PersonState);
    Behavior.PushFrame(Program);
    Behavior.Attributes[Attribute::StateProgram] = static_cast<int16>(Program);
}

bool RestartStateProgram(FVertigyroPersonBehavior& Behavior)
{
    const int32 Program = GetInitialProgramForState(StateOf(Behavior));
    // Only the top frame is compared, so a state program waiting deeper in the stack does not
    // prevent another push.
    if (!Behavior.Frames.empty() && Behavior.Frames.back().ProgramId == Program)
    {
        return false;
    }
    if (static_cast<int32>(Behavior.Frames.size()) >= RestartReplacesTopFrom)
    {
        Behavior.Frames.pop_back();
    }
    Behavior.PushFrame(Program);
    return true;
}

EVertigyroBehaviorRunResult RunBehavior(FVertigyroPersonBehavior& Behavior, const FBehaviorProgramSet& Programs,
                                        IVertigyroBehaviorHost& Host)
{
    using EResult = EVertigyroBehaviorRunResult;
    // Guarantees a top frame for the loop below; later each path that pops tests for an empty
    // stack before it goes on.
    if (Behavior.Frames.empty())
    {
        ResetPersonForState(Behavior, StateOf(Behavior));
    }
    // Calls and silent returns use up steps too. A chain of records that never yields therefore
    // ends here with its frames kept, and the next run carries on from them.
    for (int32 Step = 0; Step < StepBudget; ++Step)
    {
        FVertigyroBehaviorFrame& Frame = Behavior.Frames.back();
        const FVertigyroBehaviorRecord* const Record = FindCurrentRecord(Programs, Frame);
        if (!Record)
        {
            // A missing program or a jump past the end returns silently to the caller's record,
            // which then runs again.
            Behavior.Frames.pop_back();
            if (Behavior.Frames.empty())
            {
                return EResult::Done;
            }
            continue;
        }
        if (Record->Opcode >= FirstCallOpcode)
        {
            // At the frame limit the call is not made: the person starts over with the state's
            // initial program, and the run ends even if steps remain.
            if (static_cast<int32>(Behavior.Frames.size()) >= MaxFrames)
            {
                ResetPersonForState(Behavior, StateOf(Behavior));
                return EResult::OutOfBudget;
            }
            // Frame refers into the stack, so it is traced before the push changes that stack.
            TraceCall(Behavior, Host, Frame, Record->Opcode);
            Behavior.PushFrame(Record->Opcode);
            continue;
        }
        // Copied because the primitive may change the stack, after which Frame can no longer be
        // read for the trace.
        const int32 ProgramId = Frame.ProgramId;
        const int32 RecordIndex = Frame.RecordIndex;
        const EVertigyroPrimitiveResult Result = ExecuteBehaviorPrimitive(Behavior, *Record, Host);
        TraceRecord(Behavior, Host, ProgramId, RecordIndex, *Record, Result);
        // No edge is followed on a yield, so the next run starts from the top frame as the
        // primitive left it: a Wait repeats its record, while RestartStateProgram begins the
        // pushed program.
        if (Result == EVertigyroPrimitiveResult::Yield)
        {
            return EResult::Yielded;
        }
        if (Result == EVertigyroPrimitiveResult::Stop)
        {
            return EResult::Stopped;
        }
        // A host operation may have emptied the stack; that ends the run like a final return.
        if (Behavior.Frames.empty() || !FollowEdge(Behavior, Programs, Result == EVertigyroPrimitiveResult::True))
        {
            return EResult::Done;
        }
    }
    return EResult::OutOfBudget;
}
