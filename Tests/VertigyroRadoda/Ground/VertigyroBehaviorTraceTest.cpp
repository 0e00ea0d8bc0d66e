/*
 * Checks which trace lines about people leave the program and by which way: the log, governed by
 * console switches and a state filter, or a recorded take. Some tests run a small pair of programs
 * through the interpreter and compare the captured text; others ask the gates, the filter or the
 * name table directly. The switches are set through the capture fixture, and that has to happen
 * before the traced code runs.
 */
#include "Ground/VertigyroBehaviorTrace.h"

#include "Core/Console/IConsoleManager.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"

#include "Fixtures/Behavior/BehaviorProgramBuilder.h"
#include "Fixtures/Behavior/FakeBehaviorHost.h"
#include "Fixtures/Behavior/PeopleTraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using FBuilder = FBehaviorProgramBuilder;
constexpr uint8 T = FBuilder::ReturnTrue;
constexpr uint8 F = FBuilder::ReturnFalse;
// An opcode that returns true without asking the host, so the trace holds nothing but the
// interpreter's own lines.
constexpr uint16 Nothing = 6;

// Program 600 calls 601, whose one record does nothing and returns true; 600 then returns too.
FBehaviorProgramSet MakeCallingPrograms()
{
    FBuilder Builder;
    Builder.Program(600).Call(601, T, F);
    // The four operands appear as args in the expected line, with 0xFFFF printed as signed -1.
    Builder.Program(601).Record(Nothing, T, F, {1, 0xFFFF, 0, 0});
    return Builder.Build();
}

// Runs the two programs through the interpreter on a new person. The state decides whether the
// filter lets lines into the log and what value recorded events carry, while the host's label
// starts each line.
void RunOnceInState(int32 PersonState)
{
    FVertigyroPersonBehavior Behavior;
    Behavior.Attributes[VertigyroBehaviorAttribute::PersonState] = static_cast<int16>(PersonState);
    Behavior.PushFrame(600);
    FFakeBehaviorHost Host;
    Host.Label = "Walker_7";
    RunBehavior(Behavior, MakeCallingPrograms(), Host);
}
} // namespace

TEST(VertigyroBehaviorTrace, SwitchesAreRegisteredWithTheirDefaults)
{
    const char* const Names[] = {"Vertigyro.People.Trace", "Vertigyro.People.TraceOpcodes",
                                 "Vertigyro.People.TraceStates"};
    const char* const Defaults[] = {"0", "0", "8,10,11,12,13"};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        IConsoleVariable* const Variable = IConsoleManager::Get().FindConsoleVariable(Names[Index]);
        // Stops the test before a null pointer would be used, which also covers the help lookup
        // after the loop.
        ASSERT_NE(Variable, nullptr) << Names[Index];
        EXPECT_EQ(Variable->GetString(), Defaults[Index]) << Names[Index];
    }
    EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable("Vertigyro.People.TraceStates")->GetHelp(),
              "Which person states to trace, comma separated; * for all.\n0 ambient, 2 rooftop victim, 3 rioter, 4 "
              "transport fare, 5 hospital worker,\n6 medevac patient, 7 aerial cop, 8 foot cop, 10 robber, 11 "
              "arsonist, 12 mugger,\n13 burglar. The default is the four criminals plus the foot cop that arrests "
              "them.");
}

TEST(VertigyroBehaviorTrace, StateFilterTexts)
{
    struct FFilterCase
    {
        const char* Text;
        std::vector<int32> Traced;
        std::vector<int32> NotTraced;
    };
    // Text without a usable number, such as "x,y" or blanks, traces everything, the same as "*".
    // Otherwise only listed states pass. Spaces around entries don't matter, empty entries are
    // skipped and 2.9 counts as 2, while 1.2.3 and 5x are dropped instead of giving 1 and 5.
    const FFilterCase Cases[] = {
        {"8,10,11,12,13", {8, 10, 11, 12, 13}, {0, 3, 9, 14}},
        {"", {0, 3, 14, -1}, {}},
        {"   ", {0, 3, 14}, {}},
        {"*", {0, 20}, {}},
        {" * ", {0, 20}, {}},
        {"x,y", {0, 7}, {}},
        {"3 , 3,,11", {3, 11}, {0, 1, 2, 4, 10, 12}},
        {"-1", {-1}, {0, 1, 3}},
        {"+4, 2.9, 1.2.3, 5x", {4, 2}, {1, 5, 3}},
        {"14", {14}, {0, 13}},
    };
    FPeopleTraceCapture Capture;
    for (const FFilterCase& Case : Cases)
    {
        Capture.SetStates(Case.Text);
        for (const int32 State : Case.Traced)
        {
            EXPECT_TRUE(IsPersonStateTraced(State)) << "'" << Case.Text << "' state " << State;
        }
        for (const int32 State : Case.NotTraced)
        {
            EXPECT_FALSE(IsPersonStateTraced(State)) << "'" << Case.Text << "' state " << State;
        }
    }
}

