/*
 * Runs shape sweeps, swept actor moves and instanced-mesh traces in small scenes whose contact
 * positions can be worked out by hand. The tests build their scenes from the actors in
 * CollisionTestPrimitives.h, query the world, and compare the hit with numbers derived from the
 * extents and radii used. Two rules recur: a blocked sweep stops 0.1 cm short of contact, and a
 * shape that starts inside a blocker is reported as penetrating at time 0. The instance tests use
 * downward line traces to find which instance index answers at a position after removals, moves
 * and collision switches.
 */
#include "../World/WorldTestFixture.h"
#include "CollisionTestPrimitives.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A wall whose face toward the origin is the plane x = 180.
ACollisionTestBoxActor* SpawnWall(FTestWorld& World)
{
    // The centre at x = 200 less the half-extent of 20 puts the near face at 180. The positions
    // expected by the tests that use this wall are worked out from these numbers, so changing
    // either one shifts them.
    ACollisionTestBoxActor* Wall = World->SpawnActor<ACollisionTestBoxActor>(FVector(200, 0, 0), FRotator::ZeroRotator);
    Wall->Box->SetBoxExtent(FVector(20, 500, 500));
    Wall->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    return Wall;
}

// Builds a 4 by 4 grid of 250 cm tiles centred on the origin that follows the plane z = Slope * x.
// Column X lies at x = 250 * (X - 2), which is why the height uses X - 2: with a slope of 0.5,
// column 4 is at x = 500 and z = 250. The plane passes through the origin, and the sphere test
// relies on that to measure distances with a single dot product.
ACollisionTestProceduralActor* SpawnSlope(FTestWorld& World, double Slope)
{
    ACollisionTestProceduralActor* Ground =
        World->SpawnActor<ACollisionTestProceduralActor>(FVector::ZeroVector, FRotator::ZeroRotator);
    std::vector<FVector> Vertices;
    std::vector<int32> Triangles;
    MakeCollisionTestGridArrays(
        4, 4, 250.0, FVector(-500, -500, 0), [Slope](int32 X, int32 Y) { return (Slope * 250.0) * (X - 2) + 0.0 * Y; },
        Vertices, Triangles);
    Ground->Mesh->CreateMeshSection(0, Vertices, Triangles, {}, {}, {}, {}, true);
    return Ground;
}
} // namespace

TEST(CollisionSweepTest, ShapesStopAtAWallJustShortOfTouching)
{
    struct FCase
    {
        const char* Name;
        FCollisionShape Shape;
    };
    // Each shape reaches 30 cm from its centre along x (two radii and a box half-extent), so one
    // expected stop, 180 - 30 = 150 less the gap, serves for the whole table. A new case must keep
    // that reach.
    const FCase Cases[] = {
        {"sphere", FCollisionShape::MakeSphere(30.0f)},
        {"capsule", FCollisionShape::MakeCapsule(30.0f, 60.0f)},
        {"box", FCollisionShape::MakeBox(FVector(30, 10, 40))},
    };
    for (const FCase& Case : Cases)
    {
        FTestWorld World;
        ACollisionTestBoxActor* Wall = SpawnWall(World);
        FHitResult Hit;
        ASSERT_TRUE(World->SweepSingleByChannel(Hit, FVector(0, 0, 0), FVector(400, 0, 0), FQuat::Identity,
                                                ECC_Visibility, Case.Shape))
            << Case.Name;
        EXPECT_EQ(Hit.GetActor(), Wall) << Case.Name;
        EXPECT_TRUE(Hit.bBlockingHit);
        EXPECT_FALSE(Hit.bStartPenetrating) << Case.Name;
        // Stopped 0.1 cm short of the contact at x = 150.
        EXPECT_NEAR(Hit.Location.X, 149.9, 0.01) << Case.Name;
        // The sweep starts at x = 0 and is 400 cm long, so the stop position doubles as the
        // distance and 149.9 / 400 = 0.37475 is the time. Time and Distance describe the
        // pulled-back stop, while the impact point stays on the wall's face.
        EXPECT_NEAR(Hit.Time, Hit.Location.X / 400.0, 1e-6) << Case.Name;
        EXPECT_NEAR(Hit.Distance, Hit.Location.X, 1e-3) << Case.Name;
        EXPECT_NEAR(Hit.ImpactPoint.X, 180.0, 0.01) << Case.Name;
        EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(-1, 0, 0), 1e-3)) << Case.Name << Hit.ImpactNormal.ToString();
        EXPECT_TRUE(Hit.Normal.Equals(FVector(-1, 0, 0), 1e-3)) << Case.Name << Hit.Normal.ToString();
    }
}

