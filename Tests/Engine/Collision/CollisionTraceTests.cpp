/*
 * Checks line traces against terrain grids, boxes, capsules and a bare triangle mesh, in worlds
 * built afresh for the tests. Terrain results are compared with a separate calculation of the
 * height and normal from the same height table, so that calculation must split its tiles exactly
 * as the grid builder does. Other tests cover what decides whether an object is seen at all:
 * ignore lists, channel responses, object types, simple or complex tracing, and the collision
 * switches. Hits are checked for position, normal and time as well as for the actor or component
 * they name.
 */
#include "../World/WorldTestFixture.h"
#include "Collision/CollisionElement.h"
#include "CollisionTestPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Two tiles of 400 in each direction, with 3 by 3 corner heights, make a terrain that spans 0 to
// 800 in x and y and has eight triangles.
constexpr double TileSize = 400.0;
const double Heights[3][3] = {{0.0, 50.0, 20.0}, {10.0, 80.0, 5.0}, {30.0, 0.0, 60.0}};

double HeightAt(int32 X, int32 Y)
{
    // The table is stored row by row, so Y picks the row and X the column; HeightAt(1, 0) is 50
    // and HeightAt(0, 1) is 10.
    return Heights[Y][X];
}

// The height and upward normal of the test grid at (X, Y) relative to its origin, from the plane of
// the triangle the point lies in.
void ExpectedSurface(double X, double Y, double& OutZ, FVector& OutNormal)
{
    // The clamp to 1 keeps points on the far edges in the last tile: x = 800 gives floor 2,
    // becomes tile 1, and U is then 1. Without it the corner lookup would read past the table.
    const int32 TileX = std::min(1, static_cast<int32>(std::floor(X / TileSize)));
    const int32 TileY = std::min(1, static_cast<int32>(std::floor(Y / TileSize)));
    const double U = X / TileSize - TileX;
    const double V = Y / TileSize - TileY;
    const auto Corner = [&](int32 DX, int32 DY)
    { return FVector((TileX + DX) * TileSize, (TileY + DY) * TileSize, HeightAt(TileX + DX, TileY + DY)); };
    const FVector C00 = Corner(0, 0);
    const FVector C10 = Corner(1, 0);
    const FVector C11 = Corner(1, 1);
    const FVector C01 = Corner(0, 1);
    // MakeCollisionTestGridArrays cuts each tile along the diagonal from C00 to C11, and U >= V
    // selects its first triangle. On a shared edge both neighbours give the same height, but their
    // normals can differ, so the choices made here (the higher tile, then the first triangle) are
    // the ones the trace is held to.
    const bool bFirst = U >= V;
    // The first triangle walks along x and then y, the second along y and then x. At (300, 100), U
    // = 0.75 and V = 0.25 with corners 0, 50 and 80 give 0.75 * 50 + 0.25 * 30 = 45. At (100, 300)
    // the second form gives 0.75 * 10 + 0.25 * 70 = 25.
    OutZ =
        bFirst ? C00.Z + U * (C10.Z - C00.Z) + V * (C11.Z - C10.Z) : C00.Z + V * (C01.Z - C00.Z) + U * (C11.Z - C01.Z);
    // The order of the operands in both cross products makes the normal point up.
    OutNormal = bFirst ? ((C10 - C00) ^ (C11 - C00)).GetSafeNormal() : ((C11 - C00) ^ (C01 - C00)).GetSafeNormal();
}

// The terrain as the city makes it: a procedural section with collision.
ACollisionTestProceduralActor* SpawnTerrain(FTestWorld& World, const FVector& Origin)
{
    // The actor stays at zero and Origin goes into the vertices themselves, so a distant origin
    // puts large coordinates in the mesh data rather than in the transform.
    ACollisionTestProceduralActor* Terrain =
        World->SpawnActor<ACollisionTestProceduralActor>(FVector::ZeroVector, FRotator::ZeroRotator);
    std::vector<FVector> Vertices;
    std::vector<int32> Triangles;
    MakeCollisionTestGridArrays(2, 2, TileSize, Origin, HeightAt, Vertices, Triangles);
    Terrain->Mesh->CreateMeshSection(0, Vertices, Triangles, {}, {}, {}, {}, true);
    return Terrain;
}

