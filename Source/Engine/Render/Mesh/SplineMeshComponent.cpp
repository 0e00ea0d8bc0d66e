/*
 * Places a static mesh along the straight line between two points. The setters store the segment
 * and, on request, refresh the bounds. GetMeshToComponentMatrix derives the placement from the
 * stored values on each call, and both GetRenderMatrix and CalcBounds go through it, so the drawn
 * mesh and its bounds follow the same formula.
 */
#include "Render/Mesh/SplineMeshComponent.h"

#include "Render/Mesh/StaticMesh.h"

IMPLEMENT_CLASS(USplineMeshComponent);

namespace
{
constexpr double MinSegmentLengthCm = 1.e-4;
} // namespace

void USplineMeshComponent::SetStartAndEnd(const FVector& StartPos, const FVector& InStartTangent, const FVector& EndPos,
                                          const FVector& InEndTangent, bool bUpdateMesh)
{
    StartPosition = StartPos;
    StartTangent = InStartTangent;
    EndPosition = EndPos;
    EndTangent = InEndTangent;
    OnSegmentChanged(bUpdateMesh);
}

void USplineMeshComponent::SetStartPosition(const FVector& StartPos, bool bUpdateMesh)
{
    StartPosition = StartPos;
    OnSegmentChanged(bUpdateMesh);
}

void USplineMeshComponent::SetEndPosition(const FVector& EndPos, bool bUpdateMesh)
{
    EndPosition = EndPos;
    OnSegmentChanged(bUpdateMesh);
}

void USplineMeshComponent::SetStartScale(const FVector2D& Scale, bool bUpdateMesh)
{
    StartScale = Scale;
    OnSegmentChanged(bUpdateMesh);
}

void USplineMeshComponent::SetEndScale(const FVector2D& Scale, bool bUpdateMesh)
{
    EndScale = Scale;
    OnSegmentChanged(bUpdateMesh);
}

FMatrix USplineMeshComponent::GetMeshToComponentMatrix() const
{
    const UStaticMesh* const Mesh = GetStaticMesh();
    // Without a built mesh a unit box stands in, so the length is 1 and the matrix stays defined.
    const FBox MeshBox = Mesh && Mesh->GetRenderData() ? Mesh->GetBounds().GetBox() : FBox(FVector(0.0), FVector(1.0));
    const double MeshLength = MeshBox.Max.X - MeshBox.Min.X;
    const FVector Segment = EndPosition - StartPosition;
    const double SegmentLength = Segment.Size();
    // Also false for a mesh flat in X, which keeps the division by MeshLength below from dividing
    // by zero.
    const bool bStretched = SegmentLength >= MinSegmentLengthCm && MeshLength > 0.0;
    // The cross-section turns with the segment as a rotation matrix would, so a vertical segment
    // still gets a frame.
    const FMatrix Frame = FRotationMatrix::MakeFromX(bStretched ? Segment : FVector(1.0, 0.0, 0.0));
    const FVector2D CrossScale = (StartScale + EndScale) * 0.5;
    const FVector Along = bStretched ? Segment / MeshLength : Frame.GetScaledAxis(EAxis::X);
    const FVector Right = Frame.GetScaledAxis(EAxis::Y) * CrossScale.X;
    const FVector Up = Frame.GetScaledAxis(EAxis::Z) * CrossScale.Y;
    // Subtracting the scaled Min.X puts the mesh's low X end on the start point. For a mesh from X
    // -50 to 50 and a segment from 0 to 200, Along is 2 and the origin 100, so -50 lands on 0 and
    // 50 on 200.
    return FMatrix(Along, Right, Up, StartPosition - Along * MeshBox.Min.X);
}

FMatrix USplineMeshComponent::GetRenderMatrix() const
{
    return GetMeshToComponentMatrix() * GetComponentTransform().ToMatrixWithScale();
}

FBoxSphereBounds USplineMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const UStaticMesh* const Mesh = GetStaticMesh();
    if (!Mesh || !Mesh->GetRenderData())
    {
        return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0);
    }
    const FMatrix MeshToWorld = GetMeshToComponentMatrix() * LocalToWorld.ToMatrixWithScale();
    return FBoxSphereBounds(Mesh->GetBounds().GetBox().TransformBy(MeshToWorld));
}

// With false the bounds keep covering the old segment although GetRenderMatrix already gives the
// new one, so a run of changes should end with a true.
void USplineMeshComponent::OnSegmentChanged(bool bUpdateMesh)
{
    // Back ends read the segment every frame; only the bounds have to follow it.
    if (bUpdateMesh)
    {
        UpdateBounds();
    }
}
