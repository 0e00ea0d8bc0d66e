// The city saved mid-game goes on exactly as the one that never saved: three runs of the same
// scripted city, frame by frame over the last 600 frames (A never saves; B saves at frame 600 and
// plays on; C loads B's save through the front end into a fresh world and plays on).
//
// State no record holds is kept out of the script rather than hashed away:
// - FMath's process-wide generator and the process-wide counts that name new objects (a person's
//   generator is seeded from its name) restart alike at the save in every run;
// - no pending ignition (a firebomb's fuse) is ever started;
// - the pursuit check's counter is left out of the hash (the traffic keeps it outside its record);
// - the world's clock, which the traffic lights' phases follow, starts afresh in a loaded world, so
//   it runs 600 frames behind the played one's: 10 s, two whole 5 s light phases, and the lights agree.
#include "Fixtures/Saves/ScriptedCityRun.h"

#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/Save/VertigyroSaveSlots.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/GameFramework/PlayerController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr const char* SaveName = "Golden Run";

// Empty when the frame's hash matches the played one, else the frame and the part.
std::string CompareFrame(const FScriptedCityRun& Run, const std::vector<FCityStateHash>& Played)
{
    const int32 Frame = Run.GetFrame() - 1;
    const FCityStateHash Hash = Run.Hash();
    const char* const Part = Hash.FirstDifferingPart(Played[static_cast<std::size_t>(Frame)]);
    return Part ? "frame " + std::to_string(Frame) + " differs first in the " + Part : std::string();
}

class VertigyroSaveGoldenRunTest : public testing::TestWithParam<bool>
{
protected:
    bool OnFoot() const { return GetParam(); }

    // Run A: the city that never saves, one hash a frame.
    std::vector<FCityStateHash> PlayWithoutSaving()
    {
        std::vector<FCityStateHash> Played;
        FScriptedCityRun Run(OnFoot());
        std::string Error;
        EXPECT_TRUE(Run.Start(Error)) << Error;
        while (Run.GetFrame() < ScriptedCityFrameCount)
        {
            Run.PlayFrame();
            Played.push_back(Run.Hash());
            if (Run.GetFrame() == ScriptedCitySaveFrame)
            {
                ExpectBusyCity(Run);
            }
        }
        return Played;
    }

    // What the save has to carry is there at the save.
    void ExpectBusyCity(const FScriptedCityRun& Run) const
    {
        const AVertigyroMissionSystemActor& Missions = *Run.City.Missions;
        EXPECT_GE(Missions.Director.RunningEventCount, 2) << "both fires burn";
        EXPECT_EQ(Missions.MedevacHandoffs.size(), 1u) << "the hand-off is under way";
        EXPECT_GT(Run.City.Traffic->VehicleAgents.size(), 20u);
        EXPECT_GT(Run.City.Traffic->PedestrianAgents.size(), 10u);
        EXPECT_EQ(Run.Helicopters[0]->FlightState.IsFlying(), !OnFoot());
        int32 Helicopters = 0;
        for (TActorIterator<AVertigyroHelicopterPawn> It(Run.City.World.World); It; ++It)
        {
            ++Helicopters;
        }
        EXPECT_EQ(Helicopters, 3);
        EXPECT_EQ(Run.City.Player->GetPawn() == Run.City.Pilot, OnFoot());
    }

    FTemporaryFolder Folder;
    FScopedEnvironmentVariable SavedDir{"VERTIGYRO_SAVED_DIR", Folder.File("Saved")};
};
} // namespace

TEST_P(VertigyroSaveGoldenRunTest, ASavedCityGoesOnAsTheOneThatNeverSaved)
{
    const std::vector<FCityStateHash> Played = PlayWithoutSaving();
    ASSERT_EQ(Played.size(), static_cast<std::size_t>(ScriptedCityFrameCount));
    std::string Error;

    // Run B: built and played alike, so equal from the first frame; the capture changes nothing.
    {
        FScriptedCityRun Saving(OnFoot());
        ASSERT_TRUE(Saving.Start(Error)) << Error;
        while (Saving.GetFrame() < ScriptedCityFrameCount)
        {
            if (Saving.GetFrame() == ScriptedCitySaveFrame)
            {
                ASSERT_TRUE(Saving.SaveAs(SaveName, Error)) << Error;
            }
            Saving.PlayFrame();
            const std::string Difference = CompareFrame(Saving, Played);
            ASSERT_EQ(Difference, "") << "run B";
        }
    }

    // Run C: the save loaded into a fresh world through the front end and the two stages.
    FScriptedCityRun Loaded(OnFoot(), VertigyroSaveSlots::MakeSaveSlotName(EVertigyroSessionKind::User, SaveName));
    ASSERT_TRUE(Loaded.Start(Error)) << Error;
    ASSERT_EQ(Loaded.GetFrame(), ScriptedCitySaveFrame);
    while (Loaded.GetFrame() < ScriptedCityFrameCount)
    {
        Loaded.PlayFrame();
        const std::string Difference = CompareFrame(Loaded, Played);
        ASSERT_EQ(Difference, "") << "run C";
    }
}

INSTANTIATE_TEST_SUITE_P(InTheHelicopterAndOnFoot, VertigyroSaveGoldenRunTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& Info) { return Info.param ? "OnFoot" : "Flying"; });
