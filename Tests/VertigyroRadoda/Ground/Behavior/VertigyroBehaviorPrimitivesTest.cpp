/*
 * Runs single behaviour records against a hand-made person and a fake host that logs what it was
 * asked. The first test feeds a table of opcodes through ExecuteBehaviorPrimitive and compares the
 * result, the host calls, the low locals and, where given, other state. The second covers a local
 * number beyond the frame, draws with a bound of 0 and a person without frames, and the third goes
 * row by row through EvaluateBehaviorExpression. Host answers have to be queued before the record
 * runs, and the person's random seed is predicted by stepping a copy of it.
 */
#include "Ground/Behavior/VertigyroBehaviorPrimitives.h"

#include "Fixtures/Behavior/BehaviorProgramBuilder.h"
#include "Fixtures/Behavior/FakeBehaviorHost.h"
#include "Profile/People/VertigyroPeopleRules.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using EResult = EVertigyroPrimitiveResult;
using FCall = FFakeBehaviorHost::FCall;
using FBuilder = FBehaviorProgramBuilder;
namespace Attribute = VertigyroBehaviorAttribute;

// One row of the opcode table. Rows name only what differs from the defaults, so a row with just
// an opcode demands a True result, no host call and untouched locals 0 to 3.
struct FOpcodeCase
{
    uint16 Opcode = 0;
    // Raw 16-bit words; those a row leaves out are zero. Opcodes that want signed values
    // reinterpret them, so 0xFFFE reaches slot 9 as -2 for opcode 14.
    std::array<uint16, 4> Operands{};
    // (slot, answer) queued before the record runs.
    std::vector<std::pair<int32, int32>> Answers;
    // Compared whole and in order, so an extra, missing or swapped call fails the row. Arguments
    // matter because opcodes share slots: 30, 60 and 83 all ask slot 45, with {0, 0}, {0, 1} and
    // {1, 0}.
    std::vector<FCall> ExpectedCalls;
    EResult Expected = EResult::True;
    // Locals 0..3 afterwards; they start as 2, 0, 0, 0 (and local 9 as 5).
    std::array<int16, 4> Locals{2, 0, 0, 0};
    // Runs after MakeBehavior and before the record, for rows whose starting person must differ;
    // empty means no change.
    std::function<void(FVertigyroPersonBehavior&)> Setup;
    // Looks at state that the result, calls and locals don't show; empty means there is nothing
    // more to test.
    std::function<bool(const FVertigyroPersonBehavior&)> Check;
};

// Builds the common starting person, one frame of program 600 with values that leave room to move
// both ways. Agitation 7, for instance, rises to 10 with opcode 23 and operand 20, and falls to 0
// with 0xFFF6, which is -10.
FVertigyroPersonBehavior MakeBehavior()
{
    FVertigyroPersonBehavior Behavior;
    Behavior.Random = 0x1234;
    Behavior.PushFrame(600);
    // Countdown opcodes with operand 0 use this local: one run takes it from 2 to 1, so the row
    // sees a wait still going on. Rows with operand 3 use local 3 instead, which is 0 and so has
    // already run out.
    Behavior.Frames.back().Locals[0] = 2;
    // The highest local, outside the four that the table compares. Opcode 24 passes its 5 to slot
    // 14, and the clamping test counts it down to 4.
    Behavior.Frames.back().Locals[9] = 5;
    // Rows that need no selection clear this through NoSelection. Opcode 18, for example, asks
    // slot 10 when there is a selection but returns True without a call when there is none.
    Behavior.bHasSelection = true;
    Behavior.Attributes[Attribute::BehaviorClass] = 4;
    Behavior.Attributes[Attribute::Agitation] = 7;
    return Behavior;
}

// Turns a call list into text for failure messages. Arguments go through std::to_string as
// doubles, so slot 15 with argument 1.5 reads {15,1.500000}.
std::string Describe(const std::vector<FCall>& Calls)
{
    std::string Text;
    for (const FCall& Call : Calls)
    {
        Text += "{" + std::to_string(Call.Slot);
        for (const double Argument : Call.Arguments)
        {
            Text += "," + std::to_string(Argument);
        }
        Text += "}";
    }
    return Text;
}

bool ClipIs(const FVertigyroPersonBehavior& Behavior, const char* Clip)
{
    return Behavior.CurrentClip == Clip;
}

void NoSelection(FVertigyroPersonBehavior& Behavior)
{
    Behavior.bHasSelection = false;
}
} // namespace

