// The scripted minute of flight, hashed every step against the checked-in list in
// Tests/Fixtures/Flight/FlightGoldenRun.txt: one line a second with the digest of its sixty state hashes.
// With VERTIGYRO_UPDATE_GOLDEN=1 the list is rewritten instead; the run's milestones are checked
// either way, so a rewrite cannot bless a run that broke them. Change the list only with a reason.
#include "Fixtures/Flight/FlightStateHash.h"
#include "Fixtures/Flight/ScriptedFlight.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/Printf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace
{
// Ground height under the scripted course, 10.0 in 16.16, or 655360 raw. The milestones add to it,
// so it must agree with the ground the script flies over.
constexpr int32 Terrain = FixedFromWhole(10);

// Three parallel lists with one entry per step. Entry i holds the hash, events and state as they
// stand after step i has run.
struct FGoldenRun
{
    std::vector<uint64> StepHashes;
    std::vector<FVertigyroFlightEvents> Events;
    std::vector<FVertigyroFlightState> States;
};

FGoldenRun RunScript()
{
    FGoldenRun Run;
    FVertigyroFlightState State = MakeScriptedFlightStart();
    for (int32 StepIndex = 0; StepIndex < ScriptedFlightStepCount; ++StepIndex)
    {
        // A fresh record each step, so a flag found later at some index was raised by that very
        // step.
        FVertigyroFlightEvents Events;
        RunScriptedFlightStep(State, StepIndex, Events);
        Run.StepHashes.push_back(HashFlightState(State));
        Run.Events.push_back(Events);
        Run.States.push_back(State);
    }
    return Run;
}

std::vector<std::string> FormatGoldenLines(const FGoldenRun& Run)
{
    std::vector<std::string> Lines;
    // FNV-1a offset and prime, folding in a whole 64-bit hash at a time. The digest is never
    // restarted between seconds, so a line depends on every step since the start.
    uint64 Digest = 14695981039346656037ull;
    for (int32 StepIndex = 0; StepIndex < ScriptedFlightStepCount; ++StepIndex)
    {
        Digest = (Digest ^ Run.StepHashes[StepIndex]) * 1099511628211ull;
        // Step indices count from zero: at sixty steps a second, step 59 closes second 1.
        if ((StepIndex + 1) % ScriptedFlightStepsPerSecond == 0)
        {
            const FVertigyroFlightState& State = Run.States[StepIndex];
            // The plain values after the digest give a reader a hint of what moved. The whole text
            // is compared, so changing this format also means rewriting the list.
            Lines.push_back(Printf("%d %016llx mode=%d altitude=%d health=%d fuel=%d",
                                   (StepIndex + 1) / ScriptedFlightStepsPerSecond,
                                   static_cast<unsigned long long>(Digest), static_cast<int32>(State.Mode),
                                   State.Altitude, State.Health, State.Fuel));
        }
    }
    return Lines;
}

std::string GoldenPath()
{
    return FPaths::Combine(FPaths::ProjectDir(), "Tests/Fixtures/Flight/FlightGoldenRun.txt");
}

std::vector<std::string> LoadGoldenLines(std::string& OutError)
{
    std::string Text;
    std::vector<std::string> Lines;
    if (!FFileHelper::LoadFileToString(Text, GoldenPath(), &OutError))
    {
        // An unreadable file gives an empty list with the reason in OutError; the caller's size
        // check then fails and prints it.
        return Lines;
    }
    std::istringstream Stream(Text);
    for (std::string Line; std::getline(Stream, Line);)
    {
        if (!Line.empty() && Line[0] != '#')
        {
            Lines.push_back(Line);
        }
    }
    return Lines;
}

bool IsUpdateRequested()
{
    const char* const Value = std::getenv("VERTIGYRO_UPDATE_GOLDEN");
    // Just the exact value "1" asks for a rewrite; an unset variable or any other text leaves the
    // comparison on.
    return Value && std::strcmp(Value, "1") == 0;
}

// From itself is included in the search. The result is -1 when no step raised the flag, so a
// caller that indexes with it has to rule that out first.
int32 FirstStepWith(const FGoldenRun& Run, bool FVertigyroFlightEvents::*Flag, int32 From = 0)
{
    for (int32 StepIndex = From; StepIndex < ScriptedFlightStepCount; ++StepIndex)
    {
        if (Run.Events[StepIndex].*Flag)
        {
            return StepIndex;
        }
    }
    return -1;
}
} // namespace

