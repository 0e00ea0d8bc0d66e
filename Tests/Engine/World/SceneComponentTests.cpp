/*
 * Checks how scene components work out world transforms from their parents, and when that work is
 * done or put off. Tests spawn actors in an FTestWorld, move, attach, scale or hide parts of them,
 * and compare the results with positions that can be worked out by hand. The later tests watch the
 * updates themselves: a setter that changes nothing must not reach the children, and a hidden
 * branch may stay stale until it is read, shown or given collision.
 */
#include "World/Components/SceneComponent.h"
#include "World/Components/ShapeComponent.h"
#include "WorldTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// A fixed chain of Root, Child and Grandchild. Child sits 100 along X from Root and Grandchild has
// no offset of its own, so at first both share one world location. Grandchild is a box, which
// brings in extents, collision and the hidden-in-game default of shapes.
class ASceneTestActor : public AActor
{
    DECLARE_CLASS(ASceneTestActor, AActor)
    ASceneTestActor()
    {
        Root = CreateDefaultSubobject<USceneComponent>("Root");
        RootComponent = Root;
        Child = CreateDefaultSubobject<USceneComponent>("Child");
        Child->SetupAttachment(Root);
        Child->SetRelativeLocation(FVector(100, 0, 0));
        Grandchild = CreateDefaultSubobject<UBoxComponent>("Grandchild");
        Grandchild->SetupAttachment(Child);
    }
    USceneComponent* Root = nullptr;
    USceneComponent* Child = nullptr;
    UBoxComponent* Grandchild = nullptr;
};

// Counts the world transform updates that reach it.
class UCountingSceneComponent : public USceneComponent
{
    DECLARE_CLASS(UCountingSceneComponent, USceneComponent)
    int32 Updates = 0;

protected:
    void OnUpdateTransform(ETeleportType Teleport) override
    {
        Super::OnUpdateTransform(Teleport);
        ++Updates;
    }
};

// Turning by 90 or 180 degrees leaves small rounding errors, so an exact comparison would fail on
// correct results.
void ExpectNear(const FVector& Actual, const FVector& Expected)
{
    EXPECT_TRUE(Actual.Equals(Expected, 1e-6)) << Actual.ToString() << " vs " << Expected.ToString();
}
} // namespace

IMPLEMENT_CLASS(ASceneTestActor);
IMPLEMENT_CLASS(UCountingSceneComponent);

TEST(SceneComponentTest, ChildFollowsItsParentAndAbsoluteRotationIgnoresIt)
{
    FTestWorld World;
    ASceneTestActor* Actor = World->SpawnActor<ASceneTestActor>(FVector(1000, 0, 0), FRotator(0, 90, 0));
    ASSERT_NE(Actor, nullptr);
    // Yaw 90 turns the offset (100, 0, 0) into (0, 100, 0), which is added to the actor's (1000,
    // 0, 0).
    ExpectNear(Actor->Child->GetComponentLocation(), FVector(1000, 100, 0));
    EXPECT_NEAR(Actor->Child->GetComponentRotation().Yaw, 90.0, 1e-9);

    Actor->SetActorLocation(FVector(0, 0, 50));
    // Only the location was set, so the yaw of 90 still applies: (0, 0, 50) plus (0, 100, 0).
    ExpectNear(Actor->Grandchild->GetComponentLocation(), FVector(0, 100, 50));

    // With absolute rotation the relative yaw of 10 is taken as the world yaw, but the location
    // still follows the parent: yaw 180 turns the offset into (-100, 0, 0). Grandchild inherits 10
    // from Child, not 180 from the actor.
    Actor->Child->SetUsingAbsoluteRotation(true);
    Actor->Child->SetRelativeRotation(FRotator(0, 10, 0));
    Actor->SetActorRotation(FRotator(0, 180, 0));
    EXPECT_NEAR(Actor->Child->GetComponentRotation().Yaw, 10.0, 1e-9);
    ExpectNear(Actor->Child->GetComponentLocation(), FVector(-100, 0, 50));
    EXPECT_NEAR(Actor->Grandchild->GetComponentRotation().Yaw, 10.0, 1e-9);
}

