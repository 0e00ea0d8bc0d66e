// The scene keeps resting and moving elements apart and places what nothing can query only when
// something can: wherever an element sits in the scene's bookkeeping, queries find it where it is.
#include "../World/WorldTestFixture.h"
#include "CollisionTestPrimitives.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
ACollisionTestBoxActor* SpawnBlockingBox(FTestWorld& World, const FVector& Location)
{
    ACollisionTestBoxActor* Actor = World->SpawnActor<ACollisionTestBoxActor>(Location, FRotator::ZeroRotator);
    Actor->Box->SetBoxExtent(FVector(20.0));
    Actor->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    return Actor;
}

bool HitsAt(FTestWorld& World, double X, double Y, const AActor* Expected)
{
    FHitResult Hit;
    return World->LineTraceSingleByChannel(Hit, FVector(X, Y, 500.0), FVector(X, Y, -500.0), ECC_Visibility) &&
           Hit.GetActor() == Expected;
}

// Moves the mover back and forth, tracing between moves as a frame's queries would, until any
// element left alone has long come to rest.
void MoveManyTimes(FTestWorld& World, AActor& Mover, int32 Moves)
{
    for (int32 Move = 0; Move < Moves; ++Move)
    {
        Mover.SetActorLocation(FVector(1000.0 + (Move % 2) * 3.0, 0.0, 0.0));
        HitsAt(World, 1000.0, 0.0, &Mover);
    }
}
} // namespace

TEST(CollisionSceneUpkeepTest, ARestingElementIsFoundWhereverItMovesNext)
{
    FTestWorld World;
    ACollisionTestBoxActor* Resting = SpawnBlockingBox(World, FVector::ZeroVector);
    ACollisionTestBoxActor* Mover = SpawnBlockingBox(World, FVector(1000.0, 0.0, 0.0));
    MoveManyTimes(World, *Mover, 2000);
    EXPECT_TRUE(HitsAt(World, 0.0, 0.0, Resting));

    // Out of the resting tree by a small step, a jump, then resting again and moved once more.
    Resting->SetActorLocation(FVector(5.0, 0.0, 0.0));
    EXPECT_TRUE(HitsAt(World, 22.0, 0.0, Resting));
    Resting->SetActorLocation(FVector(0.0, 600.0, 0.0));
    EXPECT_FALSE(HitsAt(World, 0.0, 0.0, Resting));
    EXPECT_TRUE(HitsAt(World, 0.0, 600.0, Resting));
    MoveManyTimes(World, *Mover, 2000);
    Resting->SetActorLocation(FVector(0.0, -600.0, 0.0));
    EXPECT_FALSE(HitsAt(World, 0.0, 600.0, Resting));
    EXPECT_TRUE(HitsAt(World, 0.0, -600.0, Resting));
    EXPECT_TRUE(HitsAt(World, 1000.0, 0.0, Mover));
}

TEST(CollisionSceneUpkeepTest, AResizedElementIsFoundAtItsNewSizeWhetherItRestsOrMoves)
{
    for (const bool bResting : {true, false})
    {
        FTestWorld World;
        ACollisionTestBoxActor* Box = SpawnBlockingBox(World, FVector::ZeroVector);
        ACollisionTestBoxActor* Mover = SpawnBlockingBox(World, FVector(1000.0, 0.0, 0.0));
        if (bResting)
        {
            MoveManyTimes(World, *Mover, 2000);
        }
        Box->Box->SetBoxExtent(FVector(60.0));
        EXPECT_TRUE(HitsAt(World, 50.0, 0.0, Box)) << bResting;
        EXPECT_FALSE(HitsAt(World, 70.0, 0.0, Box)) << bResting;
        Box->Box->SetBoxExtent(FVector(10.0));
        EXPECT_FALSE(HitsAt(World, 15.0, 0.0, Box)) << bResting;
        EXPECT_TRUE(HitsAt(World, 5.0, 0.0, Box)) << bResting;
        // Resized and then moved, it is found only where it went.
        Box->SetActorLocation(FVector(0.0, 300.0, 0.0));
        EXPECT_FALSE(HitsAt(World, 0.0, 0.0, Box)) << bResting;
        EXPECT_TRUE(HitsAt(World, 5.0, 300.0, Box)) << bResting;
        EXPECT_TRUE(HitsAt(World, 1000.0, 0.0, Mover)) << bResting;
    }
}