TEST(CollisionSweepTest, SweepStartingInsideReportsPenetration)
{
    FTestWorld World;
    ACollisionTestBoxActor* Wall = SpawnWall(World);
    FHitResult Hit;
    // The capsule reaches x = 200, 20 cm into the wall.
    ASSERT_TRUE(World->SweepSingleByChannel(Hit, FVector(170, 0, 0), FVector(0, 0, 0), FQuat::Identity, ECC_Visibility,
                                            FCollisionShape::MakeCapsule(30.0f, 60.0f)));
    EXPECT_EQ(Hit.GetActor(), Wall);
    EXPECT_TRUE(Hit.bBlockingHit);
    EXPECT_TRUE(Hit.bStartPenetrating);
    // A hit that starts in penetration is blocking but not valid, so callers that test
    // IsValidBlockingHit must handle this case separately.
    EXPECT_FALSE(Hit.IsValidBlockingHit());
    EXPECT_EQ(Hit.Time, 0.0f);
    // The sweep is reported as not having moved, although its direction leads out of the wall.
    EXPECT_EQ(Hit.Location, FVector(170, 0, 0));
    // The capsule's leading side is at 170 + 30 = 200 and the face is at 180, which leaves 20 cm
    // to back out along -x, the direction of the normal.
    EXPECT_NEAR(Hit.PenetrationDepth, 20.0, 0.01);
    EXPECT_TRUE(Hit.Normal.Equals(FVector(-1, 0, 0), 1e-3)) << Hit.Normal.ToString();

    // Touching is not starting inside: the same sweep from where the capsule just meets the face.
    ASSERT_TRUE(World->SweepSingleByChannel(Hit, FVector(150, 0, 0), FVector(400, 0, 0), FQuat::Identity,
                                            ECC_Visibility, FCollisionShape::MakeCapsule(30.0f, 60.0f)));
    EXPECT_FALSE(Hit.bStartPenetrating);
    // The sweep heads into the wall from contact, so it is still blocked at once; just the
    // penetration flag tells this case from the one above.
    EXPECT_EQ(Hit.Time, 0.0f);
    // Without initial overlaps the sweep out of the wall finds nothing.
    FCollisionQueryParams NoInitial(SCENE_QUERY_STAT(Test));
    NoInitial.bFindInitialOverlaps = false;
    EXPECT_FALSE(World->SweepSingleByChannel(Hit, FVector(170, 0, 0), FVector(0, 0, 0), FQuat::Identity, ECC_Visibility,
                                             FCollisionShape::MakeCapsule(30.0f, 60.0f), NoInitial));
}

TEST(CollisionSweepTest, SweepsOntoTrianglesReportTheFaceAndItsExactNormal)
{
    FTestWorld World;
    const double Slope = 0.5;
    ACollisionTestProceduralActor* Ground = SpawnSlope(World, Slope);
    // The gradient of z - Slope * x, normalised: for a slope of 0.5 it is about (-0.447, 0,
    // 0.894).
    const FVector SlopeNormal = FVector(-Slope, 0, 1).GetSafeNormal();
    FHitResult Hit;
    ASSERT_TRUE(World->SweepSingleByChannel(Hit, FVector(100, 30, 800), FVector(100, 30, -800), FQuat::Identity,
                                            ECC_Visibility, FCollisionShape::MakeSphere(40.0f)));
    EXPECT_EQ(Hit.GetComponent(), Ground->Mesh);
    EXPECT_GE(Hit.FaceIndex, 0);
    // The impact normal is held to the triangle's own plane at 1e-9, whereas the sweep normal is
    // allowed a tolerance of 1e-3.
    EXPECT_TRUE(Hit.ImpactNormal.Equals(SlopeNormal, 1e-9)) << Hit.ImpactNormal.ToString();
    EXPECT_TRUE(Hit.Normal.Equals(SlopeNormal, 1e-3)) << Hit.Normal.ToString();
    // The sphere rests on the plane z = Slope * x: its centre is 40 cm from the plane.
    const double CentreDistance = (Hit.Location - FVector(0, 0, 0)) | SlopeNormal;
    // The dot product is the distance from the plane because the plane contains the origin. The
    // tolerance covers the gap left by the sweep: 0.1 cm measured vertically is about 0.09 cm
    // along this normal.
    EXPECT_NEAR(CentreDistance, 40.0, 0.2);

    // A capsule dropped on the flat part stops with its bottom on it.
    ACollisionTestProceduralActor* Flat = SpawnSlope(World, 0.0);
    // Both grids are 1000 cm wide and spawn around the origin, so this one is moved to x = 1500 to
    // 2500, clear of the slope, before the next sweep.
    Flat->SetActorLocation(FVector(2000, 0, 0));
    ASSERT_TRUE(World->SweepSingleByChannel(Hit, FVector(2000, 0, 500), FVector(2000, 0, -500), FQuat::Identity,
                                            ECC_Visibility, FCollisionShape::MakeCapsule(20.0f, 60.0f)));
    EXPECT_EQ(Hit.GetComponent(), Flat->Mesh);
    // The capsule's half height of 60 plus the 0.1 cm gap.
    EXPECT_NEAR(Hit.Location.Z, 60.1, 0.01);
    EXPECT_NEAR(Hit.ImpactPoint.Z, 0.0, 0.01);
    EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(0, 0, 1), 1e-12));
}

