/*
 * Checks the geometry shared by the radial menus without a pawn or a world: the fixed dispatch
 * entries, the direction of each sector, and the sector picked for a stick position. Directions
 * use a plane where -Y is up.
 */
#include "Flight/Controls/VertigyroRadialSelection.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(VertigyroRadialSelection, DispatchEntriesAndSectorDirections)
{
    EXPECT_EQ(GetDispatchWheelEntry(3).UnitKind, 1);
    EXPECT_TRUE(GetDispatchWheelEntry(3).bChase);
    EXPECT_EQ(GetDispatchWheelEntry(3).Label, "Police (Chase)");
    EXPECT_EQ(GetDispatchWheelEntry(2).Label, "Ambulance");
    // An index outside 0 to 3 gives an entry with unit -1 and no label.
    for (int32 Other : {-1, 4, 1000})
    {
        EXPECT_EQ(GetDispatchWheelEntry(Other).UnitKind, -1);
        EXPECT_EQ(GetDispatchWheelEntry(Other).Label, "");
    }
    // Sector 0 points up and the next ones follow clockwise, 90 degrees apart when there are four.
    const FVector2D Up = GetRadialSectorDirection(0, 4);
    EXPECT_DOUBLE_EQ(Up.X, 0.0);
    EXPECT_DOUBLE_EQ(Up.Y, -1.0);
    const FVector2D Right = GetRadialSectorDirection(1, 4);
    EXPECT_NEAR(Right.X, 1.0, 1e-6);
    EXPECT_NEAR(Right.Y, 0.0, 1e-6);
    // A count of 0 or less has no sectors to divide the circle into, and must still return zeros.
    EXPECT_EQ(GetRadialSectorDirection(0, 0).X, 0.0);
    EXPECT_EQ(GetRadialSectorDirection(0, -3).Y, 0.0);
}

TEST(VertigyroRadialSelection, PicksTheSectorTheStickPointsAt)
{
    const double Diagonal = std::sqrt(0.5);
    struct FCase
    {
        const char* Name;
        FVector2D Stick;
        int32 Count;
        int32 Current;
        double DeadZone;
        int32 Expected;
    };
    // The diagonal is equally close to sectors 0 and 1, and the lower one wins although 3 was
    // current. With a dead zone of -1, even a centred stick picks a sector.
    const FCase Cases[] = {
        {"0.44 is inside the dead zone", {0.0, -0.44}, 4, 2, 0.45, -1},
        {"0.46 highlights", {0.0, -0.46}, 4, 2, 0.45, 0},
        {"a tie goes to the lower sector", {Diagonal, -Diagonal}, 4, 3, 0.45, 0},
        {"right is sector 1", {1.0, 0.0}, 4, 0, 0.45, 1},
        {"down is sector 2", {0.0, 1.0}, 4, 0, 0.45, 2},
        {"no sectors", {0.0, -1.0}, 0, 0, 0.45, -1},
        {"a negative dead zone counts as none", {0.0, 0.0}, 5, 3, -1.0, 0},
        {"one sector takes any push", {0.3, 0.9}, 1, 0, 0.45, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(PickRadialSector(Case.Stick, Case.Count, Case.Current, Case.DeadZone), Case.Expected);
    }
}
