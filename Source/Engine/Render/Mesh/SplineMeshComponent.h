#pragma once

#include "Core/Math/Matrix.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "Render/Mesh/StaticMeshComponent.h"

// A static mesh laid along one segment between two points with their tangents, in the
// component's own frame: the mesh's X extent runs from the start to the end, its Y and Z are
// scaled by the start and end scales. Drawn straight: bent tangents are kept as data but draw as
// the straight segment, and differing start and end scales draw with their mean.
class USplineMeshComponent : public UStaticMeshComponent
{
    DECLARE_CLASS(USplineMeshComponent, UStaticMeshComponent)

    void SetStartAndEnd(const FVector& StartPos, const FVector& StartTangent, const FVector& EndPos,
                        const FVector& EndTangent, bool bUpdateMesh = true);
    void SetStartPosition(const FVector& StartPos, bool bUpdateMesh = true);
    void SetEndPosition(const FVector& EndPos, bool bUpdateMesh = true);
    void SetStartScale(const FVector2D& Scale, bool bUpdateMesh = true);
    void SetEndScale(const FVector2D& Scale, bool bUpdateMesh = true);

    FVector GetStartPosition() const { return StartPosition; }
    FVector GetStartTangent() const { return StartTangent; }
    FVector GetEndPosition() const { return EndPosition; }
    FVector GetEndTangent() const { return EndTangent; }
    FVector2D GetStartScale() const { return StartScale; }
    FVector2D GetEndScale() const { return EndScale; }

    // The mesh's own space into the component's frame, stretched along the segment. A segment
    // shorter than the tolerance keeps the mesh's length and points along X.
    FMatrix GetMeshToComponentMatrix() const;
    FMatrix GetRenderMatrix() const override;
    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

private:
    void OnSegmentChanged(bool bUpdateMesh);
    FVector StartPosition = FVector::ZeroVector;
    FVector StartTangent = FVector(100.0, 0.0, 0.0);
    FVector EndPosition = FVector(100.0, 0.0, 0.0);
    FVector EndTangent = FVector(100.0, 0.0, 0.0);
    FVector2D StartScale = FVector2D(1.0, 1.0);
    FVector2D EndScale = FVector2D(1.0, 1.0);
};
