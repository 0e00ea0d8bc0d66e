/*
 * Checks the behaviour interpreter with tiny programs assembled record by record and run against a
 * fake host. A table drives most of it: each case builds its programs, optionally pushes saved
 * frames, runs one or more times, then compares the last result, the frames left and the clip. The
 * clip acts as a marker for the path taken, and a stopping record pins down where the run ended. A
 * separate test follows one behaviour through reset, waiting and the step budget.
 */
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"

#include "Fixtures/Behavior/BehaviorProgramBuilder.h"
#include "Fixtures/Behavior/FakeBehaviorHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using EResult = EVertigyroBehaviorRunResult;
using FBuilder = FBehaviorProgramBuilder;
// T and F are used as edge targets in place of a record index: they leave the program and hand
// true or false to the caller.
constexpr uint8 T = FBuilder::ReturnTrue;
constexpr uint8 F = FBuilder::ReturnFalse;
// Ends the run as Stopped and leaves the frame on this record, so the expected frames show which
// record was reached.
constexpr uint16 Stop = 16;
// Follows its true edge. ReturnThrough relies on this, since the false edge there would loop on
// record 0.
constexpr uint16 Nothing = 6;
constexpr uint16 Goto = 38;
constexpr uint16 SetClip = 1;
// Pushes the state program above its own frame and yields. Its frame stays on the same record, so
// a return from the state program executes it again.
constexpr uint16 RestartState = 26;

// Holds only the position of a frame, so comparisons ignore its locals.
struct FFrameAt
{
    int32 ProgramId;
    int32 RecordIndex;
    bool operator==(const FFrameAt&) const = default;
};

// Keeps the stack order, bottom frame first and running frame last.
std::vector<FFrameAt> FramesOf(const FVertigyroPersonBehavior& Behavior)
{
    std::vector<FFrameAt> Frames;
    for (const FVertigyroBehaviorFrame& Frame : Behavior.Frames)
    {
        Frames.push_back({Frame.ProgramId, Frame.RecordIndex});
    }
    return Frames;
}

// Lets gtest print a failing stack readably, such as 600@3. It must stay in the namespace of
// FFrameAt to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& Out, const FFrameAt& Frame)
{
    return Out << Frame.ProgramId << "@" << Frame.RecordIndex;
}

// Appends Count records whatever the program already holds; Count is not a final size. In
// FailedGotoAt18, 12 records, one clip record and 5 more put the GOTO at index 18.
FBuilder& PadTo(FBuilder& Builder, int32 Count, uint16 Opcode)
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Builder.Record(Opcode, T, F);
    }
    return Builder;
}

// Packs two characters with the first in the high byte, so "Ag" becomes 0x4167. The casts to uint8
// keep a negative char from spreading its sign into the other byte.
uint16 ClipWord(const char* Text)
{
    return static_cast<uint16>((uint8(Text[0]) << 8) | uint8(Text[1]));
}

// The caller sets clip "True" or "Fals" by how program 601 returns through the target.
std::function<void(FBuilder&)> ReturnThrough(uint8 Target)
{
    return [Target](FBuilder& B)
    {
        // The call goes to record 1 on true and to record 2 on false. Both then stop on record 3,
        // so only the clip tells the two returns apart.
        B.Program(600)
            .Call(601, 1, 2)
            .Record(SetClip, 3, 3, {ClipWord("Tr"), ClipWord("ue")})
            .Record(SetClip, 3, 3, {ClipWord("Fa"), ClipWord("ls")})
            .Record(Stop, T, F);
        B.Program(601).Record(Nothing, Target, 0);
    };
}

// A GOTO without selection at record 18 whose false edge leads to record 12 (clip "Old!").
std::function<void(FBuilder&)> FailedGotoAt18(int32 ProgramId)
{
    return [ProgramId](FBuilder& B)
    {
        B.Program(ProgramId);
        PadTo(B, 12, Stop).Record(SetClip, 13, 13, {ClipWord("Ol"), ClipWord("d!")});
        // Record 19 stops without touching the clip, so an empty clip proves the redirect and
        // "Old!" proves that the plain edge to 12 was followed.
        PadTo(B, 5, Stop).Record(Goto, 12, 12, {0}).Record(Stop, T, F);
    };
}

