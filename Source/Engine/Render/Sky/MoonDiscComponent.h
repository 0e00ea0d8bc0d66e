#pragma once

#include "Render/Mesh/MeshComponent.h"

// The moon as a disc on the sky, seen along the component's forward axis. Element 0's material
// gives its luminance as the scalar "Brightness" (nits, before the exposure).
class UMoonDiscComponent : public UMeshComponent
{
    DECLARE_CLASS(UMoonDiscComponent, UMeshComponent)

    UMoonDiscComponent();

    float AngularDiameterDegrees = 2.0f;
    FLinearColor DiscColor = FLinearColor(1.0f, 0.96f, 0.88f);
};