ACollisionTestBoxActor* SpawnBox(FTestWorld& World, const FVector& Location, const FVector& Extent,
                                 ECollisionChannel ObjectType = ECC_WorldStatic)
{
    ACollisionTestBoxActor* Actor = World->SpawnActor<ACollisionTestBoxActor>(Location, FRotator::ZeroRotator);
    Actor->Box->SetBoxExtent(Extent);
    // The profile comes first because applying one also sets the object type and the responses; in
    // the other order ObjectType would be lost. Callers adjust responses after this function
    // returns for the same reason.
    Actor->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    Actor->Box->SetCollisionObjectType(ObjectType);
    return Actor;
}
} // namespace

TEST(CollisionTraceTest, VerticalRayOnTerrainReturnsTheInterpolatedPointAndNormal)
{
    // Far from the origin, as at the edge of the city, the answer keeps double precision.
    for (const FVector Origin : {FVector(0.0, 0.0, 0.0), FVector(25000.0, -25600.0, 300.0)})
    {
        FTestWorld World;
        ACollisionTestProceduralActor* Terrain = SpawnTerrain(World, Origin);
        // Inside triangles of both kinds, on the diagonal, on a shared edge and on a shared corner;
        // and down the far edges, along the faces of the mesh's bounds.
        const FVector2D Points[] = {{300.0, 100.0}, {100.0, 300.0}, {650.0, 650.0}, {400.0, 250.0}, {400.0, 400.0},
                                    {799.0, 1.0},   {0.0, 0.0},     {800.0, 800.0}, {800.0, 300.0}, {250.0, 800.0}};
        for (const FVector2D& Point : Points)
        {
            const FVector Start = Origin + FVector(Point.X, Point.Y, 1000.0);
            const FVector End = Origin + FVector(Point.X, Point.Y, -1000.0);
            FHitResult Hit;
            ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility)) << Point.X << "," << Point.Y;
            double ExpectedZ = 0.0;
            FVector ExpectedNormal;
            ExpectedSurface(Point.X, Point.Y, ExpectedZ, ExpectedNormal);
            // ExpectedSurface works relative to the grid's origin, so the origin's height is added
            // before comparing world positions.
            ExpectedZ += Origin.Z;
            // The ray is vertical, so x and y must come back exactly equal and not just close; an
            // error here would come from interpolating along the ray or from a transform.
            EXPECT_EQ(Hit.ImpactPoint.X, Start.X);
            EXPECT_EQ(Hit.ImpactPoint.Y, Start.Y);
            EXPECT_NEAR(Hit.ImpactPoint.Z, ExpectedZ, 1e-9);
            // A line has no thickness, so the place where the trace stops and the point of impact
            // are the same, as are the two normals. Shape sweeps differ in this.
            EXPECT_TRUE(Hit.Location.Equals(Hit.ImpactPoint, 0.0));
            EXPECT_TRUE(Hit.ImpactNormal.Equals(ExpectedNormal, 1e-9)) << Hit.ImpactNormal.ToString();
            EXPECT_TRUE(Hit.Normal.Equals(Hit.ImpactNormal, 0.0));
            // The ray is 2000 long: at the first origin, the point (300, 100) has height 45, so
            // the time is 955 / 2000 = 0.4775 and the distance 955.
            EXPECT_NEAR(Hit.Time, (Start.Z - ExpectedZ) / 2000.0, 1e-6);
            EXPECT_NEAR(Hit.Distance, Start.Z - ExpectedZ, 1e-3);
            EXPECT_TRUE(Hit.bBlockingHit);
            EXPECT_FALSE(Hit.bStartPenetrating);
            EXPECT_EQ(Hit.GetComponent(), Terrain->Mesh);
            EXPECT_EQ(Hit.GetActor(), Terrain);
            // Item is for instanced components, so a hit on a plain section leaves it unset, while
            // the face index must name one of the grid's eight triangles.
            EXPECT_EQ(Hit.Item, INDEX_NONE);
            EXPECT_GE(Hit.FaceIndex, 0);
            EXPECT_LT(Hit.FaceIndex, 8);
            EXPECT_EQ(Hit.TraceStart, Start);
            EXPECT_EQ(Hit.TraceEnd, End);
        }
        // From below the single-sided grid is hit too, its normal facing the ray.
        FHitResult FromBelow;
        ASSERT_TRUE(World->LineTraceSingleByChannel(FromBelow, Origin + FVector(300, 100, -500),
                                                    Origin + FVector(300, 100, 500), ECC_Visibility));
        EXPECT_LT(FromBelow.ImpactNormal.Z, 0.0);
    }
}