TEST(SceneComponentTest, AttachmentRulesKeepOrSnapTheTransform)
{
    FTestWorld World;
    ASceneTestActor* Parent = World->SpawnActor<ASceneTestActor>(FVector(0, 0, 0), FRotator(0, 90, 0));
    ASceneTestActor* Other = World->SpawnActor<ASceneTestActor>(FVector(500, 0, 0), FRotator::ZeroRotator);

    // Attaching must not move Other, so its offset is solved from where it already stands. Raising
    // Parent by 10 then raises Other by the same 10.
    ASSERT_TRUE(Other->AttachToComponent(Parent->Child, FAttachmentTransformRules::KeepWorldTransform));
    ExpectNear(Other->GetActorLocation(), FVector(500, 0, 0));
    EXPECT_EQ(Other->GetAttachParentActor(), Parent);
    Parent->SetActorLocation(FVector(0, 0, 10));
    ExpectNear(Other->GetActorLocation(), FVector(500, 0, 10));

    Other->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
    // Attaching to the actor means its root, so Other lands on Parent's own location and not on
    // Child's. The snap takes over the yaw of 90 as well.
    ASSERT_TRUE(Other->AttachToActor(Parent, FAttachmentTransformRules::SnapToTargetNotIncludingScale));
    ExpectNear(Other->GetActorLocation(), Parent->GetActorLocation());
    EXPECT_NEAR(Other->GetActorRotation().Yaw, 90.0, 1e-9);

    // Grandchild already hangs below Root, so accepting this would close the parent chain into a
    // loop that no walk along it could leave.
    EXPECT_FALSE(Parent->Root->AttachToComponent(Parent->Grandchild, FAttachmentTransformRules::KeepWorldTransform))
        << "a component cannot attach below itself";
}

TEST(SceneComponentTest, WorldSettersAndBoundsFollowScale)
{
    FTestWorld World;
    ASceneTestActor* Actor = World->SpawnActor<ASceneTestActor>(FVector(0, 0, 0), FRotator(0, 90, 0));
    // The world setter has to solve back to a relative value: the actor stands at the origin, so
    // Child's offset of 100 must become zero.
    Actor->Child->SetWorldLocation(FVector(0, 0, 0));
    ExpectNear(Actor->Child->GetRelativeLocation(), FVector(0, 0, 0));
    Actor->Grandchild->SetBoxExtent(FVector(10, 20, 30));
    Actor->SetActorScale3D(FVector(2, 2, 2));
    ExpectNear(Actor->Grandchild->GetScaledBoxExtent(), FVector(20, 40, 60));
    // The scaled extent above is along the box's own axes, while bounds are along the world's. Yaw
    // 90 therefore swaps X and Y, and (20, 40, 60) becomes (40, 20, 60).
    ExpectNear(Actor->Grandchild->GetBounds().BoxExtent, FVector(40, 20, 60));
}

TEST(SceneComponentTest, VisibilityPropagatesOnlyWhenAsked)
{
    FTestWorld World;
    ASceneTestActor* Actor = World->SpawnActor<ASceneTestActor>();
    // Without the second argument only Root's own flag changes, and Child does not look at its
    // parent to answer IsVisible.
    Actor->Root->SetVisibility(false);
    EXPECT_FALSE(Actor->Root->IsVisible());
    EXPECT_TRUE(Actor->Child->IsVisible());
    Actor->Root->SetVisibility(false, true);
    EXPECT_FALSE(Actor->Child->IsVisible());
    // Asks for the flag itself, because IsVisible would be false for the box in any case while it
    // is hidden in game.
    EXPECT_FALSE(Actor->Grandchild->GetVisibleFlag());
    Actor->Root->SetVisibility(true, true);
    EXPECT_TRUE(Actor->Child->IsVisible());
    EXPECT_FALSE(Actor->Grandchild->IsVisible()) << "shapes start hidden in game";
    Actor->Child->SetHiddenInGame(false, true);
    EXPECT_TRUE(Actor->Grandchild->ShouldRender());
    // The box's own flags now say show, so only the actor's flag can be what stops it from
    // rendering.
    Actor->SetActorHiddenInGame(true);
    EXPECT_FALSE(Actor->Grandchild->ShouldRender());
}

