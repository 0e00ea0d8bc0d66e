/*
 * Builds the same two-type install afresh for each caller, so that the meshes in the city's
 * options and the tuning file written under its root describe the same helicopters.
 */
#include "Fixtures/Saves/SavedCityHelicopters.h"

namespace
{
constexpr int32 SecondType = 0;
constexpr int32 StartingType = 4;
} // namespace

FHelicopterInstallWriter MakeSavedCityHelicopters()
{
    FHelicopterInstallWriter Install;
    Install.AddType({.TypeIndex = SecondType}).AddType({.TypeIndex = StartingType});
    return Install;
}

FFixtureCityOptions MakeSavedCityOptions()
{
    FFixtureCityOptions Options;
    Options.ExtraMeshObjects = MakeSavedCityHelicopters().MakeMeshFile().Objects;
    return Options;
}

bool WriteSavedCityHelicopterTuning(const std::string& Root)
{
    return MakeSavedCityHelicopters().MakeTweakFile().SaveToFile(Root + "/tweak/heli.twk");
}
