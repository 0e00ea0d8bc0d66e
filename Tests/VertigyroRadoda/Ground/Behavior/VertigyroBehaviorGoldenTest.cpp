/*
 * Replays generated persons through RunBehavior against a fake host with fixed answers and
 * compares rolling hashes. Each run takes the hash of the run before it and mixes in its result
 * and the behaviour's state, so a deviation in one run carries on to the person's final hash. The
 * same replay is repeated with tracing switched on, which must not change the outcome. A last test
 * forks behaviour and host together midway and compares both sides run by run.
 */
#include "Fixtures/Behavior/BehaviorGoldenSet.h"
#include "Fixtures/Behavior/FakeBehaviorHost.h"
#include "Fixtures/Behavior/PeopleTraceCapture.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr uint64 HashStart = 0xCBF29CE484222325ull;

FFakeBehaviorHost MakeGoldenHost(int32 PersonIndex)
{
    FFakeBehaviorHost Host;
    Host.bLogCalls = false;
    // PersonIndex is captured by value because the lambda outlives this call and is copied along
    // with the host.
    Host.AnswerFunction = [PersonIndex](int32 Slot, int32 CallIndex)
    { return GoldenHostAnswer(PersonIndex, Slot, CallIndex); };
    return Host;
}

// One run as the stepping would do it: reactions arrive now and then, a stopped behaviour starts
// its state again. Answers the behaviour's hash after the run folded into Hash.
uint64 RunOnce(FVertigyroPersonBehavior& Behavior, FFakeBehaviorHost& Host, int32 PersonIndex, int32 Run, uint64 Hash)
{
    // The factor 7 shifts the schedule per person: person 0 gets reactions at runs 0, 53 and 106,
    // person 1 at 46 and 99.
    if ((Run + PersonIndex * 7) % 53 == 0)
    {
        Behavior.PushReaction(Run % 2 != 0 ? 910 : 903, Run % 3 == 0);
    }
    const EVertigyroBehaviorRunResult Result = RunBehavior(Behavior, GetGoldenBehaviorPrograms(), Host);
    if (Result == EVertigyroBehaviorRunResult::Stopped)
    {
        // The restart comes before hashing, so the hash covers the freshly reset state and the
        // next run has something to continue from.
        Behavior.bEnded = false;
        Behavior.bWrittenOff = false;
        ResetPersonForState(Behavior, Behavior.Attributes[VertigyroBehaviorAttribute::PersonState]);
    }
    const int32 ResultCode = static_cast<int32>(Result);
    // The numeric enum value goes into the hash, so renumbering the results would change every
    // recorded hash.
    Hash = (Hash ^ static_cast<uint64>(ResultCode)) * 0x100000001B3ull;
    return HashBehavior(Behavior, Hash);
}
} // namespace

namespace
{
// Runs every golden person and compares its hash with the recorded one.
void ExpectGoldenHashes()
{
    const std::span<const FGoldenPerson> Persons = GetGoldenPersons();
    // Matched to the persons by index, so it needs one hash per person in the same order.
    const std::span<const uint64> Expected = GetGoldenBehaviorHashes();
    std::string Actual;
    for (int32 Index = 0; Index < static_cast<int32>(Persons.size()); ++Index)
    {
        FVertigyroPersonBehavior Behavior = MakeGoldenBehavior(Persons[Index]);
        FFakeBehaviorHost Host = MakeGoldenHost(Index);
        uint64 Hash = HashStart;
        for (int32 Run = 0; Run < GoldenRunsPerPerson; ++Run)
        {
            Hash = RunOnce(Behavior, Host, Index, Run, Hash);
        }
        char Text[32];
        std::snprintf(Text, sizeof(Text), "0x%016llXull,\n", static_cast<unsigned long long>(Hash));
        Actual += Text;
        // EXPECT instead of ASSERT lets the remaining persons run, so the list printed below is
        // complete.
        EXPECT_EQ(Hash, Expected[Index]) << "person " << Index;
    }
    if (testing::Test::HasFailure())
    {
        std::printf("Golden behaviour hashes of this build:\n%s", Actual.c_str());
    }
}
} // namespace

TEST(VertigyroBehaviorGolden, TwentyPersonsRunAsRecorded)
{
    ExpectGoldenHashes();
}

TEST(VertigyroBehaviorGolden, TracingEverythingLeavesTheRunsAsRecorded)
{
    FPeopleTraceCapture Capture;
    Capture.SetStates("*");
    Capture.SetTrace(true, true);
    Capture.SetRecording(true, true);
    ExpectGoldenHashes();
    // Guards against a vacuous pass: without captured lines the equal hashes would say nothing
    // about tracing.
    EXPECT_FALSE(Capture.GetPeopleLines().empty());
    EXPECT_EQ(Capture.GetPeopleLines().size(), Capture.GetEvents().size());
}

TEST(VertigyroBehaviorGolden, ACopyTakenBetweenRunsContinuesIdentically)
{
    const std::span<const FGoldenPerson> Persons = GetGoldenPersons();
    for (int32 Index = 0; Index < static_cast<int32>(Persons.size()); ++Index)
    {
        FVertigyroPersonBehavior Behavior = MakeGoldenBehavior(Persons[Index]);
        FFakeBehaviorHost Host = MakeGoldenHost(Index);
        for (int32 Run = 0; Run < 300; ++Run)
        {
            // The hash is dropped here; these runs only bring the behaviour and its host to a
            // state worth copying.
            RunOnce(Behavior, Host, Index, Run, HashStart);
        }
        FVertigyroPersonBehavior Copy = Behavior;
        // The host is copied too, because its answers depend on the call index and the copy must
        // go on from the same one.
        FFakeBehaviorHost CopyHost = Host;
        for (int32 Run = 300; Run < 400; ++Run)
        {
            // Both sides start from HashStart, so a mismatch names the first run that differs.
            // State shared between original and copy would be advanced twice and show up here.
            ASSERT_EQ(RunOnce(Behavior, Host, Index, Run, HashStart), RunOnce(Copy, CopyHost, Index, Run, HashStart))
                << "person " << Index << " run " << Run;
        }
    }
}