// Each row is judged on four things: result, host calls, locals 0 to 3 and the optional Check.
// Where a slot has no queued answer the fake's default applies, and rows such as the second one
// for opcode 28 rely on that to act as a refusal.
TEST(VertigyroBehaviorPrimitives, EachOpcodeAsksItsSlotAndAnswers)
{
    // Opcode 15 stores 3 in local 2 in both rows where slot 8 answers 1, but with a second operand
    // of 0 instead of 4 it returns False and drops the selection. Opcode 53 drops it when slot 50
    // refuses after slot 8 agreed; if slot 8 itself refuses, slot 50 isn't asked.
    const auto SelectionCleared = [](const FVertigyroPersonBehavior& B) { return !B.bHasSelection; };
    // Stop comes in two forms. Opcodes 16, 40 and 66 set bEnded, while 37 stops with bWrittenOff
    // set and bEnded still false, so the result alone doesn't tell which one happened.
    const auto Ended = [](const FVertigyroPersonBehavior& B) { return B.bEnded; };
    // Opcode 1 packs four clip characters into two operands, high byte first: 0x4E6F is "No" and
    // 0x4D6F is "Mo". Opcodes 4, 34 and 38 also leave this clip behind in the rows where their
    // countdown local is already 0.
    const auto Standing = [](const FVertigyroPersonBehavior& B) { return ClipIs(B, "NoMo"); };
    // Several rows walk one opcode through its branches. Opcode 38 counts local 0 down and then
    // follows slot 23: answer 1 yields, 2 gives True, 3 or no answer gives False. Opcode 22 writes
    // locals 1 and 2 when slots 2 and 6 both answer 1, and neither when slot 6 refuses. Locals
    // hold 16 bits: 70000 is stored as 70000 - 65536 = 4464, and opcode 77 turns -5 into 5 but
    // leaves -32768, since 32768 doesn't fit. Opcodes 3, 81 and 255 are passed to slot 54 with
    // their own number.
    const FOpcodeCase Cases[] = {
        {.Opcode = 0, .Expected = EResult::Yield, .Locals = {1, 0, 0, 0}},
        {.Opcode = 0, .Operands = {3}, .Expected = EResult::True},
        {.Opcode = 1, .Operands = {0x4E6F, 0x4D6F}, .Check = Standing},
        {.Opcode = 4,
         .Answers = {{4, 1}},
         .ExpectedCalls = {{4, {}}},
         .Expected = EResult::Yield,
         .Locals = {1, 0, 0, 0}},
        {.Opcode = 4,
         .Answers = {{4, 0}},
         .ExpectedCalls = {{4, {}}},
         .Expected = EResult::False,
         .Locals = {1, 0, 0, 0}},
        {.Opcode = 4, .Operands = {3}, .Check = Standing},
        {.Opcode = 6},
        {.Opcode = 67},
        {.Opcode = 68},
        {.Opcode = 70},
        {.Opcode = 12, .Answers = {{23, 2}, {30, 1}}, .ExpectedCalls = {{23, {}}, {30, {}}}, .Locals = {1, 0, 0, 0}},
        {.Opcode = 12,
         .Answers = {{23, 2}, {30, 0}},
         .ExpectedCalls = {{23, {}}, {30, {}}},
         .Expected = EResult::False,
         .Locals = {1, 0, 0, 0}},
        {.Opcode = 13, .Operands = {0xFFFF}, .ExpectedCalls = {{53, {-1}}}},
        {.Opcode = 14, .Operands = {0xFFFE}, .Answers = {{9, 1}}, .ExpectedCalls = {{9, {-2}}}},
        {.Opcode = 15,
         .Operands = {5, 4, 7, 2},
         .Answers = {{8, 1}},
         .ExpectedCalls = {{8, {5}}},
         .Locals = {2, 0, 3, 0}},
        {.Opcode = 15,
         .Operands = {5, 0, 7, 2},
         .Answers = {{8, 1}},
         .ExpectedCalls = {{8, {5}}},
         .Expected = EResult::False,
         .Locals = {2, 0, 3, 0},
         .Check = SelectionCleared},
        {.Opcode = 15,
         .Operands = {5, 9, 9, 2},
         .ExpectedCalls = {{8, {5}}},
         .Expected = EResult::False,
         .Locals = {2, 0, 2000, 0}},
        {.Opcode = 16, .Expected = EResult::Stop, .Check = Ended},
        {.Opcode = 40, .Expected = EResult::Stop, .Check = Ended},
        {.Opcode = 17, .Answers = {{29, 1}}, .ExpectedCalls = {{29, {}}}},
        {.Opcode = 18, .ExpectedCalls = {{10, {}}}, .Expected = EResult::False},
        {.Opcode = 18, .Setup = NoSelection},
        {.Opcode = 19, .Operands = {10}, .ExpectedCalls = {{1, {}}}},
        {.Opcode = 19,
         .Operands = {0xFFFF},
         .Answers = {{1, -1}},
         .ExpectedCalls = {{1, {}}},
         .Expected = EResult::False},
        {.Opcode = 20, .ExpectedCalls = {{1, {}}}},
        {.Opcode = 20, .Answers = {{1, 7}}, .ExpectedCalls = {{1, {}}}, .Expected = EResult::False},
        {.Opcode = 21, .Answers = {{28, 1}}, .ExpectedCalls = {{28, {}}}},
        {.Opcode = 22,
         .Operands = {1, 2},
         .Answers = {{2, 1}, {6, 1}},
         .ExpectedCalls = {{2, {}}, {6, {}}},
         .Locals = {2, 4, 6, 0}},
        {.Opcode = 22,
         .Operands = {1, 2},
         .Answers = {{2, 1}},
         .ExpectedCalls = {{2, {}}, {6, {}}},
         .Expected = EResult::False},
        {.Opcode = 23,
         .Operands = {20},
         .Check = [](const FVertigyroPersonBehavior& B)
         { return B.Attributes[Attribute::Agitation] == 10 && B.Attributes[Attribute::PreviousAgitation] == 7; }},
        {.Opcode = 23,
         .Operands = {0xFFF6},
         .Check = [](const FVertigyroPersonBehavior& B) { return B.Attributes[Attribute::Agitation] == 0; }},
        {.Opcode = 24,
         .Operands = {9, 1, 2, 3},
         .Answers = {{14, 1}},
         .ExpectedCalls = {{14, {5}}},
         .Locals = {2, 5, 5, 7}},
        {.Opcode = 24, .Operands = {9, 1, 2, 3}, .ExpectedCalls = {{14, {5}}}, .Expected = EResult::False},
        {.Opcode = 25, .Operands = {0xFFFF}, .ExpectedCalls = {{25, {}}}},
        {.Opcode = 26, .Check = [](const FVertigyroPersonBehavior& B) { return B.Frames.size() == 1; }},
        {.Opcode = 26,
         .Expected = EResult::Yield,
         .Locals = {0, 0, 0, 0},
         .Setup = [](FVertigyroPersonBehavior& B) { B.Attributes[Attribute::PersonState] = 3; },
         .Check = [](const FVertigyroPersonBehavior& B)
         { return B.Frames.size() == 2 && B.Frames[1].ProgramId == 850; }},
        {.Opcode = 27, .ExpectedCalls = {{15, {1.5}}}},
        {.Opcode = 27,
         .ExpectedCalls = {{15, {3.0}}},
         .Setup = [](FVertigyroPersonBehavior& B) { B.Attributes[Attribute::Agitation] = 5; }},
        {.Opcode = 28, .Answers = {{16, 1}}, .ExpectedCalls = {{16, {}}}, .Expected = EResult::Yield},
        {.Opcode = 28, .ExpectedCalls = {{16, {}}}, .Expected = EResult::False},
        {.Opcode = 29,
         .Operands = {12},
         .Check = [](const FVertigyroPersonBehavior& B) { return B.Attributes[Attribute::Facing] == 5; }},
        {.Opcode = 30, .ExpectedCalls = {{45, {0, 0}}}},
        {.Opcode = 31, .Answers = {{11, 1}}, .ExpectedCalls = {{11, {}}}},
        {.Opcode = 32, .ExpectedCalls = {{12, {0}}}, .Expected = EResult::False},
        {.Opcode = 33, .Answers = {{12, 1}}, .ExpectedCalls = {{12, {1}}}},
        {.Opcode = 34, .ExpectedCalls = {{1, {}}}},
        {.Opcode = 34,
         .Answers = {{1, 7}, {4, 1}},
         .ExpectedCalls = {{1, {}}, {4, {}}},
         .Expected = EResult::Yield,
         .Locals = {1, 0, 0, 0}},
        {.Opcode = 34,
         .Operands = {3},
         .Answers = {{1, -1}},
         .ExpectedCalls = {{1, {}}},
         .Expected = EResult::False,
         .Check = Standing},
        {.Opcode = 35, .Answers = {{18, 2}}, .ExpectedCalls = {{18, {}}}, .Expected = EResult::False},
        {.Opcode = 35,
         .Answers = {{18, 1}, {19, 1}},
         .ExpectedCalls = {{18, {}}, {19, {}}},
         .Expected = EResult::Yield},
        {.Opcode = 35, .Operands = {0xFFFF}, .ExpectedCalls = {{19, {}}}, .Expected = EResult::False},
        {.Opcode = 36,
         .Operands = {0xFFFB, 1},
         .Answers = {{17, 1}},
         .ExpectedCalls = {{17, {-5}}},
         .Locals = {2, 3, 0, 0}},
        {.Opcode = 37,
         .ExpectedCalls = {{47, {}}},
         .Expected = EResult::Stop,
         .Check = [](const FVertigyroPersonBehavior& B) { return B.bWrittenOff && !B.bEnded; }},
        {.Opcode = 38,
         .Answers = {{23, 1}},
         .ExpectedCalls = {{23, {}}},
         .Expected = EResult::Yield,
         .Locals = {1, 0, 0, 0}},
        {.Opcode = 38, .Answers = {{23, 2}}, .ExpectedCalls = {{23, {}}}, .Locals = {1, 0, 0, 0}},
        {.Opcode = 38,
         .Answers = {{23, 3}},
         .ExpectedCalls = {{23, {}}},
         .Expected = EResult::False,
         .Locals = {1, 0, 0, 0}},
        {.Opcode = 38, .ExpectedCalls = {{23, {}}}, .Expected = EResult::False, .Locals = {1, 0, 0, 0}},
        {.Opcode = 38, .Expected = EResult::False, .Setup = NoSelection},
        {.Opcode = 38, .Operands = {3}, .Expected = EResult::False, .Check = Standing},
        {.Opcode = 39, .Operands = {1234}, .ExpectedCalls = {{24, {1234}}}},
        {.Opcode = 44, .ExpectedCalls = {{31, {}}}},
        {.Opcode = 46, .ExpectedCalls = {{33, {0}}}, .Expected = EResult::False},
        {.Opcode = 47, .Answers = {{32, 1}}, .ExpectedCalls = {{32, {}}}},
        {.Opcode = 48, .Answers = {{30, 1}}, .ExpectedCalls = {{30, {}}}},
        {.Opcode = 50, .ExpectedCalls = {{20, {}}}},
        {.Opcode = 50, .Answers = {{20, 5921}}, .ExpectedCalls = {{20, {}}}, .Locals = {5921, 0, 0, 0}},
        {.Opcode = 51, .Answers = {{33, 1}}, .ExpectedCalls = {{33, {1}}}},
        {.Opcode = 53, .Answers = {{8, 1}, {50, 1}}, .ExpectedCalls = {{8, {2}}, {50, {24}}}},
        {.Opcode = 53,
         .Answers = {{8, 1}},
         .ExpectedCalls = {{8, {2}}, {50, {24}}},
         .Expected = EResult::False,
         .Check = SelectionCleared},
        {.Opcode = 53, .ExpectedCalls = {{8, {2}}}, .Expected = EResult::False},
        {.Opcode = 54, .Operands = {0xFFFF}, .ExpectedCalls = {{40, {-1}}}},
        {.Opcode = 55, .Answers = {{43, 70000}}, .ExpectedCalls = {{43, {}}}, .Locals = {4464, 0, 0, 0}},
        {.Opcode = 56, .ExpectedCalls = {{26, {}}}, .Expected = EResult::False},
        {.Opcode = 57, .Operands = {41, 1, 0, 3}, .ExpectedCalls = {{41, {41, 1, 0, 1}}}},
        {.Opcode = 58, .ExpectedCalls = {{35, {}}}, .Expected = EResult::False},
        {.Opcode = 59, .ExpectedCalls = {{36, {}}}, .Expected = EResult::False},
        {.Opcode = 60, .ExpectedCalls = {{45, {0, 1}}}},
        {.Opcode = 61, .Operands = {7}, .ExpectedCalls = {{44, {7}}}},
        {.Opcode = 62, .ExpectedCalls = {{48, {}}}},
        {.Opcode = 63, .ExpectedCalls = {{27, {}}}, .Expected = EResult::False},
        {.Opcode = 66, .ExpectedCalls = {{46, {}}}, .Expected = EResult::Stop, .Check = Ended},
        {.Opcode = 69, .ExpectedCalls = {{49, {}}}, .Expected = EResult::False},
        {.Opcode = 71, .ExpectedCalls = {{34, {}}}, .Expected = EResult::False},
        {.Opcode = 72, .Check = SelectionCleared},
        {.Opcode = 73, .ExpectedCalls = {{52, {5}}}, .Expected = EResult::False},
        {.Opcode = 74, .Answers = {{51, 3}}, .ExpectedCalls = {{51, {}}}, .Locals = {3, 0, 0, 0}},
        {.Opcode = 75, .Answers = {{2, 1}}, .ExpectedCalls = {{2, {}}}, .Locals = {10, 0, 0, 0}},
        {.Opcode = 76, .Answers = {{2, 1}}, .ExpectedCalls = {{2, {}}}, .Locals = {20, 0, 0, 0}},
        {.Opcode = 76, .ExpectedCalls = {{2, {}}}},
        {.Opcode = 77,
         .Locals = {5, 0, 0, 0},
         .Setup = [](FVertigyroPersonBehavior& B) { B.Frames.back().Locals[0] = -5; }},
        {.Opcode = 77,
         .Locals = {-32768, 0, 0, 0},
         .Setup = [](FVertigyroPersonBehavior& B) { B.Frames.back().Locals[0] = -32768; }},
        {.Opcode = 78, .Answers = {{21, 1}}, .ExpectedCalls = {{21, {}}}, .Expected = EResult::Yield},
        {.Opcode = 78, .ExpectedCalls = {{21, {}}}},
        {.Opcode = 79, .Operands = {40}, .Answers = {{22, 77}}, .ExpectedCalls = {{22, {}}}},
        {.Opcode = 80, .ExpectedCalls = {{13, {}}}},
        {.Opcode = 82, .ExpectedCalls = {{50, {25}}}, .Expected = EResult::False},
        {.Opcode = 83, .ExpectedCalls = {{45, {1, 0}}}},
        {.Opcode = 84, .Answers = {{39, 1}}, .ExpectedCalls = {{39, {}}}},
        {.Opcode = 85, .ExpectedCalls = {{42, {}}}},
        {.Opcode = 86, .ExpectedCalls = {{37, {}}}, .Expected = EResult::False},
        {.Opcode = 87, .Answers = {{38, 1}}, .ExpectedCalls = {{38, {}}}},
        {.Opcode = 3, .ExpectedCalls = {{54, {3}}}, .Expected = EResult::False},
        {.Opcode = 81, .ExpectedCalls = {{54, {81}}}, .Expected = EResult::False},
        {.Opcode = 255, .ExpectedCalls = {{54, {255}}}, .Expected = EResult::False},
    };
    // A new person and host per row keep selection, locals and queued answers from leaking into
    // the next.
    for (const FOpcodeCase& Case : Cases)
    {
        FVertigyroPersonBehavior Behavior = MakeBehavior();
        // Calling an empty std::function throws, so rows without a Setup have to be skipped here.
        if (Case.Setup)
        {
            Case.Setup(Behavior);
        }
        FFakeBehaviorHost Host;
        for (const auto& [Slot, Answer] : Case.Answers)
        {
            // Queued before execution because the primitive asks the host while it runs. Opcode 12
            // needs two answers: slot 23 gives 2, then slot 30 decides between True and False.
            Host.Queue(Slot, {Answer});
        }
        FVertigyroBehaviorRecord Record;
        Record.Opcode = Case.Opcode;
        Record.Operands = Case.Operands;
        // Opcode numbers repeat in the table, so the expected calls are added to help tell the
        // rows apart in a failure.
        const std::string Name = "opcode " + std::to_string(Case.Opcode) + " " + Describe(Case.ExpectedCalls);
        EXPECT_EQ(ExecuteBehaviorPrimitive(Behavior, Record, Host), Case.Expected) << Name;
        EXPECT_EQ(Host.Calls, Case.ExpectedCalls) << Name << " asked " << Describe(Host.Calls);
        // Looked up only after the run because the record may change the stack. Opcode 26 in state
        // 3 ends with program 850 on top, whose locals 0 to 3 are 0, so this reads the new frame
        // and not the one set up with 2.
        const std::array<int16, 10>& Locals = Behavior.Frames.back().Locals;
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array<int16, 4>{Locals[0], Locals[1], Locals[2], Locals[3]}), Case.Locals) << Name;
        if (Case.Check)
        {
            EXPECT_TRUE(Case.Check(Behavior)) << Name;
        }
    }
}

