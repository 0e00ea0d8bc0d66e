/*
 * Checks the conversions between world centimetres and the flight state's fixed-point units, for
 * positions, velocities and the push out of a crash. All three swap the horizontal axes: world Y
 * is the state's X and world X its Y. Positions are also converted back, so the two directions
 * must stay exact inverses, including the unit's floor and the half height.
 */
#include "Flight/Coupling/FlightWorldCoordinates.h"

#include "Profile/FixedPoint/FlightFixedPoint.h"

#include <gtest/gtest.h>

TEST(FlightWorldCoordinatesTest, AxesSwapAndTheUnitHasAFloor)
{
    struct FCase
    {
        float Unit;
        FVector Location;
        double Yaw;
        // First row: 1250 / 6.25 = 200, 625 / 6.25 = 100 and 62.5 / 6.25 = 10. Yaw wraps into one
        // turn and is kept in tenths, so -90 degrees becomes 270 and then 2700.
        int32 X, Y, Altitude, Heading;
    };
    // Half height 95: the altitude is the craft's bottom.
    const FCase Cases[] = {
        {6.25f, FVector(625.0, 1250.0, 95.0 + 62.5), -90.0, 200, 100, 10, 2700},
        {6.25f, FVector(-625.0, 0.0, 95.0), 720.0, 0, -100, 0, 0},
        // 0.001 cm per unit is taken as 0.01.
        {0.001f, FVector(1.25, 2.5, 95.5), 359.5, 250, 125, 50, 3595},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Unit);
        const FFlightWorldFrame Frame(Case.Unit, 95.0f);
        const FFlightStatePosition Position = WorldToFlightState(Frame, Case.Location, Case.Yaw);
        EXPECT_EQ(Position.X, FixedFromWhole(Case.X));
        EXPECT_EQ(Position.Y, FixedFromWhole(Case.Y));
        EXPECT_EQ(Position.Altitude, FixedFromWhole(Case.Altitude));
        EXPECT_EQ(Position.Heading, FixedFromWhole(Case.Heading));
        const FVector Back = FlightStateToWorld(Frame, Position.X, Position.Y, Position.Altitude);
        EXPECT_NEAR(Back.X, Case.Location.X, 1e-6);
        EXPECT_NEAR(Back.Y, Case.Location.Y, 1e-6);
        EXPECT_NEAR(Back.Z, Case.Location.Z, 1e-6);
    }
}

TEST(FlightWorldCoordinatesTest, VelocitySwapsAxesIntoCentimetresPerSecond)
{
    // Horizontal and vertical rates are scaled differently: 1 << 20 gives 250000 / 4096, about
    // 61.04 cm/s along world Y, while two fixed units climb at 2 * 6.25 = 12.5 cm/s.
    const FVector Velocity = FlightVelocityToWorld(FFlightWorldFrame(6.25f, 0.0f), 1 << 20, -(1 << 24), FixedOne * 2);
    EXPECT_NEAR(Velocity.X, -(1 << 24) * 6.25 * 40000.0 / 4294967296.0, 1e-9);
    EXPECT_NEAR(Velocity.Y, (1 << 20) * 6.25 * 40000.0 / 4294967296.0, 1e-9);
    EXPECT_DOUBLE_EQ(Velocity.Z, 12.5);
}

TEST(FlightWorldCoordinatesTest, CrashPushOutIsSeventeenUnitsWithAxesSwapped)
{
    constexpr int32 Seventeen = 17 * FixedOne;
    struct FCase
    {
        FVector Normal;
        FIntPoint Expected;
    };
    const FCase Cases[] = {
        {FVector(1.0, 0.0, 0.0), {0, Seventeen}},
        {FVector(-1.0, 0.0, 0.0), {0, -Seventeen}},
        // Not unit length: normalised first, Z included.
        {FVector(0.0, 3.0, 4.0), {Seventeen * 3 / 5, 0}},
        {FVector(0.0, 1e-5, 0.0), {0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Normal.ToString());
        const FIntPoint Push = CrashPushOutDelta(Case.Normal);
        // One fixed step of rounding is allowed. The normal (0, 3, 4) has length 5, so 17 * 3 / 5
        // = 10.2 units remain and the vertical share is dropped.
        EXPECT_NEAR(Push.X, Case.Expected.X, 1);
        EXPECT_NEAR(Push.Y, Case.Expected.Y, 1);
    }
}
