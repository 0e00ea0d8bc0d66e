#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"

#include <vector>

// One instance of one building model: the index into the city's building components and the
// instance of that component. (-1, -1) means none.
struct FCityInstanceRef
{
    int32 ModelIndex = INDEX_NONE;
    int32 InstanceIndex = INDEX_NONE;
};

// A building the object step placed as an instance, kept for queries and demolition.
struct FCityBuildingRecord
{
    // The footprint corner with the lowest coordinates.
    FIntPoint OriginTile{0, 0};
    // Width and depth in tiles, equal, 1 to 4.
    FIntPoint Footprint{1, 1};
    // The placement point in the city actor's space.
    FVector Location = FVector(0.0, 0.0, 0.0);
    uint8 BuildingCode = 0;
    bool bDemolished = false;
    // Exactly one after placement, none once demolished.
    std::vector<FCityInstanceRef> InstanceRefs;
    // The rubble a demolition left, (-1, -1) when none.
    FCityInstanceRef RubbleRef;
};