TEST(SceneComponentTest, AnUnchangedRelativeTransformLeavesTheSubtreeAlone)
{
    FTestWorld World;
    ASceneTestActor* Actor = World->SpawnActor<ASceneTestActor>(FVector(0, 0, 0), FRotator(0, 90, 0));
    auto* Leaf = NewObject<UCountingSceneComponent>(Actor, "Leaf");
    ASSERT_TRUE(Leaf->AttachToComponent(Actor->Child, FAttachmentTransformRules::KeepRelativeTransform));
    Actor->Child->SetRelativeLocationAndRotation(FVector(100, 0, 0), FRotator(0, 30, 0));
    Actor->Child->SetRelativeScale3D(FVector(2, 2, 2));
    // Taken after Child has been given a location, rotation and scale, so that updates from the
    // setup do not count.
    const int32 Before = Leaf->Updates;

    // These five calls write values that Child already holds, one part at a time and as a whole
    // transform. None may cause an update below it.
    Actor->Child->SetRelativeLocation(FVector(100, 0, 0));
    Actor->Child->SetRelativeRotation(FRotator(0, 30, 0));
    Actor->Child->SetRelativeRotation(Actor->Child->GetRelativeTransform().GetRotation());
    Actor->Child->SetRelativeScale3D(FVector(2, 2, 2));
    Actor->Child->SetRelativeTransform(Actor->Child->GetRelativeTransform());
    EXPECT_EQ(Leaf->Updates, Before);

    // Location and rotation stay the same here, so a comparison that left out the scale would
    // wrongly skip this change.
    FTransform Scaled = Actor->Child->GetRelativeTransform();
    Scaled.SetScale3D(FVector(3, 3, 3));
    Actor->Child->SetRelativeTransform(Scaled);
    EXPECT_EQ(Leaf->Updates, Before + 1) << "a new scale alone still reaches the children";
    ExpectNear(Leaf->GetComponentScale(), FVector(3, 3, 3));
    Actor->Child->SetRelativeLocation(FVector(0, 0, 5));
    ExpectNear(Leaf->GetComponentLocation(), FVector(0, 0, 5));
    EXPECT_EQ(Leaf->Updates, Before + 2);
}

