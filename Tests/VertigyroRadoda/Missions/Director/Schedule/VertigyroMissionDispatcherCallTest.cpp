/*
 * Checks the radio call that PlayDispatcherCall queues for an event: opening sound 47, a word for
 * the event type, a word for the map region if there is one, and a closing word. The choice can
 * use two separate random streams, the engine's general one (R) and the director's own seeded one
 * (d). The tests search for seeds that force each outcome, then confirm the queued sounds and how
 * far each stream moved. Taking an extra number from either stream would shift later results, so
 * it counts as a failure.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"
#include "Fixtures/Missions/MissionDirectorOnHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace Type = EVertigyroMissionEventType;

using FCalls = std::vector<std::string>;
constexpr int32 Rnd = -1; // the closing a further director draw picks
// Indexed by the director's last draw modulo 6, so both the order and the length matter.
constexpr int32 RandomClosings[] = {75, 77, 78, 81, 85, 93};
// Used where the call must leave the general stream alone; the value only has to be fixed.
constexpr int32 QuietSeed = 777;

// The first seed of the engine's general stream whose RandRange(0, 4) is R.
int32 GeneralSeedFor(int32 R)
{
    // Ends only on a match, so R must lie in 0 to 4. The search leaves the general stream moved
    // on, and the caller has to reseed it.
    for (int32 Seed = 1;; ++Seed)
    {
        FMath::RandInit(Seed);
        if (FMath::RandRange(0, 4) == R)
        {
            return Seed;
        }
    }
}

// The first director seed whose first draw is Residue modulo Modulus.
uint32 DirectorSeedFor(int32 Modulus, int32 Residue)
{
    // Residue must be below Modulus or the search never ends. Each try uses a throwaway director,
    // so the one under test is not touched.
    for (uint32 Seed = 1;; ++Seed)
    {
        FVertigyroMissionDirector Probe;
        Probe.Seed = Seed;
        if (Probe.DrawRandom() % Modulus == Residue)
        {
            return Seed;
        }
    }
}

// The event is held here and passed straight to the call. The default tile 50, 50 lies in the
// middle region, which is why the type table always expects word 70.
struct FCall : TMissionDirectorOnHost<>
{
    FVertigyroMissionEvent Event;

    explicit FCall(int32 TypeFlags, int32 X = 50, int32 Y = 50)
    {
        Event.bActive = true;
        Event.Id = 3;
        Event.TypeFlags = TypeFlags;
        Event.TileX = X;
        Event.TileY = Y;
    }

    FCalls Sounds() const { return CallsTo("QueueSound"); }
};
} // namespace

TEST(MissionDispatcherCall, TypeRulesPickTheWordsAndTheDraws)
{
    struct FCase
    {
        const char* Label;
        int32 Flags;
        int32 R = -1;       // -1: the general stream is not used
        int32 DModulus = 0; // the director draw d is DResidue modulo this; 0: first draw free
        int32 DResidue = 0;
        int32 TypeWord = 0;
        int32 Closing = 0;
        // Counts the type draw and the closing draw together: an arsonist with d 1 uses one for d
        // and a second to pick the closing.
        int32 Draws = 0; // director draws taken
        uint8 BuildingCode = 0;
    };
    // Combined flags show which rule wins: arsonist with robber gives word 56, not the robber's
    // 54. For building fires, codes 150 and 217 give word 49, while 0, 100 and 218 give 48.
    const FCase Cases[] = {
        {"car fire, R 0", Type::CarFireEvent, 0, 0, 0, 51, 87},
        {"car fire, R 1", Type::CarFireEvent, 1, 0, 0, 51, Rnd, 1},
        {"car fire, R 2", Type::CarFireEvent, 2, 0, 0, 51, 91},
        {"car fire, R 3", Type::CarFireEvent, 3, 0, 0, 51, 94},
        {"debris alone, R 4", Type::Debris, 4, 0, 0, 51, 87},
        {"car fire before building fire", Type::CarFire | Type::BuildingFire, 3, 0, 0, 51, 94},
        {"arsonist, d 1", Type::Arsonist, -1, 5, 1, 56, Rnd, 2},
        {"arsonist, d 2", Type::Arsonist, -1, 5, 2, 56, 87, 1},
        {"arsonist, d 3", Type::Arsonist, -1, 5, 3, 56, 79, 1},
        {"arsonist, d 0", Type::Arsonist, -1, 5, 0, 56, 82, 1},
        {"arsonist before robber", Type::Arsonist | Type::Robber, -1, 5, 4, 56, 82, 1},
        {"burglar, d 2", Type::Burglar, -1, 5, 2, 54, 88, 1},
        {"burglar, d 4", Type::Burglar, -1, 5, 4, 54, 80, 1},
        {"plane crash, R 2", Type::PlaneCrash, 2, 0, 0, 64, 94},
        {"plane crash, R 3", Type::PlaneCrash, 3, 0, 0, 64, 87},
        {"ufo", Type::Ufo, -1, 0, 0, 131, Rnd, 1},
        {"large building fire, R 4", Type::BuildingFire, 4, 0, 0, 49, 87, 0, 150},
        {"small building fire, R 2", Type::BuildingFire, 2, 0, 0, 48, 94, 0, 100},
        {"building code 217", Type::BuildingFire, 0, 0, 0, 49, 87, 0, 217},
        {"building code 218", Type::BuildingFire, 0, 0, 0, 48, 87, 0, 218},
        {"building fire before medevac", Type::BuildingFire | Type::MedEvac, 1, 0, 0, 48, Rnd, 1, 0},
        {"medevac, R 0", Type::MedEvac, 0, 0, 0, 60, 91},
        {"medevac, R 2", Type::MedEvac, 2, 0, 0, 60, 92},
        {"medevac, R 3", Type::MedEvac, 3, 0, 0, 60, 94},
        {"transport", Type::Transport, -1, 0, 0, 53, Rnd, 1},
        {"boat rescue, R 2", Type::BoatRescue, 2, 0, 0, 65, 89},
        {"boat rescue, R 0", Type::BoatRescue, 0, 0, 0, 65, 84},
        {"train rescue, R 1", Type::TrainRescue, 1, 0, 0, 64, Rnd, 1},
        {"train crash, R 2", Type::Train, 2, 0, 0, 64, 89},
        {"rooftop rescue", Type::RooftopRescue, -1, 0, 0, 64, 83},
        {"rescue alone", Type::Rescue, -1, 0, 0, 64, 83},
        {"robber, d 3", Type::Robber, -1, 5, 3, 54, 90, 1},
        {"robber, d 1", Type::Robber, -1, 5, 1, 54, Rnd, 2},
        {"mugger, d 2", Type::Mugger, -1, 5, 2, 57, 88, 1},
        {"mugger, d 0", Type::Mugger, -1, 5, 0, 57, 79, 1},
        {"traffic jam, R 1", Type::TrafficJam, 1, 0, 0, 61, Rnd, 1},
        {"traffic jam, R 3", Type::TrafficJam, 3, 0, 0, 61, 88},
        {"riot, d even", Type::Riot, -1, 2, 0, 62, Rnd, 2},
        {"riot, d odd", Type::Riot, -1, 2, 1, 63, Rnd, 2},
        {"speeder: anything else", Type::Speeder, -1, 0, 0, 48, Rnd, 1},
        {"a boat without a rescue", Type::Boat, -1, 0, 0, 48, Rnd, 1},
    };
    for (const FCase& Case : Cases)
    {
        FCall Call(Case.Flags);
        Call.Host.SetBuilding(50, 50, Case.BuildingCode);
        if (Case.DModulus != 0)
        {
            Call.Director.Seed = DirectorSeedFor(Case.DModulus, Case.DResidue);
        }
        // Copied after the seed is set, so it replays the very draws the call will make and ends
        // on the seed expected afterwards.
        FVertigyroMissionDirector Probe = Call.Director;
        int32 LastDraw = 0;
        for (int32 Draw = 0; Draw < Case.Draws; ++Draw)
        {
            LastDraw = Probe.DrawRandom();
        }
        const int32 Closing = Case.Closing == Rnd ? RandomClosings[LastDraw % 6] : Case.Closing;
        const int32 GeneralSeed = Case.R >= 0 ? GeneralSeedFor(Case.R) : QuietSeed;
        FMath::RandInit(GeneralSeed);
        // Skips the one number that choosing R consumes, so that the next one shows where the
        // stream should stand after the call.
        for (int32 Used = 0; Used < (Case.R >= 0 ? 1 : 0); ++Used)
        {
            FMath::Rand();
        }
        const int32 NextGeneral = FMath::Rand();
        // The search and the look-ahead both moved the stream, so it is rewound for the real call.
        FMath::RandInit(GeneralSeed);

        Call.Director.PlayDispatcherCall(Call.Event);

        EXPECT_EQ(Call.Sounds(), (FCalls{"QueueSound(47, 150)", Printf("QueueSound(%d, 50)", Case.TypeWord),
                                         "QueueSound(70, 50)", Printf("QueueSound(%d, 50)", Closing)}))
            << Case.Label;
        EXPECT_EQ(Call.Director.Seed, Probe.Seed) << Case.Label;
        EXPECT_EQ(FMath::Rand(), NextGeneral) << Case.Label << ": the general stream used only for R";
    }
}

TEST(MissionDispatcherCall, RegionWordFollowsTheTileThirds)
{
    struct FCase
    {
        int32 X;
        int32 Y;
        int32 Region; // 0: none
    };
    // Columns and rows split at 42/43 and 84/85. Numbering both from 0, the word is 68 - column +
    // 3 x row: tile 85, 84 is column 2, row 1, giving 69. One coordinate outside 0 to 127 is
    // enough to drop the word.
    const FCase Cases[] = {
        {0, 0, 68},   {42, 42, 68}, {43, 42, 67}, {42, 43, 71},   {43, 43, 70}, {84, 84, 70},
        {85, 84, 69}, {84, 85, 73}, {85, 85, 72}, {127, 127, 72}, {127, 0, 66}, {0, 127, 74},
        {-1, -1, 0},  {-1, 50, 0},  {50, 128, 0}, {128, 50, 0},
    };
    for (const FCase& Case : Cases)
    {
        // A rooftop rescue has a fixed type word and closing and uses neither stream, so only the
        // region can vary.
        FCall Call(Type::RooftopRescue, Case.X, Case.Y);
        Call.Director.PlayDispatcherCall(Call.Event);
        FCalls Expected = {"QueueSound(47, 150)", "QueueSound(64, 50)"};
        if (Case.Region != 0)
        {
            Expected.push_back(Printf("QueueSound(%d, 50)", Case.Region));
        }
        Expected.push_back("QueueSound(83, 50)");
        EXPECT_EQ(Call.Sounds(), Expected) << Case.X << ", " << Case.Y;
    }
}

TEST(MissionDispatcherCall, NothingWithoutAHost)
{
    FCall Call(Type::Riot);
    // With a host a riot takes two draws, so an unchanged seed shows that the call stops before
    // drawing.
    Call.Director.Host = nullptr;
    const uint32 Seed = Call.Director.Seed;
    Call.Director.PlayDispatcherCall(Call.Event);
    EXPECT_TRUE(Call.Host.Calls.empty());
    EXPECT_EQ(Call.Director.Seed, Seed);
}