TEST(CollisionTraceTest, MissesReturnTheTraceEndsAndNothingElse)
{
    FTestWorld World;
    SpawnTerrain(World, FVector::ZeroVector);
    FHitResult Hit;
    // The grid begins at x = 0, so a ray at x = -50 passes beside it. The miss still fills in the
    // trace start and sets the time to 1, the full length.
    EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(-50, 0, 500), FVector(-50, 0, -500), ECC_Visibility));
    EXPECT_FALSE(Hit.bBlockingHit);
    EXPECT_EQ(Hit.Time, 1.0f);
    EXPECT_EQ(Hit.TraceStart, FVector(-50, 0, 500));
    EXPECT_EQ(Hit.GetActor(), nullptr);
    // A segment that stops short of the ground.
    EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(100, 100, 500), FVector(100, 100, 200), ECC_Visibility));
    // No length, no hit.
    EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(100, 100, 0), FVector(100, 100, 0), ECC_Visibility));
}

TEST(CollisionTraceTest, IgnoredActorsAndComponentsAreSkipped)
{
    FTestWorld World;
    // The boxes span z = 250 to 350 and 50 to 150, so a ray from above meets Upper first, and
    // Lower can be hit just when Upper is left out.
    ACollisionTestBoxActor* Upper = SpawnBox(World, FVector(0, 0, 300), FVector(50));
    ACollisionTestBoxActor* Lower = SpawnBox(World, FVector(0, 0, 100), FVector(50));
    const FVector Start(0, 0, 1000);
    const FVector End(0, 0, -1000);

    FHitResult Hit;
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility));
    EXPECT_EQ(Hit.GetActor(), Upper);
    EXPECT_NEAR(Hit.ImpactPoint.Z, 350.0, 1e-9);
    EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(0, 0, 1), 1e-12));

    // Ignoring an actor must let the ray go on to what lies behind it, not turn the hit into a
    // miss.
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility,
                                                FCollisionQueryParams(SCENE_QUERY_STAT(Test), false, Upper)));
    EXPECT_EQ(Hit.GetActor(), Lower);
    EXPECT_NEAR(Hit.ImpactPoint.Z, 150.0, 1e-9);

    // This ignores both boxes through their components instead of their actors, which leaves
    // nothing on the line.
    FCollisionQueryParams Params(SCENE_QUERY_STAT(Test));
    Params.AddIgnoredComponent(Upper->Box);
    Params.AddIgnoredComponent(Lower->Box);
    EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility, Params));

    // An actor with its collision switched off is gone from every query until it is back on.
    Upper->SetActorEnableCollision(false);
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility));
    EXPECT_EQ(Hit.GetActor(), Lower);
    Upper->SetActorEnableCollision(true);
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility));
    EXPECT_EQ(Hit.GetActor(), Upper);
}

