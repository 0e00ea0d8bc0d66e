#pragma once

#include "Render/Mesh/MeshComponent.h"

// A field of stars fixed to the component's rotation (turn it to turn the sky). Element 0's
// material gives the scalar "MagnitudeOffset": each step of +1 dims every star by one stellar
// magnitude (a factor of 10^-0.4).
class UStarFieldComponent : public UMeshComponent
{
    DECLARE_CLASS(UStarFieldComponent, UMeshComponent)

    UStarFieldComponent();

    // The brightest stars at offset 0, nits.
    float BrightestStarNits = 40.0f;
    // Fraction of the sky's cells that hold a star.
    float Density = 0.004f;
};
