/*
 * Builds city files with a lake, with rails or with both, starting from a default writer and
 * changing single tiles. The combined city takes the finished lake city and lays the same rails
 * over it, so a change to either layout shows up there too.
 */
#include "Fixtures/Traffic/AmbientCities.h"

namespace
{
constexpr uint8 WaterTerrain = 16;
constexpr uint8 Rail = 44;
constexpr uint8 RampTowardPlusY = 48;
constexpr uint8 RaisedRailCode = 90;
constexpr uint8 RaisedRailZoneBit = 2;

void SetWater(FCityFileWriter& Writer, int32 X, int32 Y)
{
    Writer.SetAltitude(X, Y, 0, 1);
    Writer.SetTerrain(X, Y, WaterTerrain);
}
} // namespace

FCityFileWriter AmbientCities::MakeLakeCity()
{
    FCityFileWriter Writer;
    // Both corners are included: a lake from (2, 2) to (4, 5) would cover 3 x 4 = 12 tiles.
    for (int32 Y = LakeMin.Y; Y <= LakeMax.Y; ++Y)
    {
        for (int32 X = LakeMin.X; X <= LakeMax.X; ++X)
        {
            SetWater(Writer, X, Y);
        }
    }
    SetWater(Writer, Inlet.X, Inlet.Y);
    SetWater(Writer, Pond.X, Pond.Y);
    return Writer;
}

FCityFileWriter AmbientCities::MakeRailCity()
{
    FCityFileWriter Writer;
    AddRails(Writer);
    return Writer;
}

FCityFileWriter AmbientCities::MakeLakeAndRailCity()
{
    FCityFileWriter Writer = MakeLakeCity();
    AddRails(Writer);
    return Writer;
}

void AmbientCities::AddRails(FCityFileWriter& Writer)
{
    // The rows and the columns both include the corners, which are therefore set twice to the same
    // code.
    for (int32 X = LoopMin.X; X <= LoopMax.X; ++X)
    {
        Writer.SetBuilding(X, LoopMin.Y, Rail);
        Writer.SetBuilding(X, LoopMax.Y, Rail);
    }
    for (int32 Y = LoopMin.Y; Y <= LoopMax.Y; ++Y)
    {
        Writer.SetBuilding(LoopMin.X, Y, Rail);
        Writer.SetBuilding(LoopMax.X, Y, Rail);
    }
    Writer.SetBuilding(Ramp.X, Ramp.Y, RampTowardPlusY);
    Writer.SetBuilding(RaisedRail.X, RaisedRail.Y, RaisedRailCode);
    Writer.SetZone(RaisedRail.X, RaisedRail.Y, RaisedRailZoneBit);
    // Runs along Junction.X and stops one tile before the junction: from 3 to a junction at 7 it
    // sets 3, 4, 5 and 6. SpurEnd.X is not read.
    for (int32 Y = SpurEnd.Y; Y < Junction.Y; ++Y)
    {
        Writer.SetBuilding(Junction.X, Y, Rail);
    }
}
