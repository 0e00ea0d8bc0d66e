#include "Render/Mesh/SplineMeshComponent.h"

#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Mesh/StaticMesh.h"

#include "Fixtures/Scopes/RootObjectScope.h"

#include <gtest/gtest.h>

namespace
{
// The engine's cylinder: 100 cm across, 100 cm tall, centred on its origin.
USplineMeshComponent* MakeCylinderSegment(FRootObjectScope& Scope)
{
    USplineMeshComponent* const Segment = Scope.Make<USplineMeshComponent>();
    Segment->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, BuiltInAssetPaths::CylinderMesh));
    return Segment;
}

void ExpectNear(const FVector& Actual, const FVector& Expected)
{
    EXPECT_NEAR(Actual.X, Expected.X, 1e-9);
    EXPECT_NEAR(Actual.Y, Expected.Y, 1e-9);
    EXPECT_NEAR(Actual.Z, Expected.Z, 1e-9);
}
} // namespace

// The mesh's X extent runs from the start to the end, its cross-section scaled, also when the
// segment hangs straight down; the bounds follow the segment.
TEST(SplineMeshComponent, StretchesItsMeshFromStartToEnd)
{
    FRootObjectScope Scope;
    USplineMeshComponent* const Segment = MakeCylinderSegment(Scope);
    ASSERT_NE(Segment->GetStaticMesh(), nullptr);
    struct FCase
    {
        FVector Start;
        FVector End;
    };
    const FCase Cases[] = {
        {FVector(0.0, 0.0, 0.0), FVector(0.0, 0.0, -25.0)},
        {FVector(10.0, 20.0, 30.0), FVector(40.0, 60.0, 30.0)},
    };
    for (const FCase& Case : Cases)
    {
        const FVector Direction = Case.End - Case.Start;
        Segment->SetStartAndEnd(Case.Start, Direction, Case.End, Direction);
        Segment->SetStartScale(FVector2D(0.02, 0.02));
        Segment->SetEndScale(FVector2D(0.02, 0.02));
        const FMatrix Matrix = Segment->GetRenderMatrix();
        ExpectNear(Matrix.TransformPosition(FVector(-50.0, 0.0, 0.0)), Case.Start);
        ExpectNear(Matrix.TransformPosition(FVector(50.0, 0.0, 0.0)), Case.End);
        const FVector Side = Matrix.TransformVector(FVector(0.0, 50.0, 0.0));
        EXPECT_NEAR(Side.Size(), 1.0, 1e-9) << "a 2 cm cross-section";
        EXPECT_NEAR(Side | Direction, 0.0, 1e-9);
        EXPECT_NEAR(Matrix.TransformVector(FVector(0.0, 0.0, 50.0)).Size(), 1.0, 1e-9);
        EXPECT_TRUE(Segment->Bounds.GetBox().IsInside(Case.Start + Direction * 0.5));
        EXPECT_LE(Segment->Bounds.BoxExtent.GetMax(), Direction.Size() / 2.0 + 1.0);
    }
}

// The component's own transform carries the stretched segment; a segment of no length keeps
// the mesh as it is.
TEST(SplineMeshComponent, FollowsItsComponentAndKeepsTheMeshForAnEmptySegment)
{
    FRootObjectScope Scope;
    USplineMeshComponent* const Segment = MakeCylinderSegment(Scope);
    Segment->SetWorldLocation(FVector(1000.0, 0.0, 0.0));
    Segment->SetStartAndEnd(FVector(0.0, 0.0, 0.0), FVector::ZeroVector, FVector(0.0, 0.0, 100.0), FVector::ZeroVector);
    ExpectNear(Segment->GetRenderMatrix().TransformPosition(FVector(50.0, 0.0, 0.0)), FVector(1000.0, 0.0, 100.0));

    Segment->SetStartAndEnd(FVector(5.0, 0.0, 0.0), FVector::ZeroVector, FVector(5.0, 0.0, 0.0), FVector::ZeroVector);
    ExpectNear(Segment->GetRenderMatrix().TransformPosition(FVector(50.0, 0.0, 0.0)), FVector(1105.0, 0.0, 0.0));
}
