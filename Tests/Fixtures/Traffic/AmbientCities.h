#pragma once

#include "Core/Math/IntPoint.h"

#include "Fixtures/Writers/Files/CityFileWriter.h"

// Small flat cities for the boats and the train, every other tile bare land.
namespace AmbientCities
{
// A square lake of x and y 40..49, a one-tile inlet at (50, 45) off its east shore, and a pond of
// one tile at (60, 60).
inline constexpr FIntPoint LakeMin{40, 40};
inline constexpr FIntPoint LakeMax{49, 49};
inline constexpr FIntPoint Inlet{50, 45};
inline constexpr FIntPoint Pond{60, 60};
FCityFileWriter MakeLakeCity();

// A rail loop round the rectangle x 60..70, y 60..66 (code 44); on its west side the ramp (60, 63)
// rises toward +y (code 48) onto raised rail (60, 64) (code 90 with zone bit 1); at the junction
// (65, 60) a spur runs north to its end at (65, 57).
inline constexpr FIntPoint LoopMin{60, 60};
inline constexpr FIntPoint LoopMax{70, 66};
inline constexpr FIntPoint Ramp{60, 63};
inline constexpr FIntPoint RaisedRail{60, 64};
inline constexpr FIntPoint Junction{65, 60};
inline constexpr FIntPoint SpurEnd{65, 57};
FCityFileWriter MakeRailCity();
// The same rails laid into another city.
void AddRails(FCityFileWriter& Writer);
// The lake city with the rails: from (55, 55) every boat and the train stay in range.
FCityFileWriter MakeLakeAndRailCity();
} // namespace AmbientCities
