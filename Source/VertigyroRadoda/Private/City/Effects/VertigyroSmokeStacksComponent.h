#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "OriginalData/VertigyroSmokeMarker.h"
#include "World/SceneComponent.h"

#include <vector>

// Puts the original chimney smoke on the city's buildings. It does not tick: the city actor calls
// Update every frame while it holds markers.
class UVertigyroSmokeStacksComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroSmokeStacksComponent, USceneComponent)

    // Set from the city's smoke-stack setting at each rebuild.
    bool bEnabled = true;

    void SetSmokeMarkers(std::vector<FVertigyroSmokeMarker>&& Markers);
    const std::vector<FVertigyroSmokeMarker>& GetSmokeMarkers() const { return SmokeMarkers; }

    // The smoke at this world time. The cards and lights are not drawn yet.
    void Update(double WorldTimeSeconds);

private:
    std::vector<FVertigyroSmokeMarker> SmokeMarkers;
};
