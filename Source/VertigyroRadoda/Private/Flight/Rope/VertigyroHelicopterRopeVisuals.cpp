// The drawn rope: a fixed set of segments shown along the smoothed points, and the item at its end.
#include "Flight/Rope/VertigyroRopeGeometry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/SplineMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "World/Components/ShapeComponent.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// At 60 frames per second a frame closes 1 - exp(-12 / 60), about 18 %, of the remaining gap.
constexpr double DisplayLagPerSecond = 12.0;
const FVector2D RopeCrossScale(0.02, 0.02);
const FVector BuiltInBucketScale(0.30, 0.34, 0.36);
constexpr double BuiltInBucketDropCm = 18.0;
} // namespace

// Draws the points that UpdateWinch computed, so it has to run after it. Smoothing works on
// offsets from the anchor instead of world positions: the rope's swing lags a little, but the
// helicopter's own travel does not leave the rope behind.
void AVertigyroHelicopterPawn::UpdateRopeVisuals(float DeltaSeconds)
{
    if (RopePoints.empty())
    {
        return;
    }
    const FVector Anchor = GetRopeAnchorWorld();
    const int32 PointCount = std::min(static_cast<int32>(RopePoints.size()), VertigyroRope::PointCount);
    double Follow = 1.0;
    // Smoothing needs elapsed time, a deployed rope and one stored offset per point. Otherwise
    // Follow stays 1 and the offsets jump straight to their targets, so a newly deployed rope does
    // not start from stale ones.
    if (DeltaSeconds > 0.0f && bRopeDeployed && RopeDisplayOffsets.size() == RopePoints.size())
    {
        // The exponential makes the lag independent of the frame rate: two half-length frames
        // close the same share of the gap as one whole frame.
        Follow = 1.0 - std::exp(-DisplayLagPerSecond * DeltaSeconds);
    }
    else
    {
        RopeDisplayOffsets.resize(RopePoints.size());
    }
    std::array<FVector, VertigyroRope::PointCount> Drawn;
    for (int32 Index = 0; Index < PointCount; ++Index)
    {
        FVector& Offset = RopeDisplayOffsets[Index];
        Offset += (RopePoints[Index] - Anchor - Offset) * Follow;
        Drawn[Index] = Anchor + Offset;
    }

    if (RopeMeshComponent)
    {
        RopeMeshComponent->SetVisibility(false);
    }
    const USceneComponent* const Frame = CollisionComponent ? CollisionComponent : GetRootComponent();
    // World points are converted into this component's space before they are handed to the
    // segments.
    const FTransform FrameToWorld = Frame ? Frame->GetComponentTransform() : FTransform();
    for (int32 Segment = 0; Segment < static_cast<int32>(RopeSegmentComponents.size()); ++Segment)
    {
        USplineMeshComponent* const Component = RopeSegmentComponents[Segment];
        if (!Component)
        {
            continue;
        }
        // Segment N joins points N and N + 1, so the last point starts none. At winch step 5,
        // segments 0 to 4 are wound in and hidden.
        const bool bShown = bRopeDeployed && Segment >= RopeStep && Segment + 1 < PointCount;
        if (bShown)
        {
            // The first visible segment starts at the anchor itself, since its smoothed point may
            // still be catching up and would leave a gap.
            const FVector Start = FrameToWorld.InverseTransformPosition(Segment == RopeStep ? Anchor : Drawn[Segment]);
            const FVector End = FrameToWorld.InverseTransformPosition(Drawn[Segment + 1]);
            const FVector Tangent = End - Start;
            // Using the full difference as the tangent at both ends keeps each piece straight.
            Component->SetStartAndEnd(Start, Tangent, End, Tangent, false);
            Component->SetStartScale(RopeCrossScale, false);
            Component->SetEndScale(RopeCrossScale);
        }
        Component->SetVisibility(bShown);
        Component->SetHiddenInGame(!bShown);
    }
    RopeLengthCm = static_cast<float>((VertigyroRope::LastPoint - RopeStep) * VertigyroRope::SegmentCm);

    const FVector& Bottom = Drawn[PointCount - 1];
    const FVector Direction =
        PointCount > 1 ? VertigyroRope::GetHangDirection(Drawn[PointCount - 2], Bottom) : VertigyroRope::Down;
    PlaceHangingItem(Bottom, Direction);
}

// Hangs the harness or the bucket at the drawn end of the rope. Hidden items are moved as well, so
// a change of hook shows the new item in the right place at once.
void AVertigyroHelicopterPawn::PlaceHangingItem(const FVector& Bottom, const FVector& Direction)
{
    // Turns an item modelled hanging straight down so that it follows the last piece of rope.
    const FQuat Turn = FQuat::FindBetweenNormals(VertigyroRope::Down, Direction);
    const bool bHarnessOut = bRopeDeployed && bHarnessOnHook;
    const bool bBucketOut = bRopeDeployed && !bHarnessOnHook;
    const auto PlaceOriginal = [&](UProceduralMeshComponent* Item, bool bShown)
    {
        if (Item)
        {
            Item->SetWorldLocationAndRotation(Bottom, Turn);
            Item->SetWorldScale3D(FVector(1.0));
            Item->SetVisibility(bShown);
        }
    };
    PlaceOriginal(OriginalHarnessMeshComponent, bHarnessOut && bUsingOriginalHarnessMesh);
    PlaceOriginal(OriginalBucketMeshComponent, bBucketOut && bUsingOriginalBucketMesh);
    if (BucketMeshComponent)
    {
        // The built-in bucket stands in for whichever original item is missing.
        const bool bStandIn = (bHarnessOut && !bUsingOriginalHarnessMesh) || (bBucketOut && !bUsingOriginalBucketMesh);
        BucketMeshComponent->SetWorldLocationAndRotation(Bottom + Direction * BuiltInBucketDropCm, Turn);
        BucketMeshComponent->SetWorldScale3D(BuiltInBucketScale);
        BucketMeshComponent->SetVisibility(bStandIn);
    }
}