// One row of the table: the programs, the starting point and what must be left after the last run.
struct FRunCase
{
    const char* Name;
    std::function<void(FBuilder&)> Build;
    // Frames to start from (bottom first); empty to start fresh.
    std::vector<FFrameAt> StartFrames;
    // Only picks the program when the stack is empty or restarted; state 0 leads to program 600.
    int32 PersonState;
    int32 Runs; // the result and frames are those of the last run
    EResult Expected;
    std::vector<FFrameAt> ExpectedFrames;
    // Empty when no clip record may have run.
    std::string ExpectedClip;
};
} // namespace

TEST(VertigyroBehaviorInterpreter, EdgeCasesOfTheRunLoop)
{
    const FRunCase Cases[] = {
        {"A true loop on record 0 uses the budget and stays there",
         [](FBuilder& B) { B.Program(600).Record(Nothing, 0, 0); },
         {},
         0,
         1,
         EResult::OutOfBudget,
         {{600, 0}},
         ""},
        {"Twelve frames are pushed and the twelfth runs",
         [](FBuilder& B)
         {
             // 600 plus the eleven programs 2001 to 2011 make twelve frames. The last one returns
             // true, and the T edge of each caller passes that up until the stack is empty.
             B.Program(600).Call(2001, T, F);
             for (int32 Id = 2001; Id < 2011; ++Id)
             {
                 B.Program(Id).Call(Id + 1, T, F);
             }
             B.Program(2011).Record(0, T, F, {0});
         },
         {},
         0,
         1,
         EResult::Done,
         {},
         ""},
        {"A call from the twelfth frame restarts the state program",
         [](FBuilder& B)
         {
             B.Program(600).Call(2001, T, F);
             // One call more than in the case before: 2011 now calls 2012, which would need a
             // thirteenth frame.
             for (int32 Id = 2001; Id <= 2011; ++Id)
             {
                 B.Program(Id).Call(Id + 1, T, F);
             }
         },
         {},
         0,
         1,
         EResult::OutOfBudget,
         {{600, 0}},
         ""},
        {"Returning into a primitive runs it again instead of following an edge",
         [](FBuilder& B)
         {
             // Record 1 is not a call, so the return from 910 has no edge to take there. The
             // record is executed, sets the clip and moves on to the stop at 2; following an edge
             // directly would leave the clip empty.
             B.Program(600)
                 .Record(Stop, T, F)
                 .Record(SetClip, 2, 2, {ClipWord("Ag"), ClipWord("in")})
                 .Record(Stop, T, F);
             B.Program(910).Record(Nothing, T, F);
         },
         {{600, 1}, {910, 0}},
         0,
         1,
         EResult::Stopped,
         {{600, 2}},
         "Agin"},
        {"Opcode 26 below a returning state program restarts it again",
         [](FBuilder& B)
         {
             // The first run pushes 600 and yields. In the second, 600 returns, this record runs
             // again and pushes it anew, so both runs end with the same two frames.
             B.Program(1000).Record(RestartState, 1, 1);
             B.Program(600).Record(Nothing, T, F);
         },
         {{1000, 0}},
         0,
         2,
         EResult::Yielded,
         {{1000, 0}, {600, 0}},
         ""},
        {"Target 200 returns false", ReturnThrough(200), {}, 0, 1, EResult::Stopped, {{600, 3}}, "Fals"},
        {"Target 254 returns true", ReturnThrough(T), {}, 0, 1, EResult::Stopped, {{600, 3}}, "True"},
        {"A return walk passes a missing caller as a false return",
         [](FBuilder& B)
         {
             // The top 601 returns true, but the frame below points at record 40, which does not
             // exist. That turns the answer into false, so 600 goes to record 2, sets "Miss" and
             // stops on 1. A true return would have reached 1 with an empty clip.
             B.Program(600).Call(601, 1, 2).Record(Stop, T, F).Record(SetClip, 1, 1, {ClipWord("Mi"), ClipWord("ss")});
             B.Program(601).Record(Nothing, T, F);
         },
         {{600, 0}, {601, 40}, {601, 0}},
         0,
         1,
         EResult::Stopped,
         {{600, 1}},
         "Miss"},
        {"A jump past the end pops, and the caller calls again with fresh locals",
         [](FBuilder& B)
         {
             B.Program(600).Call(601, T, F);
             // Edge 2 leads to a stop, so locals left over from the previous call would show up as
             // Stopped instead of OutOfBudget.
             B.Program(601)
                 .Expression(FBuilder::LocalKind, 0, 2, FBuilder::LiteralKind, 0, 1, 2)
                 .Expression(FBuilder::LocalKind, 0, 5, FBuilder::LiteralKind, 1, 40, 40)
                 .Record(Stop, T, F);
             // Brings the program to 30 records, which leaves the jump target 40 past its end.
             PadTo(B, 27, Stop);
         },
         {},
         0,
         1,
         EResult::OutOfBudget,
         {{600, 0}},
         ""},
        {"A call of a missing program uses the budget in every run",
         [](FBuilder& B) { B.Program(600).Call(999, T, F); },
         {},
         0,
         3,
         EResult::OutOfBudget,
         {{600, 0}},
         ""},
        {"An empty stack restarts from person state -1 read as 65535",
         [](FBuilder& B) { B.Program(600).Record(0, T, F, {0}); },
         {},
         -1,
         1,
         EResult::Done,
         {},
         ""},
        {"A missing state program ends the run empty",
         [](FBuilder& B) { B.Program(601).Record(Stop, T, F); },
         {},
         0,
         1,
         EResult::Done,
         {},
         ""},
        {"An out-of-range saved record pops to a finished stack",
         [](FBuilder& B) { B.Program(600).Record(Stop, T, F); },
         {{600, -3}},
         0,
         1,
         EResult::Done,
         {},
         ""},
        {"A failed GOTO at 1150 record 18 goes to 19 instead of 12",
         FailedGotoAt18(1150),
         {{1150, 18}},
         0,
         1,
         EResult::Stopped,
         {{1150, 19}},
         ""},
        {"The GOTO row holds only for its own program",
         FailedGotoAt18(1151),
         {{1151, 18}},
         0,
         1,
         EResult::Stopped,
         {{1151, 13}},
         "Old!"},
        {"A failed GOTO at 1060 record 13 goes to 11 instead of 7",
         [](FBuilder& B)
         {
             B.Program(1060);
             // Stops fill 0 to 10, the clip record is 11, its stop 12 and the GOTO 13. The plain
             // edge to 7 would stop there with an empty clip.
             PadTo(B, 11, Stop).Record(SetClip, 12, 12, {ClipWord("Ne"), ClipWord("w!")}).Record(Stop, T, F);
             B.Record(Goto, 7, 7, {0});
         },
         {{1060, 13}},
         0,
         1,
         EResult::Stopped,
         {{1060, 12}},
         "New!"},
        {"Returning from 1102 at 1150 record 19 goes to 16 instead of 12",
         [](FBuilder& B)
         {
             B.Program(1150);
             // The clip record lands on 16 and the call on 19. The plain edge to 12 would hit a
             // Nothing record, return true and finish as Done.
             PadTo(B, 16, Nothing).Record(SetClip, 17, 17, {ClipWord("Ne"), ClipWord("w!")}).Record(Stop, T, F);
             B.Record(Stop, T, F).Call(1102, 12, 12);
             B.Program(1102).Record(Nothing, T, F);
         },
         {{1150, 19}},
         0,
         1,
         EResult::Stopped,
         {{1150, 17}},
         "New!"},
        {"Returning from 1102 at 1060 record 11 goes to 10 instead of 7",
         [](FBuilder& B)
         {
             B.Program(1060);
             // The clip record at 10 goes on to 7, the same record the plain edge names, so the
             // clip and not the frame reveals the redirect. Here 1102 returns false, which shows
             // that the redirect is not limited to true returns.
             PadTo(B, 10, Stop).Record(SetClip, 7, 7, {ClipWord("Ne"), ClipWord("w!")}).Call(1102, 7, 7);
             B.Program(1102).Record(Nothing, F, F);
         },
         {{1060, 11}},
         0,
         1,
         EResult::Stopped,
         {{1060, 7}},
         "New!"},
    };
    for (const FRunCase& Case : Cases)
    {
        FBuilder Builder;
        Case.Build(Builder);
        FVertigyroPersonBehavior Behavior;
        // Attributes are 16-bit words, so -1 is stored with the same bits as 65535.
        Behavior.Attributes[VertigyroBehaviorAttribute::PersonState] = static_cast<int16>(Case.PersonState);
        for (const FFrameAt& Frame : Case.StartFrames)
        {
            Behavior.PushFrame(Frame.ProgramId);
            // Set directly after the push so that a case can resume anywhere, including invalid
            // records such as -3.
            Behavior.Frames.back().RecordIndex = Frame.RecordIndex;
        }
        FFakeBehaviorHost Host;
        EResult Result = EResult::Yielded;
        for (int32 Run = 0; Run < Case.Runs; ++Run)
        {
            // The behaviour is carried from run to run while the programs are built again from the
            // same builder.
            Result = RunBehavior(Behavior, Builder.Build(), Host);
        }
        EXPECT_EQ(Result, Case.Expected) << Case.Name;
        EXPECT_EQ(FramesOf(Behavior), Case.ExpectedFrames) << Case.Name;
        EXPECT_EQ(Behavior.CurrentClip, Case.ExpectedClip) << Case.Name;
        // With tracing off no line is made, so nobody asks for the label.
        const std::vector<int32> Slots = Host.CalledSlots();
        EXPECT_EQ(std::count(Slots.begin(), Slots.end(), 7), 0) << Case.Name;
    }
}

