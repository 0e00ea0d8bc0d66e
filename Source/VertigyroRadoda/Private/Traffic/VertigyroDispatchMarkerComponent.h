#pragma once

#include "Render/Mesh/ProceduralMeshComponent.h"

// The beacon standing over a dispatched station unit's target tile.
class UVertigyroDispatchMarkerComponent : public UProceduralMeshComponent
{
    DECLARE_CLASS(UVertigyroDispatchMarkerComponent, UProceduralMeshComponent)
};
