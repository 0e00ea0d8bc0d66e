/*
 * Walks outward from the centre leg by leg, storing each tile before stepping off it.
 */
#include "Ground/Tiles/VertigyroSquareSpiral.h"

namespace
{
// Run grows on every second leg, so it reaches 512 at most.
constexpr int32 MaxLegs = 1024;
// Up, right, down, left.
constexpr FIntPoint LegSteps[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
} // namespace

void GenerateSquareSpiral(const FIntPoint& Centre, int32 Count, std::vector<FIntPoint>& Out)
{
    Out.clear();
    if (Count < 1)
    {
        return;
    }
    FIntPoint Tile = Centre;
    int32 Run = 0;
    for (int32 Leg = 0; Leg < MaxLegs; ++Leg)
    {
        const int32 Direction = Leg % 4;
        if (Direction == 0 || Direction == 2)
        {
            ++Run;
        }
        // Count 3 takes legs of 1, 1, 2, 2 and a shortened 2, which makes 8 tiles.
        const bool bLast = Run >= Count;
        const int32 Steps = bLast ? Run - 1 : Run;
        for (int32 Step = 0; Step < Steps; ++Step)
        {
            Out.push_back(Tile);
            Tile.X += LegSteps[Direction].X;
            Tile.Y += LegSteps[Direction].Y;
        }
        if (bLast)
        {
            return;
        }
    }
}