TEST(VertigyroBehaviorInterpreter, ResetFromStateKeepsTheStoredWordAndCountsEveryStep)
{
    FBuilder Builder;
    Builder.Program(600).Record(0, T, F, {0});
    Builder.Program(800).Record(0, T, F, {0});
    FFakeBehaviorHost Host;

    FVertigyroPersonBehavior Behavior;
    Behavior.Attributes[VertigyroBehaviorAttribute::PersonState] = -1;
    EXPECT_EQ(RunBehavior(Behavior, Builder.Build(), Host), EResult::Done);
    // Reading the state as unsigned to find its program must not write the converted value back.
    EXPECT_EQ(Behavior.Attributes[VertigyroBehaviorAttribute::PersonState], -1);
    EXPECT_EQ(Behavior.Attributes[VertigyroBehaviorAttribute::PersonStateGroup], -2);
    EXPECT_EQ(Behavior.Attributes[VertigyroBehaviorAttribute::StateProgram], 600);

    // A wait of three yields three runs, the fourth answers true and returns.
    Behavior = FVertigyroPersonBehavior();
    Behavior.Attributes[VertigyroBehaviorAttribute::PersonState] = 6;
    // Needed before the next line, which writes to the top frame; a new behaviour has none.
    ResetPersonForState(Behavior, 6);
    // With 3 here the opcode 0 record yields three times. Left at zero, as in the run above, it
    // finishes within the first run.
    Behavior.Frames.back().Locals[0] = 3;
    for (int32 Run = 0; Run < 3; ++Run)
    {
        EXPECT_EQ(RunBehavior(Behavior, Builder.Build(), Host), EResult::Yielded) << Run;
    }
    EXPECT_EQ(RunBehavior(Behavior, Builder.Build(), Host), EResult::Done);
    EXPECT_EQ(Behavior.Attributes[VertigyroBehaviorAttribute::Head], 10);

    // Pushes and pops count: 64 calls of a returning program use the budget exactly, so the
    // 64th return ends the run on the caller's record 1.
    FBuilder Counting;
    // Both edges of the call lead back to record 0, so the program calls 601 again after each
    // return and never gets to the stop.
    Counting.Program(600).Call(601, 0, 0).Record(Stop, T, F);
    Counting.Program(601).Record(Nothing, T, T);
    Behavior = FVertigyroPersonBehavior();
    EXPECT_EQ(RunBehavior(Behavior, Counting.Build(), Host), EResult::OutOfBudget);
    // A budget that ran out after a push would leave 601 on top; a single frame shows that the
    // last counted step was a return.
    EXPECT_EQ(FramesOf(Behavior), (std::vector<FFrameAt>{{600, 0}}));
}
