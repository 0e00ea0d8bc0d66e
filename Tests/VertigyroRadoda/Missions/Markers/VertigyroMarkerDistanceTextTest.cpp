#include "Missions/VertigyroMissionSystemActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The card's distance as printf writes it, cut as a 32-character buffer cuts it.
std::string PrintfDistance(double DistanceCm)
{
    char Text[32];
    const double Metres = std::max(DistanceCm / 100.0, 0.0);
    if (Metres >= 1000.0)
    {
        const double Kilometres = Metres / 1000.0;
        std::snprintf(Text, sizeof(Text), Kilometres < 10.0 ? "%.1f KM" : "%.0f KM", Kilometres);
    }
    else
    {
        std::snprintf(Text, sizeof(Text), "%d M", static_cast<int>(std::lround(Metres)));
    }
    return Text;
}
} // namespace

TEST(VertigyroMarkerDistanceText, WritesTheDigitsPrintfWould)
{
    // Halves and near halves at each unit and rounding step, where a rounding rule of its own would
    // differ, a sweep over a city's distances, and distances too long for the card.
    std::vector<double> Distances = {0.0,       49.9,      50.0,      150.0,    99949.99, 99950.0,  100000.0,
                                     104999.0,  105000.0,  125000.0,  135000.0, 995000.0, 999999.0, 1000000.0,
                                     1050000.0, 1150000.0, 2500000.0, 1e9,      1e20,     1e300};
    for (int Step = 0; Step < 20000; ++Step)
    {
        Distances.push_back(Step * 777.7);
    }
    for (const double Cm : Distances)
    {
        EXPECT_EQ(AVertigyroMissionSystemActor::FormatMarkerDistance(true, Cm), PrintfDistance(Cm)) << Cm;
    }
}