TEST(CollisionSweepTest, MultiSweepReturnsTouchesBeforeTheBlock)
{
    FTestWorld World;
    SpawnWall(World);
    // No profile is set here, so the test relies on a box component's default collision
    // overlapping the pawn channel rather than blocking it.
    ACollisionTestBoxActor* Trigger =
        World->SpawnActor<ACollisionTestBoxActor>(FVector(80, 0, 0), FRotator::ZeroRotator);
    Trigger->Box->SetBoxExtent(FVector(10, 100, 100));
    // Another overlapping box, but behind the wall. It proves that touches past the block are left
    // out of the result.
    ACollisionTestBoxActor* Beyond =
        World->SpawnActor<ACollisionTestBoxActor>(FVector(300, 0, 0), FRotator::ZeroRotator);
    Beyond->Box->SetBoxExtent(FVector(10, 100, 100));
    std::vector<FHitResult> Hits;
    EXPECT_TRUE(World->SweepMultiByChannel(Hits, FVector(0, 0, 0), FVector(400, 0, 0), FQuat::Identity, ECC_Pawn,
                                           FCollisionShape::MakeSphere(20.0f)));
    // The sphere of radius 20 meets the trigger's face at x = 70 when its centre is at 50, and the
    // wall's face at 180 when its centre is at 160. The touch therefore comes first and the block
    // ends the list.
    ASSERT_EQ(Hits.size(), 2u);
    EXPECT_EQ(Hits[0].GetActor(), Trigger);
    EXPECT_FALSE(Hits[0].bBlockingHit);
    EXPECT_NEAR(Hits[0].ImpactPoint.X, 70.0, 0.01);
    EXPECT_TRUE(Hits[1].bBlockingHit);
    EXPECT_LT(Hits[0].Time, Hits[1].Time);
}

