#pragma once

#include "Core/CoreTypes.h"

// One career city's record of "tweak/career.twk"; the same eleven 32-bit fields wherever it is copied.
struct FVertigyroCareerCityParams
{
    int32 Ctrl0 = 0;    // tier minus one
    float Ctrl1 = 0.0f; // weight of fires (building fire, car fire, plane crash, train crash)
    float Ctrl2 = 0.0f; // weight of crimes (robber, arsonist, mugger, burglar)
    float Ctrl3 = 0.0f; // weight of rescues (rooftop, boat and train rescue)
    float Ctrl4 = 0.0f; // weight of riots
    float Ctrl5 = 0.0f; // weight of traffic jams
    float Ctrl6 = 0.0f; // weight of medevac
    float Ctrl7 = 0.0f; // weight of transport
    int32 Ctrl8 = 0;    // read and kept; nothing uses it
    int32 Ctrl9 = 0;    // points goal of the level
    int32 Ctrl10 = 0;   // money added when the level is completed

    bool operator==(const FVertigyroCareerCityParams&) const = default;
};