TEST(VertigyroFlightGoldenRun, ScriptedMinuteMatchesTheHashList)
{
    const FGoldenRun Run = RunScript();
    const std::vector<std::string> Lines = FormatGoldenLines(Run);
    if (IsUpdateRequested())
    {
        std::string Text =
            "# Flight model golden run (Tests/Fixtures/ScriptedFlight): second, digest of that second's\n"
            "# sixty state hashes, then mode, altitude, health and fuel (raw) at its end.\n";
        for (const std::string& Line : Lines)
        {
            Text += Line + "\n";
        }
        std::string Error;
        ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, GoldenPath(), &Error)) << Error;
        return;
    }
    std::string Error;
    const std::vector<std::string> Golden = LoadGoldenLines(Error);
    // Sizes are compared first, which keeps the indexing below within both lists.
    ASSERT_EQ(Golden.size(), Lines.size())
        << Error << " (" << GoldenPath() << "; run with VERTIGYRO_UPDATE_GOLDEN=1 to write it)";
    for (std::size_t Index = 0; Index < Lines.size(); ++Index)
    {
        ASSERT_EQ(Lines[Index], Golden[Index]) << "the flight first differs in second " << Index + 1;
    }
}

TEST(VertigyroFlightGoldenRun, ScriptedMinuteKeepsItsMilestones)
{
    const FGoldenRun Run = RunScript();
    const auto StateAt = [&Run](int32 StepIndex) { return Run.States[StepIndex]; };

    // Take-off: half a second idle, then 181 steps of spin-up with the collective up.
    const int32 TakeOff = FirstStepWith(Run, &FVertigyroFlightEvents::bTookOff);
    // The first spin-up step is index 30. At 109200 raw a step, 180 steps reach 19656000, just
    // short of 300.0 (19660800), so the 181st, index 210, lifts off.
    EXPECT_EQ(TakeOff, 30 + 180);
    EXPECT_EQ(StateAt(TakeOff).VerticalSpeed, 0);
    EXPECT_GT(StateAt(TakeOff + 60).Altitude, StateAt(TakeOff).Altitude);

    // The scripted sweep at 19 s and the roof at 24 s: a collision's damage each.
    EXPECT_TRUE(Run.Events[19 * 60].bCollision);
    EXPECT_EQ(Run.Events[19 * 60].DamageTaken, 27);
    // Starting at 20 s skips the sweep's collision at step 1140.
    const int32 Roof = FirstStepWith(Run, &FVertigyroFlightEvents::bCollision, 20 * 60);
    EXPECT_EQ(Roof, 24 * 60);
    // 13107 raw is 0.2, the full lockout as set in the step of the hit.
    EXPECT_EQ(StateAt(Roof).ControlLockout, 13107);

    // The fire below burns from 26 s.
    int32 HeatDamage = 0;
    // Summed over the second because heat is paid in whole points and the fraction is carried, so
    // a single step may show none.
    for (int32 StepIndex = 26 * 60; StepIndex < 27 * 60; ++StepIndex)
    {
        HeatDamage += Run.Events[StepIndex].DamageTaken;
    }
    EXPECT_GT(HeatDamage, 0);

    // A landing on the ground, then the rotor runs down 50.0 a second while the craft stands.
    const int32 Landing = FirstStepWith(Run, &FVertigyroFlightEvents::bLanded);
    // An assertion, not an expectation: it also stops the test on -1 before Landing is used as an
    // index.
    ASSERT_GT(Landing, 27 * 60);
    EXPECT_EQ(StateAt(Landing).Altitude, Terrain + 78643);
    // Both states compared come after the landing step, whose rotor still followed the flying
    // rules. The exact 54600 raw a step also requires that the rotor has not reached zero by 38 s.
    for (int32 StepIndex = Landing + 2; StepIndex < 38 * 60; ++StepIndex)
    {
        ASSERT_EQ(StateAt(StepIndex).RotorSpeed, StateAt(StepIndex - 1).RotorSpeed - 50 * 1092) << StepIndex;
    }

    // The second take-off, the tank drained at 52 s: the craft sinks and the fuel runs out.
    const int32 SecondTakeOff = FirstStepWith(Run, &FVertigyroFlightEvents::bTookOff, Landing);
    EXPECT_GT(SecondTakeOff, 38 * 60);
    int32 FuelOut = -1;
    // FuelOut stays -1 until the first empty step, which ends the loop.
    for (int32 StepIndex = 52 * 60; StepIndex < ScriptedFlightStepCount && FuelOut < 0; ++StepIndex)
    {
        FuelOut = StateAt(StepIndex).Fuel == 0 ? StepIndex : -1;
    }
    ASSERT_GT(FuelOut, 0);
    EXPECT_LT(StateAt(FuelOut + 20).VerticalSpeed, 0);

    // A splash, then ground hits, each the out-of-fuel damage, until the crash.
    const int32 Splash = FirstStepWith(Run, &FVertigyroFlightEvents::bWaterHit);
    const int32 GroundHit = FirstStepWith(Run, &FVertigyroFlightEvents::bGroundHit);
    ASSERT_GT(Splash, FuelOut);
    ASSERT_GT(GroundHit, Splash);
    // 112 points: 4 for the hit itself plus four collision damages of 27 for the empty tank.
    EXPECT_EQ(Run.Events[Splash].DamageTaken, 4 * 27 + 4);
    EXPECT_EQ(Run.Events[GroundHit].DamageTaken, 4 * 27 + 4);
    const int32 CrashStart = FirstStepWith(Run, &FVertigyroFlightEvents::bCrashStarted);
    const int32 Crashed = FirstStepWith(Run, &FVertigyroFlightEvents::bCrashed);
    ASSERT_GT(CrashStart, GroundHit);
    ASSERT_GT(Crashed, CrashStart);
    // Health was already below zero when the previous step ended; the crash starts in the step
    // that follows.
    EXPECT_LT(StateAt(CrashStart - 1).Health, 0);
    EXPECT_EQ(StateAt(Crashed).Mode, EVertigyroFlightMode::Crashed);
    EXPECT_EQ(StateAt(Crashed).Altitude, Terrain);
    // The crash is final, so the hash one step after it must still be the hash at the end of the
    // run.
    EXPECT_EQ(Run.StepHashes.back(), HashFlightState(StateAt(Crashed + 1)));
}

TEST(VertigyroFlightGoldenRun, ACopyTakenMidFlightContinuesIdentically)
{
    const FGoldenRun Run = RunScript();
    // Step 1500 lies between the roof hit and the fire, step 2999 before the tank is drained. A
    // match to the end shows that the state holds everything a later step depends on, the random
    // generator included.
    for (const int32 CopyAt : {1500, 2999})
    {
        FVertigyroFlightState Copy = Run.States[CopyAt];
        // The copied state already includes step CopyAt, so the replay resumes at the next one.
        for (int32 StepIndex = CopyAt + 1; StepIndex < ScriptedFlightStepCount; ++StepIndex)
        {
            FVertigyroFlightEvents Events;
            RunScriptedFlightStep(Copy, StepIndex, Events);
            ASSERT_EQ(HashFlightState(Copy), Run.StepHashes[StepIndex]) << CopyAt << " " << StepIndex;
        }
    }
}