TEST(CollisionTraceTest, ChannelResponsesFilterAsTheEngineDoes)
{
    FTestWorld World;
    // A hangar shell: world static, blocks everything but the camera.
    ACollisionTestBoxActor* Shell = SpawnBox(World, FVector(0, 0, 500), FVector(100, 100, 20));
    Shell->Box->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
    // An entry trigger: world dynamic, query only, overlaps pawns and ignores the rest.
    ACollisionTestBoxActor* Trigger = SpawnBox(World, FVector(0, 0, 300), FVector(100, 100, 20), ECC_WorldDynamic);
    Trigger->Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    // The call for all channels overwrites the earlier responses, so the single overlap for pawns
    // has to be set after it.
    Trigger->Box->SetCollisionResponseToAllChannels(ECR_Ignore);
    Trigger->Box->SetCollisionResponseToChannel(ECC_Pawn, ECR_Overlap);
    // The ground, of the game's own object type (channel 14).
    ACollisionTestBoxActor* Ground = SpawnBox(World, FVector(0, 0, 0), FVector(1000, 1000, 10), ECC_GameTraceChannel1);

    // These parameters are the query's own side of the filter. The weaker of the two responses
    // counts, so an ignore here hides objects that would block the channel themselves. The case
    // table keeps pointers to both, so they must outlive it.
    FCollisionResponseParams IgnoreStatic;
    IgnoreStatic.CollisionResponse.SetResponse(ECC_WorldStatic, ECR_Ignore);
    FCollisionResponseParams IgnoreGame;
    IgnoreGame.CollisionResponse.SetResponse(ECC_GameTraceChannel1, ECR_Ignore);

    struct FCase
    {
        const char* Name;
        ECollisionChannel Channel;
        // Null means that the default response parameters are used.
        const FCollisionResponseParams* Responses;
        std::vector<AActor*> ExpectedHits;
        bool bExpectBlock;
    };
    // From the top the line meets the shell at z = 520, the trigger at 320 and the ground at 10. A
    // pawn trace is blocked by the shell before it reaches the trigger; once world static objects
    // are ignored, it overlaps the trigger and is blocked by the ground. In the last case the
    // shell and the trigger ignore the camera and the query ignores the ground, so nothing is
    // left.
    const FCase Cases[] = {
        {"visibility stops at the shell", ECC_Visibility, nullptr, {Shell}, true},
        {"camera passes the shell and the trigger", ECC_Camera, nullptr, {Ground}, true},
        {"pawn touches the trigger after the shell", ECC_Pawn, nullptr, {Shell}, true},
        {"query ignoring world static", ECC_Pawn, &IgnoreStatic, {Trigger, Ground}, true},
        {"query ignoring the game type", ECC_Camera, &IgnoreGame, {}, false},
    };
    for (const FCase& Case : Cases)
    {
        std::vector<FHitResult> Hits;
        const bool bBlocked = World->LineTraceMultiByChannel(
            Hits, FVector(0, 0, 1000), FVector(0, 0, -1000), Case.Channel, FCollisionQueryParams::DefaultQueryParam,
            Case.Responses ? *Case.Responses : FCollisionResponseParams::DefaultResponseParam);
        EXPECT_EQ(bBlocked, Case.bExpectBlock) << Case.Name;
        // This stops the test on a size mismatch, because the loop below indexes the expected list
        // by the hit count.
        ASSERT_EQ(Hits.size(), Case.ExpectedHits.size()) << Case.Name;
        for (std::size_t Index = 0; Index < Hits.size(); ++Index)
        {
            EXPECT_EQ(Hits[Index].GetActor(), Case.ExpectedHits[Index]) << Case.Name << " hit " << Index;
            // Overlaps come before the block, so a blocking hit may stand in the last place and
            // nowhere else.
            EXPECT_EQ(Hits[Index].bBlockingHit, Index + 1 == Hits.size() && Case.bExpectBlock) << Case.Name;
        }
    }

    // By object type, responses do not matter: the trigger is found among the dynamic objects.
    FHitResult Hit;
    ASSERT_TRUE(World->LineTraceSingleByObjectType(Hit, FVector(0, 0, 1000), FVector(0, 0, -1000),
                                                   FCollisionObjectQueryParams(ECC_WorldDynamic)));
    // The shell lies higher on the line but is world static, so it is not considered. The trigger
    // ignores the visibility channel and overlaps pawns, yet here it is reported as a blocking
    // hit.
    EXPECT_EQ(Hit.GetActor(), Trigger);
    EXPECT_TRUE(Hit.bBlockingHit);
    // A multi object-type trace returns every object of those types along the line.
    std::vector<FHitResult> Hits;
    FCollisionObjectQueryParams StaticAndGame(ECC_WorldStatic);
    StaticAndGame.AddObjectTypesToQuery(ECC_GameTraceChannel1);
    ASSERT_TRUE(World->LineTraceMultiByObjectType(Hits, FVector(0, 0, 1000), FVector(0, 0, -1000), StaticAndGame));
    // The shell does not end this trace as it would end a channel trace; the ground behind it is
    // returned too, and the world dynamic trigger between them is left out.
    ASSERT_EQ(Hits.size(), 2u);
    EXPECT_EQ(Hits[0].GetActor(), Shell);
    EXPECT_EQ(Hits[1].GetActor(), Ground);
}

