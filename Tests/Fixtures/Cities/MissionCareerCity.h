#pragma once

#include "Missions/Director/VertigyroCareerCityParams.h"

#include <array>

// A career city record with the seven category weights in category order.
inline FVertigyroCareerCityParams MakeCareerCityParams(int32 Ctrl0, std::array<float, 7> Weights, int32 Goal = 0)
{
    FVertigyroCareerCityParams Params;
    Params.Ctrl0 = Ctrl0;
    Params.Ctrl1 = Weights[0];
    Params.Ctrl2 = Weights[1];
    Params.Ctrl3 = Weights[2];
    Params.Ctrl4 = Weights[3];
    Params.Ctrl5 = Weights[4];
    Params.Ctrl6 = Weights[5];
    Params.Ctrl7 = Weights[6];
    Params.Ctrl9 = Goal;
    return Params;
}
