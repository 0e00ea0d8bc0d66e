#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include <string>

class UMaterialInstanceDynamic;
class UMaterialInterface;

// The beacon standing over a dispatched station unit's target tile: the service icon of the unit's
// kind from the original meshes, spinning, glowing as bright as the effect cards under the same
// light so it reads by day and by night. Shown means visible; it starts hidden.
class UVertigyroDispatchMarkerComponent : public UProceduralMeshComponent
{
    DECLARE_CLASS(UVertigyroDispatchMarkerComponent, UProceduralMeshComponent)

public:
    UVertigyroDispatchMarkerComponent();

    // Shared by every marker.
    UMaterialInterface* VertexColorMaterial = nullptr;
    // Made from VertexColorMaterial at the first successful build.
    UMaterialInstanceDynamic* MarkerMaterial = nullptr;
    // EVertigyroStationKind of the mesh; 3 before any build.
    uint8 BuiltKind = 3;
    uint8 bBuildFailed = 0;
    uint8 bShownOnce = 0;
    float SpinYawDegrees = 0.0f;
    std::string OriginalGameRoot;
    // Why the last build failed; empty after a success.
    std::string LastError;

    // Once per kind: a failed kind answers false without a new attempt.
    bool BuildMarkerMesh(uint8 Kind);
    // False, and hidden, when the mesh cannot be built.
    bool ShowMarker(uint8 Kind, const FVector& WorldLocation);
    void HideMarker();
    // 5 to 14 degrees about the vertical while shown.
    void SpinMarker();
};