TEST(SceneComponentTest, AHiddenSubtreeWorksItsTransformOutWhenRead)
{
    FTestWorld World;
    ASceneTestActor* Actor = World->SpawnActor<ASceneTestActor>(FVector(0, 0, 0), FRotator::ZeroRotator);
    // Hidden hangs below Root at (10, 0, 0) and HiddenLeaf below Hidden at (0, 5, 0). They are
    // hidden in different ways, one by visibility and the other by hidden in game, and both must
    // allow the update to be put off. Shown, below Child, is the comparison.
    auto* Hidden = NewObject<UCountingSceneComponent>(Actor, "Hidden");
    auto* Shown = NewObject<UCountingSceneComponent>(Actor, "Shown");
    ASSERT_TRUE(Hidden->AttachToComponent(Actor->Root, FAttachmentTransformRules::KeepRelativeTransform));
    Hidden->SetRelativeLocation(FVector(10, 0, 0));
    Hidden->SetVisibility(false);
    auto* HiddenLeaf = NewObject<UCountingSceneComponent>(Actor, "HiddenLeaf");
    ASSERT_TRUE(HiddenLeaf->AttachToComponent(Hidden, FAttachmentTransformRules::KeepRelativeTransform));
    HiddenLeaf->SetRelativeLocation(FVector(0, 5, 0));
    HiddenLeaf->SetHiddenInGame(true);
    ASSERT_TRUE(Shown->AttachToComponent(Actor->Child, FAttachmentTransformRules::KeepRelativeTransform));
    const int32 HiddenBefore = Hidden->Updates;
    const int32 LeafBefore = HiddenLeaf->Updates;
    const int32 ShownBefore = Shown->Updates;

    for (int32 Step = 1; Step <= 3; ++Step)
    {
        Actor->SetActorLocationAndRotation(FVector(100.0 * Step, 0, 0), FRotator(0, 90, 0));
    }
    EXPECT_EQ(Shown->Updates, ShownBefore + 3) << "visible components follow every move";
    EXPECT_EQ(Hidden->Updates, HiddenBefore);
    EXPECT_EQ(HiddenLeaf->Updates, LeafBefore);
    EXPECT_TRUE(HiddenLeaf->IsComponentToWorldStale());
    // The last step leaves the actor at (300, 0, 0) with yaw 90. The offsets add up to (10, 5, 0),
    // which turns into (-5, 10, 0), giving (295, 10, 0).
    ExpectNear(HiddenLeaf->GetComponentLocation(), FVector(295, 10, 0));
    EXPECT_FALSE(Hidden->IsComponentToWorldStale()) << "reading a child resolves its parents";
    EXPECT_NEAR(HiddenLeaf->GetComponentRotation().Yaw, 90.0, 1e-9);

    // A visible child below keeps the hidden parent on every move; shown again, the stale one is
    // brought up to date for the renderer, which reads the bounds field.
    auto* VisibleLeaf = NewObject<UCountingSceneComponent>(Actor, "VisibleLeaf");
    // VisibleLeaf has no offset, so it shows where Hidden is: (10, 0, 0) turned by 90 is (0, 10,
    // 0), plus the actor's (0, 0, 40). HiddenLeaf has nothing visible below it and goes stale
    // again.
    ASSERT_TRUE(VisibleLeaf->AttachToComponent(Hidden, FAttachmentTransformRules::KeepRelativeTransform));
    const int32 VisibleBefore = VisibleLeaf->Updates;
    Actor->SetActorLocation(FVector(0, 0, 40));
    EXPECT_EQ(VisibleLeaf->Updates, VisibleBefore + 1);
    ExpectNear(VisibleLeaf->GetComponentLocation(), FVector(0, 10, 40));
    EXPECT_TRUE(HiddenLeaf->IsComponentToWorldStale());
    HiddenLeaf->SetHiddenInGame(false);
    EXPECT_FALSE(HiddenLeaf->IsComponentToWorldStale());
    // One update in all since the baseline, although the actor moved four times and the transform
    // was read in between.
    EXPECT_EQ(HiddenLeaf->Updates, LeafBefore + 1);
    // Reads the field directly, since a getter could bring it up to date first and hide a stale
    // value.
    ExpectNear(HiddenLeaf->Bounds.Origin, FVector(-5, 10, 40));
}

TEST(SceneComponentTest, AHiddenShapeWithoutCollisionIsPlacedWhenItsCollisionComesOn)
{
    FTestWorld World;
    ASceneTestActor* Actor = World->SpawnActor<ASceneTestActor>(FVector(0, 0, 0), FRotator::ZeroRotator);
    UBoxComponent* Box = Actor->Grandchild;
    Box->SetBoxExtent(FVector(20, 20, 20));
    Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Box->SetCollisionResponseToAllChannels(ECR_Block);
    Actor->SetActorLocation(FVector(0, 0, 0));
    // The test depends on the box being both hidden and without collision; either one alone could
    // be a reason to keep it up to date.
    ASSERT_FALSE(Box->IsVisible());
    Actor->SetActorLocation(FVector(1000, 0, 0));
    Actor->SetActorLocation(FVector(2000, 0, 0));
    EXPECT_TRUE(Box->IsComponentToWorldStale());

    // Switching collision on must first place the box at its current location, (2100, 0, 0): the
    // actor's 2000 plus Child's offset of 100. The traces run straight down through the old X of
    // 100 and the new X of 2100.
    Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    FHitResult Hit;
    EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(100, 0, 500), FVector(100, 0, -500), ECC_Visibility))
        << "nothing left where the box was when its collision went off";
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(2100, 0, 500), FVector(2100, 0, -500), ECC_Visibility));
    EXPECT_EQ(Hit.Component.Get(), Box);
    // The ray comes from above and meets the top face, one extent of 20 over the centre at Z 0.
    EXPECT_NEAR(Hit.ImpactPoint.Z, 20.0, 1e-3);
}