// A local named directly by an operand is pulled back to 9 when it lies beyond the frame.
// Expression operands behave differently: there local 10 is simply no destination.
TEST(VertigyroBehaviorPrimitives, DirectLocalsClampToNineAndDrawsBelowAtLeastOne)
{
    FFakeBehaviorHost Host;
    FVertigyroPersonBehavior Behavior = MakeBehavior();
    FVertigyroBehaviorRecord Wait;
    Wait.Opcode = 0;
    // 700 lands on local 9, so its 5 becomes 4 and the wait yields.
    Wait.Operands = {700};
    EXPECT_EQ(ExecuteBehaviorPrimitive(Behavior, Wait, Host), EResult::Yield);
    EXPECT_EQ(Behavior.Frames.back().Locals[9], 4);

    // A draw below 0 draws below 1: stores 0 and still steps the person's generator.
    FVertigyroBehaviorRecord Draw;
    Draw.Opcode = 7;
    // Destination local 0, bound 0, and the kind that says how the bound is to be read.
    Draw.Operands = {0, 0, FBuilder::LiteralKind};
    // Copied before the run, since the primitive moves the person's own seed. Stepping the copy
    // once gives the value that seed must have after exactly one draw.
    uint16 Expected = Behavior.Random;
    StepPeopleRandom(Expected);
    EXPECT_EQ(ExecuteBehaviorPrimitive(Behavior, Draw, Host), EResult::True);
    EXPECT_EQ(Behavior.Frames.back().Locals[0], 0);
    EXPECT_EQ(Behavior.Random, Expected);

    // Without any frame a local reads 0 and is written nowhere.
    Behavior.Frames.clear();
    // The absent local counts as a wait that has run out, so the answer is True where the same
    // record yielded before.
    EXPECT_EQ(ExecuteBehaviorPrimitive(Behavior, Wait, Host), EResult::True);
    // Destination and bound are both locals now, so the record has to get through a read and a
    // write without a frame, and still returns True.
    Draw.Operands = {3, 9, FBuilder::LocalKind};
    EXPECT_EQ(ExecuteBehaviorPrimitive(Behavior, Draw, Host), EResult::True);
}

