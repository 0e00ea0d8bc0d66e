#include "Render/Mesh/SplineMeshComponent.h"

IMPLEMENT_CLASS(USplineMeshComponent);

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

void USplineMeshComponent::OnSegmentChanged(bool bUpdateMesh)
{
    if (bUpdateMesh)
    {
        MarkRenderStateDirty();
    }
}