TEST(CollisionMoveTest, SweptMoveStopsAtTheFirstBlockAndTeleportPassesThrough)
{
    FTestWorld World;
    ACollisionTestBoxActor* Wall = SpawnWall(World);
    ACollisionTestPawnActor* Pawn = World->SpawnActor<ACollisionTestPawnActor>(FVector(0, 0, 0), FRotator::ZeroRotator);
    // The pawn's own parts never stop it.
    UBoxComponent* Own = NewObject<UBoxComponent>(Pawn, "Own");
    Own->SetupAttachment(Pawn->Capsule);
    // The box sits directly in the path of the capsule and blocks all channels, so the pawn could
    // not move along +x if its own components counted as obstacles.
    Own->SetRelativeLocation(FVector(60, 0, 0));
    Own->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    Own->RegisterComponent();
    int32 PawnHits = 0;
    int32 WallHits = 0;
    // Both components must be told of the same collision, each with the other's actor as Other.
    // The handlers capture locals by reference and stay bound for the later moves too, while the
    // counters are compared after the first move alone.
    Pawn->Capsule->OnComponentHit.AddLambda(
        [&](UPrimitiveComponent* Self, AActor* Other, UPrimitiveComponent*, FVector, const FHitResult& Hit)
        {
            EXPECT_EQ(Self, Pawn->Capsule);
            EXPECT_EQ(Other, Wall);
            EXPECT_EQ(Hit.GetComponent(), Wall->Box);
            ++PawnHits;
        });
    Wall->Box->OnComponentHit.AddLambda(
        [&](UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, FVector, const FHitResult&)
        {
            EXPECT_EQ(Other, Pawn);
            ++WallHits;
        });

    FHitResult Hit;
    Pawn->SetActorLocation(FVector(400, 0, 0), true, &Hit);
    EXPECT_TRUE(Hit.IsValidBlockingHit());
    EXPECT_EQ(Hit.GetActor(), Wall);
    // Capsule radius 20: it stops just before x = 160.
    EXPECT_NEAR(Pawn->GetActorLocation().X, 159.9, 0.01);
    EXPECT_EQ(Pawn->GetActorLocation(), Hit.Location);
    // The attached box keeps its offset of 60 and ends up inside the wall: the sweep was done with
    // the root capsule, and the child just followed.
    EXPECT_NEAR(Own->GetComponentLocation().X, 219.9, 0.01);
    EXPECT_EQ(PawnHits, 1);
    EXPECT_EQ(WallHits, 1);

    // Sliding along the wall is free.
    Pawn->SetActorLocation(Pawn->GetActorLocation() + FVector(0, 200, 0), true, &Hit);
    // The 0.1 cm gap left by the first move keeps the capsule clear of the face while it travels
    // 200 cm along it.
    EXPECT_FALSE(Hit.bBlockingHit);
    EXPECT_NEAR(Pawn->GetActorLocation().Y, 200.0, 1e-9);

    // A teleport goes into the wall; from inside, going deeper is refused and going out is free.
    Pawn->SetActorLocation(FVector(170, 0, 0), false, nullptr, ETeleportType::TeleportPhysics);
    // With the sweep flag false nothing is tested on the way, so the capsule ends with its front
    // at 190, 10 cm inside the wall.
    EXPECT_EQ(Pawn->GetActorLocation(), FVector(170, 0, 0));
    Pawn->SetActorLocation(FVector(190, 0, 0), true, &Hit);
    EXPECT_TRUE(Hit.bBlockingHit);
    EXPECT_TRUE(Hit.bStartPenetrating);
    // A refused move leaves the actor exactly where it was; it is not pushed out of the wall.
    EXPECT_EQ(Pawn->GetActorLocation(), FVector(170, 0, 0));
    Pawn->SetActorLocation(FVector(100, 0, 0), true, &Hit);
    // The same starting overlap does not block a move that leads out, otherwise a pawn caught in a
    // wall could never leave it.
    EXPECT_FALSE(Hit.bBlockingHit);
    EXPECT_EQ(Pawn->GetActorLocation(), FVector(100, 0, 0));

    // Ignored when moving: the wall no longer stops the pawn.
    Pawn->Capsule->IgnoreActorWhenMoving(Wall, true);
    Pawn->SetActorLocation(FVector(400, 0, 0), true, &Hit);
    EXPECT_FALSE(Hit.bBlockingHit);
    EXPECT_EQ(Pawn->GetActorLocation(), FVector(400, 0, 0));
}

TEST(CollisionInstanceTest, RemovingAnInstanceRemovesOnlyItsShape)
{
    FTestWorld World;
    ACollisionTestInstancedActor* Actor =
        World->SpawnActor<ACollisionTestInstancedActor>(FVector::ZeroVector, FRotator::ZeroRotator);
    // Boxes with a half-extent of 20 placed 100 apart leave gaps, so a trace at one instance's x
    // cannot reach its neighbour.
    Actor->Instances->SetStaticMesh(MakeCollisionTestBoxStaticMesh(Actor, FVector(20)));
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Actor->Instances->AddInstance(FTransform(FVector(100.0 * Index, 0, 0)));
    }
    // The instance found under each x, or INDEX_NONE.
    const auto InstanceAt = [&](double X)
    {
        FHitResult Hit;
        if (!World->LineTraceSingleByChannel(Hit, FVector(X, 0, 500), FVector(X, 0, -500), ECC_Visibility,
                                             FCollisionQueryParams(SCENE_QUERY_STAT(Test), false)))
        {
            return INDEX_NONE;
        }
        EXPECT_EQ(Hit.GetComponent(), Actor->Instances);
        // The top of the box. A shape left at a wrong height would fail here even if its index
        // were right.
        EXPECT_NEAR(Hit.ImpactPoint.Z, 20.0, 1e-9);
        return Hit.Item;
    };
    EXPECT_EQ(InstanceAt(100), 1);
    EXPECT_EQ(InstanceAt(300), 3);

    // The last instance moves into the freed index 1.
    ASSERT_TRUE(Actor->Instances->RemoveInstance(1));
    // Before the removal the indices 0, 1, 2, 3 stood at x = 0, 100, 200, 300. Removing 1 moves
    // index 3 into its place, so x = 300 now answers 1 while 0 and 2 keep their indices. The
    // shapes must be renumbered together with the instances, or Hit.Item would name the wrong one.
    EXPECT_EQ(InstanceAt(0), 0);
    EXPECT_EQ(InstanceAt(100), INDEX_NONE);
    EXPECT_EQ(InstanceAt(200), 2);
    EXPECT_EQ(InstanceAt(300), 1);

    // Moving one instance, without marking the render state dirty, moves its shape at once.
    Actor->Instances->UpdateInstanceTransform(2, FTransform(FVector(0, 500, 0)));
    EXPECT_EQ(InstanceAt(200), INDEX_NONE);
    FHitResult Hit;
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(0, 500, 500), FVector(0, 500, -500), ECC_Visibility));
    EXPECT_EQ(Hit.Item, 2);

    Actor->Instances->ClearInstances();
    EXPECT_EQ(InstanceAt(0), INDEX_NONE);
    // The traces show that nothing is hit at x = 0; the count shows that no shapes stay behind
    // elsewhere.
    EXPECT_EQ(Actor->Instances->BodyInstance.GetNumElements(), 0);
}