TEST(CollisionSceneUpkeepTest, APartMovedWhileNothingCouldQueryItIsFoundWhereItIsOnceItCan)
{
    struct FCase
    {
        const char* Name;
        void (*SwitchOff)(ACollisionTestBoxActor&);
        void (*SwitchOn)(ACollisionTestBoxActor&);
    };
    const FCase Cases[] = {
        {"its collision",
         [](ACollisionTestBoxActor& Actor) { Actor.Box->SetCollisionEnabled(ECollisionEnabled::NoCollision); },
         [](ACollisionTestBoxActor& Actor) { Actor.Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly); }},
        {"its actor's collision", [](ACollisionTestBoxActor& Actor) { Actor.SetActorEnableCollision(false); },
         [](ACollisionTestBoxActor& Actor) { Actor.SetActorEnableCollision(true); }},
    };
    for (const FCase& Case : Cases)
    {
        FTestWorld World;
        ACollisionTestBoxActor* Box = SpawnBlockingBox(World, FVector::ZeroVector);
        Case.SwitchOff(*Box);
        Box->SetActorLocation(FVector(300.0, 0.0, 0.0));
        // Grown too: its shape is rebuilt as it comes back.
        Box->SetActorScale3D(FVector(3.0));
        EXPECT_FALSE(HitsAt(World, 300.0, 0.0, Box)) << Case.Name;
        Case.SwitchOn(*Box);
        EXPECT_FALSE(HitsAt(World, 0.0, 0.0, Box)) << Case.Name;
        EXPECT_TRUE(HitsAt(World, 300.0, 0.0, Box)) << Case.Name;
        EXPECT_TRUE(HitsAt(World, 350.0, 0.0, Box)) << Case.Name;
        EXPECT_FALSE(HitsAt(World, 370.0, 0.0, Box)) << Case.Name;
    }
}

TEST(CollisionSceneUpkeepTest, AChannelRevisionChangesWithWhateverATraceOnItCouldMeet)
{
    struct FCase
    {
        const char* Name;
        void (*Change)(ACollisionTestBoxActor&);
        bool bVisibilityChanges;
    };
    const FCase Cases[] = {
        {"a move", [](ACollisionTestBoxActor& Actor) { Actor.SetActorLocation(FVector(0.0, 0.0, 50.0)); }, true},
        {"a new size", [](ACollisionTestBoxActor& Actor) { Actor.Box->SetBoxExtent(FVector(30.0)); }, true},
        {"its collision off",
         [](ACollisionTestBoxActor& Actor) { Actor.Box->SetCollisionEnabled(ECollisionEnabled::NoCollision); }, true},
        {"its actor's collision off", [](ACollisionTestBoxActor& Actor) { Actor.SetActorEnableCollision(false); },
         true},
        {"a response",
         [](ACollisionTestBoxActor& Actor) { Actor.Box->SetCollisionResponseToChannel(ECC_Visibility, ECR_Ignore); },
         true},
        {"its object type", [](ACollisionTestBoxActor& Actor) { Actor.Box->SetCollisionObjectType(ECC_Pawn); }, true},
        {"its removal", [](ACollisionTestBoxActor& Actor) { Actor.Destroy(); }, true},
        {"a move of what ignores the channel",
         [](ACollisionTestBoxActor& Actor) { Actor.SetActorLocation(FVector(0.0, 0.0, 50.0)); }, false},
    };
    for (const FCase& Case : Cases)
    {
        FTestWorld World;
        ACollisionTestBoxActor* Box = SpawnBlockingBox(World, FVector::ZeroVector);
        if (!Case.bVisibilityChanges)
        {
            Box->Box->SetCollisionResponseToChannel(ECC_Visibility, ECR_Ignore);
        }
        const uint64 Before = World->GetTraceChannelRevision(ECC_Visibility);
        // A trace, the scene's upkeep and an unchanged move of the box leave it as it was.
        HitsAt(World, 0.0, 0.0, Box);
        Box->SetActorLocation(FVector::ZeroVector);
        EXPECT_EQ(World->GetTraceChannelRevision(ECC_Visibility), Before) << Case.Name;
        Case.Change(*Box);
        EXPECT_EQ(World->GetTraceChannelRevision(ECC_Visibility) != Before, Case.bVisibilityChanges) << Case.Name;
        EXPECT_NE(Before, 0u) << Case.Name;
    }
    // Two scenes never share a revision, so an answer kept from one is never taken for the other's.
    FTestWorld First;
    FTestWorld Second;
    EXPECT_NE(First->GetTraceChannelRevision(ECC_Visibility), Second->GetTraceChannelRevision(ECC_Visibility));
}

TEST(CollisionSceneUpkeepTest, ElementsThatComeAndGoInABurstWithoutAQueryAreFoundWhereTheyAre)
{
    FTestWorld World;
    // Enough to rebuild the tree several times in the burst, in a row as a crowd along a street.
    constexpr int32 Count = 1200;
    std::vector<ACollisionTestBoxActor*> Boxes;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Boxes.push_back(SpawnBlockingBox(World, FVector(Index * 100.0, 0.0, 0.0)));
    }
    for (int32 Index = 0; Index < Count; Index += 2)
    {
        Boxes[static_cast<size_t>(Index)]->Destroy();
    }
    for (int32 Index = 1; Index < Count; Index += 2)
    {
        Boxes[static_cast<size_t>(Index)]->SetActorLocation(FVector(Index * 100.0, 300.0, 0.0));
    }
    for (int32 Index = 0; Index < Count; Index += 97)
    {
        FHitResult Hit;
        EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(Index * 100.0, 0.0, 500.0),
                                                     FVector(Index * 100.0, 0.0, -500.0), ECC_Visibility))
            << Index;
        if (Index % 2 == 1)
        {
            EXPECT_TRUE(HitsAt(World, Index * 100.0, 300.0, Boxes[static_cast<size_t>(Index)])) << Index;
        }
    }
}