TEST(VertigyroBehaviorTrace, InterpreterLinesNeedBothSwitchesAndReachOnlyAnOpcodeTake)
{
    // One pass runs two records, the call in 600 and then the record in 601, so two lines come
    // out. The label is padded to 18 characters, and state 14 has no name of its own and prints as
    // "state".
    const std::vector<std::string> Lines = {
        "Walker_7           state       BHAV  600 rec  0  CALL 601",
        "Walker_7           state       BHAV  601 rec  0  op 6   args 1,-1,0,0 -> TRUE",
    };
    // Logging and recording are separate ways out, each with its own pair of conditions. The log
    // needs trace and opcodes, a take needs recording and recorded opcodes, and neither pair opens
    // the other.
    struct FGateCase
    {
        const char* Name;
        bool bTrace;
        bool bOpcodes;
        bool bRecording;
        bool bRecordOpcodes;
        bool bLogged;
        bool bRecorded;
    };
    const FGateCase Cases[] = {
        {"all off", false, false, false, false, false, false},
        {"trace without opcodes", true, false, false, false, false, false},
        {"opcodes without trace", false, true, false, false, false, false},
        {"both switches", true, true, false, false, true, false},
        {"a take without opcodes", false, false, true, false, false, false},
        {"an opcode take", false, false, true, true, false, true},
        {"both", true, true, true, true, true, true},
    };
    for (const FGateCase& Case : Cases)
    {
        FPeopleTraceCapture Capture;
        // The default filter leaves out 14, which would silence the log in every row.
        Capture.SetStates("14");
        Capture.SetTrace(Case.bTrace, Case.bOpcodes);
        Capture.SetRecording(Case.bRecording, Case.bRecordOpcodes);
        RunOnceInState(14);
        EXPECT_EQ(Capture.GetPeopleLines(), Case.bLogged ? Lines : std::vector<std::string>()) << Case.Name;
        const std::vector<FPeopleTraceCapture::FEvent>& Events = Capture.GetEvents();
        // Has to stop on a mismatch, since Lines is indexed by the event's position below.
        ASSERT_EQ(Events.size(), Case.bRecorded ? 2u : 0u) << Case.Name;
        for (std::size_t Index = 0; Index < Events.size(); ++Index)
        {
            // Interpreter lines are recorded as kind 2, while the host line in a later test is
            // kind 1.
            EXPECT_EQ(Events[Index].Kind, 2) << Case.Name;
            EXPECT_EQ(Events[Index].Text, Lines[Index]) << Case.Name;
            EXPECT_EQ(Events[Index].Value, 14) << Case.Name;
        }
    }
}

// The state filter applies to the log only. With 3 as the filter, a person in state 14 logs
// nothing, yet both lines are recorded.
TEST(VertigyroBehaviorTrace, AFilteredOutStateLogsNothingButStillReachesTheTake)
{
    FPeopleTraceCapture Capture;
    Capture.SetStates("3");
    Capture.SetTrace(true, true);
    Capture.SetRecording(true, true);
    RunOnceInState(14);
    EXPECT_TRUE(Capture.GetPeopleLines().empty());
    EXPECT_EQ(Capture.GetEvents().size(), 2u);
}

TEST(VertigyroBehaviorTrace, HostGateLogsUnderTraceAloneAndRecordsWheneverATakeRecords)
{
    FPeopleTraceCapture Capture;
    Capture.SetStates("*");
    const FVertigyroTraceGate Off = GetHostTraceGate(0);
    EXPECT_FALSE(Off.IsOpen());

    Capture.SetTrace(true, false);
    // Host lines need no opcode switch: trace alone opens their log side, whereas the gate for
    // records stays shut until opcodes are on too.
    const FVertigyroTraceGate Logged = GetHostTraceGate(0);
    EXPECT_TRUE(Logged.bLog);
    EXPECT_FALSE(Logged.bRecord);
    EXPECT_FALSE(GetRecordTraceGate(0).IsOpen());

    // Trace goes off so that the line can leave only through the take.
    Capture.SetTrace(false, false);
    Capture.SetRecording(true, false);
    // State 5 goes in through the gate and comes back as the event's value. The format pads the 8
    // characters of Walker_7 to 18, then adds one space.
    WritePeopleTraceLine(GetHostTraceGate(5), "%-18s SELECT class %-2d -> nothing found", "Walker_7", 16);
    EXPECT_TRUE(Capture.GetPeopleLines().empty());
    ASSERT_EQ(Capture.GetEvents().size(), 1u);
    EXPECT_EQ(Capture.GetEvents()[0].Kind, 1);
    EXPECT_EQ(Capture.GetEvents()[0].Value, 5);
    EXPECT_EQ(Capture.GetEvents()[0].Text, "Walker_7           SELECT class 16 -> nothing found");
}

TEST(VertigyroBehaviorTrace, StateNamesFollowTheTable)
{
    EXPECT_STREQ(GetPersonStateTraceName(2), "roof-victim");
    EXPECT_STREQ(GetPersonStateTraceName(8), "cop-foot");
    EXPECT_STREQ(GetPersonStateTraceName(18), "band-member");
    // 14 and -1 have no name of their own, so they get the general one rather than a null pointer.
    EXPECT_STREQ(GetPersonStateTraceName(14), "state");
    EXPECT_STREQ(GetPersonStateTraceName(-1), "state");
}