// Each row evaluates one expression and checks both its answer and the left side afterwards. An
// unknown kind or an index out of range counts as 0 when read and is left alone when written,
// without making a writing expression fail.
TEST(VertigyroBehaviorPrimitives, ExpressionOperatorsByOperandKind)
{
    struct FExpressionCase
    {
        uint16 LeftKind;
        uint16 LeftIndex;
        // In the rows below, 0, 1 and 2 compare with >, < and == and leave the left side as it
        // was. 3, 4, 6 and 7 add, subtract, multiply and divide in place, 5 and the number above 8
        // assign, and 8, tested after the table, draws a random number.
        uint16 Operator;
        uint16 RightKind;
        uint16 RightIndex;
        // Only comparisons come out false here, as in -1 == 0 for an unreadable right side.
        // Writing operators answer true even when there is nowhere to write.
        bool bExpected;
        int16 ExpectedLeft; // the destination afterwards (attribute 20, local 1 or nothing)
    };
    constexpr uint16 A = FBuilder::AttributeKind;
    constexpr uint16 L = FBuilder::LiteralKind;
    constexpr uint16 V = FBuilder::LocalKind;
    // Attribute 20 holds 32767, attribute 21 holds -32768, local 1 holds -1, local 2 holds 3.
    const FExpressionCase Cases[] = {
        {A, 20, 0, V, 1, true, 32767},  // signed: 32767 > -1
        {A, 21, 1, V, 1, true, -32768}, // -32768 < -1
        {V, 1, 2, L, 0xFFFF, true, -1}, // a literal reads as signed too
        {A, 20, 3, L, 1, true, -32768}, // 32767 + 1 wraps
        {A, 21, 4, L, 1, true, 32767},  // -32768 - 1 wraps
        {A, 20, 6, V, 2, true, 32765},  // low 16 bits of 98301
        {A, 21, 7, V, 1, true, -32768}, // -32768 / -1 stays
        {V, 2, 7, L, 0, true, 3},       // division by zero leaves it
        {V, 2, 7, L, 0xFFFE, true, -1}, // 3 / -2 truncates toward zero
        {V, 1, 5, A, 20, true, 32767},  // assign
        {V, 1, 200, L, 9, true, 9},     // operators above 8 assign
        {L, 5, 5, L, 9, true, 0},       // a literal is no destination
        {A, 48, 5, L, 9, true, 0},      // nor an attribute out of range
        {V, 10, 3, L, 9, true, 0},      // nor a local out of range
        {4, 1, 5, L, 9, true, 0},       // nor an unknown kind
        {V, 1, 2, 4, 1, false, -1},     // an unknown kind reads 0
        {V, 1, 2, A, 48, false, -1},    // so does an attribute out of range
    };
    for (const FExpressionCase& Case : Cases)
    {
        FVertigyroPersonBehavior Behavior = MakeBehavior();
        Behavior.Attributes[20] = 32767;
        // Dividing this by -1 gives 32768, which as an int16 is -32768 again, so that row expects
        // no change.
        Behavior.Attributes[21] = -32768;
        Behavior.Frames.back().Locals[1] = -1;
        Behavior.Frames.back().Locals[2] = 3;
        FBuilder Builder;
        // Going through the builder keeps the rows independent of how the five values are laid out
        // in a record's operands.
        Builder.Program(1).Expression(Case.LeftKind, Case.LeftIndex, Case.Operator, Case.RightKind, Case.RightIndex, 0,
                                      0);
        const FVertigyroBehaviorRecord& Record = Builder.Build().at(1).Instructions[0];
        const std::string Name = std::to_string(Case.LeftKind) + ":" + std::to_string(Case.LeftIndex) + " op " +
                                 std::to_string(Case.Operator) + " " + std::to_string(Case.RightKind) + ":" +
                                 std::to_string(Case.RightIndex);
        EXPECT_EQ(EvaluateBehaviorExpression(Behavior, Record), Case.bExpected) << Name;
        // Stays 0 when the left side can't be written, which is why those rows expect 0.
        int16 Left = 0;
        // The limits of 48 attributes and 10 locals are repeated here because an index past them
        // would read outside the storage.
        if (Case.LeftKind == A && Case.LeftIndex < 48)
        {
            Left = Behavior.Attributes[Case.LeftIndex];
        }
        else if (Case.LeftKind == V && Case.LeftIndex < 10)
        {
            Left = Behavior.Frames.back().Locals[Case.LeftIndex];
        }
        EXPECT_EQ(Left, Case.ExpectedLeft) << Name;
    }

    // Operator 8 draws below the right value read unsigned, and below 1 for 0.
    FVertigyroPersonBehavior Behavior = MakeBehavior();
    FBuilder Builder;
    // The three records run in order on one person, so each check on the seed builds on the one
    // before.
    Builder.Program(1)
        .Expression(V, 3, 8, L, 0, 0, 0)
        .Expression(V, 3, 8, L, 0xFFFF, 0, 0)
        .Expression(L, 3, 8, L, 0xFFFF, 0, 0);
    const std::vector<FVertigyroBehaviorRecord>& Records = Builder.Build().at(1).Instructions;
    // Shadow of the person's seed, stepped by hand once for each record that should draw.
    uint16 Expected = Behavior.Random;
    StepPeopleRandom(Expected);
    EXPECT_TRUE(EvaluateBehaviorExpression(Behavior, Records[0]));
    EXPECT_EQ(Behavior.Frames.back().Locals[3], 0);
    EXPECT_EQ(Behavior.Random, Expected);
    // StepPeopleRandom moves the seed it is given and returns the number drawn, so this readies
    // both the expected result and the expected seed for the second record.
    const uint16 Output = StepPeopleRandom(Expected);
    EXPECT_TRUE(EvaluateBehaviorExpression(Behavior, Records[1]));
    // The local is signed, so a draw of 40000 is held as -25536; casting back to uint16 recovers
    // it before the comparison.
    EXPECT_EQ(static_cast<uint16>(Behavior.Frames.back().Locals[3]), Output % 65535);
    // Not writable: nothing happens, not even a step.
    EXPECT_TRUE(EvaluateBehaviorExpression(Behavior, Records[2]));
    EXPECT_EQ(Behavior.Random, Expected);
}
