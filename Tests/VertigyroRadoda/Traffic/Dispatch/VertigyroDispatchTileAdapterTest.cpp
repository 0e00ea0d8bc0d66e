/*
 * Checks that the dispatch tile adapter only forwards: queries go to a stored callback together
 * with an untyped context pointer. It is tried with no callbacks, then with a recording route
 * callback, then wired to a traffic actor by MakeDispatchTileAdapter. Without callbacks it answers
 * building code 0 and no route.
 */
#include "Traffic/Dispatch/VertigyroDispatchTileAdapter.h"

#include "OriginalData/City/CityFile.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Fixtures/Scopes/RootObjectScope.h"

#include <gtest/gtest.h>

TEST(VertigyroDispatchTileAdapter, QueriesPassThroughToTheirCallbackWithTheContext)
{
    FVertigyroDispatchTileAdapter Empty;
    EXPECT_EQ(Empty.GetTileBuildingCode(3, 4), 0);
    EXPECT_FALSE(Empty.HasRoadRoute(FIntPoint(1, 2), FIntPoint(3, 4)));

    struct FRecorder
    {
        FIntPoint Start{-1, -1};
        FIntPoint Goal{-1, -1};
    } Recorder;
    FVertigyroDispatchTileAdapter Recording;
    Recording.Context = &Recorder;
    // The answer depends on the goal, so both a true and a false result are seen to pass through.
    // The context arrives const; casting that away is legal because Recorder itself is not const.
    Recording.RouteQuery = [](const void* Context, const FIntPoint& Start, const FIntPoint& Goal)
    {
        FRecorder* Seen = const_cast<FRecorder*>(static_cast<const FRecorder*>(Context));
        Seen->Start = Start;
        Seen->Goal = Goal;
        return Goal.X == 9;
    };
    EXPECT_TRUE(Recording.HasRoadRoute(FIntPoint(1, 2), FIntPoint(9, 4)));
    EXPECT_EQ(Recorder.Start, FIntPoint(1, 2));
    EXPECT_EQ(Recorder.Goal, FIntPoint(9, 4));
    EXPECT_FALSE(Recording.HasRoadRoute(FIntPoint(1, 2), FIntPoint(3, 4)));

    FRootObjectScope Roots;
    AVertigyroTrafficSystemActor* Traffic = Roots.Keep(NewObject<AVertigyroTrafficSystemActor>());
    Traffic->TileBuildingCodes.assign(CityTileCount, 0);
    // Codes lie row by row, x + 128 * y, so tile (5, 6) is index 773.
    Traffic->TileBuildingCodes[5 + 128 * 6] = 41;
    const FVertigyroDispatchTileAdapter Adapter = MakeDispatchTileAdapter(*Traffic);
    EXPECT_EQ(Adapter.GetTileBuildingCode(5, 6), 41);
    EXPECT_EQ(Adapter.GetTileBuildingCode(-1, 6), 0);
    // A tile off the road graph has no route, whatever the search.
    EXPECT_FALSE(Adapter.HasRoadRoute(FIntPoint(5, 6), FIntPoint(7, 6)));
}
