#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"

#include "Fixtures/Traffic/AmbientVehiclesCity.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"

#include <memory>

// The lake and rail city with its ambient vehicles at work, the player at (55, 55): both aircraft
// flying, a boat roaming, the rescue boat out with its riders (event 31), the train burning with
// its riders and a trail (event 32), crash effects in the air, and WreckCount wrecks of events 31
// and 32, every third of a type without a mesh. Every event runs. Empty when a step failed.
struct FBusyAmbientVehicles
{
    explicit FBusyAmbientVehicles(int32 WreckCount);

    static constexpr int32 RescueEventId = 31;
    static constexpr int32 TrainFireEventId = 32;
    static constexpr int32 MeshlessWreckType = 9999;
    static constexpr FIntPoint PlayerTile{55, 55};

    std::unique_ptr<FCityFileWriter> CityFile;
    std::unique_ptr<FAmbientVehiclesCity> Fixture;
    bool bReady = false;
};