TEST(CollisionInstanceTest, InstancesChangedWhileTheirCollisionWasOffCollideWhereTheyAreOnceItIsOn)
{
    struct FCase
    {
        const char* Name;
        void (*SwitchOn)(UInstancedStaticMeshComponent&);
    };
    // Collision can come back through the enabled state or through a profile, and either route has
    // to bring the shapes up to date with the instances.
    const FCase Cases[] = {
        {"its collision",
         [](UInstancedStaticMeshComponent& Instances) { Instances.SetCollisionEnabled(ECollisionEnabled::QueryOnly); }},
        {"a profile", [](UInstancedStaticMeshComponent& Instances)
         { Instances.SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName); }},
    };
    for (const FCase& Case : Cases)
    {
        FTestWorld World;
        ACollisionTestInstancedActor* Actor =
            World->SpawnActor<ACollisionTestInstancedActor>(FVector::ZeroVector, FRotator::ZeroRotator);
        UInstancedStaticMeshComponent& Instances = *Actor->Instances;
        Instances.SetStaticMesh(MakeCollisionTestBoxStaticMesh(Actor, FVector(20)));
        Instances.AddInstance(FTransform(FVector(0, 0, 0)));
        Instances.AddInstance(FTransform(FVector(100, 0, 0)));
        // Taken while collision is on, as the reference for the final count. The test ends with
        // two instances again.
        const int32 ElementsOfTwo = Instances.BodyInstance.GetNumElements();
        Instances.SetCollisionEnabled(ECollisionEnabled::NoCollision);
        // Moved in a batch, one removed (the last swaps in), one added, all with collision off.
        const FTransform Moved[] = {FTransform(FVector(300, 0, 0)), FTransform(FVector(400, 0, 0))};
        ASSERT_TRUE(Instances.BatchUpdateInstancesTransforms(0, Moved, false, true, true));
        // The batch put index 0 at x = 300 and index 1 at 400. Removing 0 drops the one at 300 and
        // swaps the one at 400 into index 0, so the instance added next gets index 1 at x = 600.
        ASSERT_TRUE(Instances.RemoveInstance(0));
        Instances.AddInstance(FTransform(FVector(600, 0, 0)));
        const auto InstanceAt = [&](double X)
        {
            FHitResult Hit;
            return World->LineTraceSingleByChannel(Hit, FVector(X, 0, 500), FVector(X, 0, -500), ECC_Visibility)
                       ? Hit.Item
                       : INDEX_NONE;
        };
        EXPECT_EQ(InstanceAt(400), INDEX_NONE) << Case.Name;

        Case.SwitchOn(Instances);
        // These are the two original positions and the one held by the removed instance; a hit at
        // one of them would mean that a stale shape survived.
        for (const double Gone : {0.0, 100.0, 300.0})
        {
            EXPECT_EQ(InstanceAt(Gone), INDEX_NONE) << Case.Name << " at " << Gone;
        }
        EXPECT_EQ(InstanceAt(400), 0) << Case.Name;
        EXPECT_EQ(InstanceAt(600), 1) << Case.Name;
        // An equal count rules out duplicates and leftovers that the traces at chosen positions
        // would miss.
        EXPECT_EQ(Instances.BodyInstance.GetNumElements(), ElementsOfTwo) << Case.Name;
    }
}
