#pragma once

#include "Core/Math/Vector.h"
#include "Render/Mesh/StaticMeshComponent.h"

// A static mesh bent along one cubic segment between two points with their tangents, in the
// component's own frame. The segment is kept as data; back ends draw the mesh unbent for now.
class USplineMeshComponent : public UStaticMeshComponent
{
    DECLARE_CLASS(USplineMeshComponent, UStaticMeshComponent)

    void SetStartAndEnd(const FVector& StartPos, const FVector& StartTangent, const FVector& EndPos,
                        const FVector& EndTangent, bool bUpdateMesh = true);
    void SetStartPosition(const FVector& StartPos, bool bUpdateMesh = true);
    void SetEndPosition(const FVector& EndPos, bool bUpdateMesh = true);

    FVector GetStartPosition() const { return StartPosition; }
    FVector GetStartTangent() const { return StartTangent; }
    FVector GetEndPosition() const { return EndPosition; }
    FVector GetEndTangent() const { return EndTangent; }

private:
    void OnSegmentChanged(bool bUpdateMesh);
    FVector StartPosition = FVector::ZeroVector;
    FVector StartTangent = FVector(100.0, 0.0, 0.0);
    FVector EndPosition = FVector(100.0, 0.0, 0.0);
    FVector EndTangent = FVector(100.0, 0.0, 0.0);
};