TEST(CollisionTraceTest, ComplexOnlyMeshesAreTracedOnlyAsComplex)
{
    FTestWorld World;
    ACollisionTestMeshActor* Actor =
        World->SpawnActor<ACollisionTestMeshActor>(FVector(0, 0, 100), FRotator::ZeroRotator);
    // The triangle mesh is the component's sole element, with no simple shape beside it, so there
    // is nothing for a simple trace to find.
    Actor->Mesh->BodyInstance.SetElement(
        0, FCollisionElement::MakeTriangleMesh(MakeCollisionTestBoxMesh(FVector(50)), false));
    const FVector Start(10, 10, 1000);
    const FVector End(10, 10, -1000);
    FHitResult Hit;
    EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility,
                                                 FCollisionQueryParams(SCENE_QUERY_STAT(Simple), false)));
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility,
                                                FCollisionQueryParams(SCENE_QUERY_STAT(Complex), true)));
    // The actor stands at z = 100 and the box reaches 50 above it.
    EXPECT_NEAR(Hit.ImpactPoint.Z, 150.0, 1e-9);
    // Tracing the component directly follows the same rule as tracing the world: a simple trace
    // misses and a complex one hits.
    EXPECT_FALSE(Actor->Mesh->LineTraceComponent(Hit, Start, End, FCollisionQueryParams(SCENE_QUERY_STAT(Simple))));
    ASSERT_TRUE(Actor->Mesh->LineTraceComponent(Hit, Start, End, FCollisionQueryParams(SCENE_QUERY_STAT(C), true)));
    EXPECT_NEAR(Hit.ImpactPoint.Z, 150.0, 1e-9);

    // Complex as simple makes the mesh its own simple collision.
    Actor->Mesh->BodyInstance.bUseComplexAsSimpleCollision = true;
    EXPECT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility,
                                                FCollisionQueryParams(SCENE_QUERY_STAT(Simple), false)));
}

