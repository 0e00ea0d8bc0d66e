/*
 * Copies the generated city's building codes into a recording mission host, tile by tile, and can
 * also make the host's scripted calls succeed. The granting variant runs the plain one first, then
 * sets the answers and the view.
 */
#include "Fixtures/Cities/MissionFixtureCity.h"

#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Profile/People/VertigyroPeopleRules.h"

void ScriptFixtureCityCodes(FRecordingMissionHost& Host)
{
    const FCityFileWriter Writer = MakeFixtureCityWriter();
    for (int32 Y = 0; Y < 128; ++Y)
    {
        for (int32 X = 0; X < 128; ++X)
        {
            const uint8 Code = Writer.BuildingCodes[FCityFileWriter::TileIndex(X, Y)];
            Host.SetBuilding(X, Y, Code, GetBuildingCodeClass(Code), 0);
        }
    }
}

void ScriptGrantingFixtureCity(FRecordingMissionHost& Host)
{
    ScriptFixtureCityCodes(Host);
    // The list holds pointers, so the loop changes the host's own calls.
    for (FRecordingMissionHost::FScriptedCall* Call :
         {&Host.PlaneCrash, &Host.TrainCrash, &Host.BoatRescue, &Host.TrainRescue, &Host.RobberCar, &Host.JamVehicle,
          &Host.CarFireVehicle, &Host.EventPerson})
    {
        Call->Default = {true, 70, 50};
    }
    Host.ViewTile = {true, 64, 60};
}