TEST(CollisionTraceTest, ComponentTraceSeesOnlyThatComponentAndFollowsItsTransform)
{
    FTestWorld World;
    ACollisionTestProceduralActor* Terrain = SpawnTerrain(World, FVector::ZeroVector);
    // This box spans z = 180 to 220 above the terrain point at height 45. A world trace would stop
    // at it, so reaching the terrain shows that the component trace looks at nothing else.
    SpawnBox(World, FVector(300, 100, 200), FVector(20));
    const FVector Start(300, 100, 1000);
    const FVector End(300, 100, -1000);
    double ExpectedZ = 0.0;
    FVector ExpectedNormal;
    ExpectedSurface(300, 100, ExpectedZ, ExpectedNormal);

    FHitResult Hit;
    ASSERT_TRUE(Terrain->Mesh->LineTraceComponent(Hit, Start, End, FCollisionQueryParams(SCENE_QUERY_STAT(T), true)));
    EXPECT_NEAR(Hit.ImpactPoint.Z, ExpectedZ, 1e-9);
    EXPECT_EQ(Hit.GetComponent(), Terrain->Mesh);

    // Moved, rotated and scaled: the same point of the grid answers at its new place.
    const FTransform Moved(FRotator(0, 90, 0), FVector(1000, 0, 50), FVector(1, 1, 2));
    Terrain->SetActorTransform(Moved);
    const FVector WorldPoint = Moved.TransformPosition(FVector(300, 100, 0));
    ASSERT_TRUE(Terrain->Mesh->LineTraceComponent(Hit, WorldPoint + FVector(0, 0, 1000),
                                                  WorldPoint - FVector(0, 0, 1000), FCollisionQueryParams()));
    EXPECT_NEAR(Hit.ImpactPoint.Z, 50.0 + 2.0 * ExpectedZ, 1e-9);
    // The world query must agree with the component's own trace, which shows that the scene was
    // updated with the new transform.
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, WorldPoint + FVector(0, 0, 1000), WorldPoint - FVector(0, 0, 1000),
                                                ECC_Visibility));
    EXPECT_NEAR(Hit.ImpactPoint.Z, 50.0 + 2.0 * ExpectedZ, 1e-9);
    // The normal goes through the inverse scale: steeper slopes flatten less than positions.
    const FVector ScaledNormal = Moved.GetRotation().RotateVector(ExpectedNormal * FVector(1, 1, 0.5)).GetSafeNormal();
    EXPECT_TRUE(Hit.ImpactNormal.Equals(ScaledNormal, 1e-9)) << Hit.ImpactNormal.ToString();

    Terrain->Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    // Switching collision off stops direct component traces as well as world queries.
    EXPECT_FALSE(Terrain->Mesh->LineTraceComponent(Hit, WorldPoint + FVector(0, 0, 1000),
                                                   WorldPoint - FVector(0, 0, 1000), FCollisionQueryParams()));
}

TEST(CollisionTraceTest, SimpleShapesAreHitExactlyAndFromInside)
{
    FTestWorld World;
    // These are half-extents. After the yaw of 90 degrees the box reaches 20 along x and 50 along
    // y, so the ray at y = 40 hits it just because the rotation was applied; unrotated, the box
    // would end at y = 20.
    ACollisionTestBoxActor* Box = SpawnBox(World, FVector(0, 0, 0), FVector(50, 20, 10));
    Box->SetActorRotation(FRotator(0, 90, 0));
    ACollisionTestPawnActor* Pawn = World->SpawnActor<ACollisionTestPawnActor>(FVector(500, 0, 0), FRotator(0, 0, 90));

    FHitResult Hit;
    // The rotated box is 20 wide along X and 50 along Y.
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(-200, 40, 0), FVector(200, 40, 0), ECC_Visibility));
    EXPECT_NEAR(Hit.ImpactPoint.X, -20.0, 1e-9);
    EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(-1, 0, 0), 1e-9));
    // The capsule lies along Y after its roll; its cap is a sphere of radius 20 at y = 30.
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(500, 200, 0), FVector(500, -200, 0), ECC_Visibility));
    EXPECT_EQ(Hit.GetActor(), Pawn);
    // The half height of 50 less the radius of 20 puts the cap's centre at y = 30, and the tip is
    // 30 + 20 = 50.
    EXPECT_NEAR(Hit.ImpactPoint.Y, 50.0, 1e-9);
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(500, 10, 200), FVector(500, 10, -200), ECC_Visibility));
    // At y = 10 the ray meets the straight part of the capsule, whose top lies one radius above
    // its axis.
    EXPECT_NEAR(Hit.ImpactPoint.Z, 20.0, 1e-9);
    EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(0, 0, 1), 1e-9));

    // Starting inside a shape hits it at once.
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(0, 0, 0), FVector(0, 0, 500), ECC_Visibility));
    EXPECT_TRUE(Hit.bStartPenetrating);
    EXPECT_EQ(Hit.Time, 0.0f);
    // With no surface crossed, the normal is the reverse of the trace direction: the ray goes up,
    // so it points down.
    EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(0, 0, -1), 1e-12));
}
