/*
 * Checks when overlap events are raised, to whom, and what the overlap queries report. The event
 * tests place a trigger around x = 500, attach recorders to the components of interest, change
 * something, and compare the recorded sequence with a short string. A recorder sees only what
 * happens after it is attached, so the point at which it is created decides what the string holds.
 * No test here ticks the world: events must arrive within the call that causes them.
 */
#include "../World/WorldTestFixture.h"
#include "CollisionTestPrimitives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One shape for both kinds of event, so begins and ends share a single list and keep their order.
struct FOverlapEvent
{
    bool bBegin = false;
    UPrimitiveComponent* Overlapped = nullptr;
    AActor* OtherActor = nullptr;
    UPrimitiveComponent* OtherComp = nullptr;
    int32 OtherBodyIndex = INDEX_NONE;
    bool bFromSweep = false;
};

// Records the begin and end overlap events of one component.
struct FOverlapRecorder
{
    // The handlers capture this and are not unbound here, so a recorder must stay at its address
    // and no event may reach it after it is gone.
    explicit FOverlapRecorder(UPrimitiveComponent* Component)
    {
        Component->OnComponentBeginOverlap.AddLambda(
            [this](UPrimitiveComponent* Overlapped, AActor* OtherActor, UPrimitiveComponent* OtherComp,
                   int32 OtherBodyIndex, bool bFromSweep, const FHitResult&) {
                Events.push_back({true, Overlapped, OtherActor, OtherComp, OtherBodyIndex, bFromSweep});
            });
        Component->OnComponentEndOverlap.AddLambda(
            [this](UPrimitiveComponent* Overlapped, AActor* OtherActor, UPrimitiveComponent* OtherComp,
                   int32 OtherBodyIndex) {
                // An end event carries no sweep flag, so the last field is just filled with false
                // and means nothing.
                Events.push_back({false, Overlapped, OtherActor, OtherComp, OtherBodyIndex, false});
            });
    }
    // "B" and "E" per event, in order.
    std::string Pattern() const
    {
        // One comparison covers number and order: "BE" is a single pass, "BEBE" would be a
        // flickering overlap, and an empty string is silence.
        std::string Result;
        for (const FOverlapEvent& Event : Events)
        {
            Result += Event.bBegin ? 'B' : 'E';
        }
        return Result;
    }
    std::vector<FOverlapEvent> Events;
};

// The hangar's entry trigger: world dynamic, query only, overlapping pawns and nothing else.
ACollisionTestBoxActor* SpawnTrigger(FTestWorld& World)
{
    ACollisionTestBoxActor* Trigger =
        World->SpawnActor<ACollisionTestBoxActor>(FVector(500, 0, 0), FRotator::ZeroRotator);
    UBoxComponent* Box = Trigger->Box;
    Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Box->SetCollisionObjectType(ECC_WorldDynamic);
    // This has to come before the pawn response, which it would otherwise overwrite with ignore.
    Box->SetCollisionResponseToAllChannels(ECR_Ignore);
    Box->SetCollisionResponseToChannel(ECC_Pawn, ECR_Overlap);
    Box->SetGenerateOverlapEvents(true);
    // Half sizes again: the trigger reaches from x = 400 to x = 600, which the positions used in
    // the tests rely on.
    Box->SetBoxExtent(FVector(100, 100, 100));
    return Trigger;
}
} // namespace

TEST(CollisionOverlapTest, TriggerRaisesBeginOnceAndEndOnceAsAPawnWalksThrough)
{
    enum class EWalk
    {
        Steps,
        SweptSteps,
        OneSweptJump,
    };
    for (const EWalk Walk : {EWalk::Steps, EWalk::SweptSteps, EWalk::OneSweptJump})
    {
        FTestWorld World;
        ACollisionTestBoxActor* Trigger = SpawnTrigger(World);
        ACollisionTestPawnActor* Pawn =
            World->SpawnActor<ACollisionTestPawnActor>(FVector(0, 0, 0), FRotator::ZeroRotator);
        FOverlapRecorder TriggerEvents(Trigger->Box);
        FOverlapRecorder PawnEvents(Pawn->Capsule);
        bool bSawInside = false;
        if (Walk == EWalk::OneSweptJump)
        {
            FHitResult Hit;
            // The move starts at 0 and ends at 1000, both clear of the trigger, so only the sweep
            // between them can find it. Begin and end must both come out of this one call.
            Pawn->SetActorLocation(FVector(1000, 0, 0), true, &Hit);
            EXPECT_FALSE(Hit.bBlockingHit) << "overlaps never stop a move";
        }
        else
        {
            // Steps of 10 are exact in a double, so the loop reaches 1000 and leaves the trigger.
            // The trigger is 200 wide, so the pawn's centre cannot step over it.
            for (double X = 0.0; X <= 1000.0; X += 10.0)
            {
                Pawn->SetActorLocation(FVector(X, 0, 0), Walk == EWalk::SweptSteps);
                // Remembered along the way, because by the end of the loop the pawn is outside
                // again.
                bSawInside = bSawInside || Trigger->Box->IsOverlappingActor(Pawn);
            }
            EXPECT_TRUE(bSawInside);
        }
        // An assertion rather than an expectation, since the lines below index the first and
        // second event and need them to exist.
        ASSERT_EQ(TriggerEvents.Pattern(), "BE") << static_cast<int>(Walk);
        ASSERT_EQ(PawnEvents.Pattern(), "BE") << static_cast<int>(Walk);
        const FOverlapEvent& Begin = TriggerEvents.Events[0];
        EXPECT_EQ(Begin.Overlapped, Trigger->Box);
        EXPECT_EQ(Begin.OtherActor, Pawn);
        EXPECT_EQ(Begin.OtherComp, Pawn->Capsule);
        EXPECT_EQ(Begin.OtherBodyIndex, INDEX_NONE);
        // Both swept walks must report a sweep, however short their steps; only the plain
        // placement must not.
        EXPECT_EQ(Begin.bFromSweep, Walk != EWalk::Steps);
        EXPECT_EQ(PawnEvents.Events[0].OtherComp, Trigger->Box);
        EXPECT_EQ(TriggerEvents.Events[1].OtherComp, Pawn->Capsule);
        EXPECT_FALSE(Trigger->Box->IsOverlappingComponent(Pawn->Capsule));
    }
}

TEST(CollisionOverlapTest, OverlapsEndWhenEitherSideStopsTakingPart)
{
    struct FCase
    {
        const char* Name;
        // A plain function pointer, so the lambdas below can capture nothing and work only on the
        // two actors passed in.
        void (*Stop)(ACollisionTestPawnActor* Pawn, ACollisionTestBoxActor* Trigger);
    };
    const FCase Cases[] = {
        {"pawn destroyed", [](ACollisionTestPawnActor* Pawn, ACollisionTestBoxActor*) { Pawn->Destroy(); }},
        {"pawn collision off",
         [](ACollisionTestPawnActor* Pawn, ACollisionTestBoxActor*) { Pawn->SetActorEnableCollision(false); }},
        {"trigger stops generating", [](ACollisionTestPawnActor*, ACollisionTestBoxActor* Trigger)
         { Trigger->Box->SetGenerateOverlapEvents(false); }},
        {"trigger ignores pawns", [](ACollisionTestPawnActor*, ACollisionTestBoxActor* Trigger)
         { Trigger->Box->SetCollisionResponseToChannel(ECC_Pawn, ECR_Ignore); }},
        {"trigger moved away", [](ACollisionTestPawnActor*, ACollisionTestBoxActor* Trigger)
         { Trigger->SetActorLocation(FVector(5000, 0, 0)); }},
    };
    for (const FCase& Case : Cases)
    {
        FTestWorld World;
        ACollisionTestBoxActor* Trigger = SpawnTrigger(World);
        // Spawned inside: the overlap begins with the pawn's registration.
        ACollisionTestPawnActor* Pawn =
            World->SpawnActor<ACollisionTestPawnActor>(FVector(500, 0, 0), FRotator::ZeroRotator);
        ASSERT_TRUE(Trigger->Box->IsOverlappingActor(Pawn)) << Case.Name;
        std::vector<AActor*> Actors;
        Trigger->Box->GetOverlappingActors(Actors);
        EXPECT_EQ(Actors, std::vector<AActor*>{Pawn});
        // Attached after the overlap has begun, so the begin is not recorded and the expected
        // pattern is a lone "E".
        FOverlapRecorder TriggerEvents(Trigger->Box);
        Case.Stop(Pawn, Trigger);
        ASSERT_EQ(TriggerEvents.Pattern(), "E") << Case.Name;
        EXPECT_EQ(TriggerEvents.Events[0].OtherComp, Pawn->Capsule) << Case.Name;
        EXPECT_FALSE(Trigger->Box->IsOverlappingActor(Pawn)) << Case.Name;
    }
}

TEST(CollisionOverlapTest, BlockingPairsAndSilentComponentsRaiseNothing)
{
    FTestWorld World;
    ACollisionTestBoxActor* Trigger = SpawnTrigger(World);
    ACollisionTestBoxActor* Wall = World->SpawnActor<ACollisionTestBoxActor>(FVector(0, 0, 0), FRotator::ZeroRotator);
    Wall->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    Wall->Box->SetBoxExtent(FVector(100));
    ACollisionTestPawnActor* Pawn =
        World->SpawnActor<ACollisionTestPawnActor>(FVector(-500, 0, 0), FRotator::ZeroRotator);
    // Switched off before the recorders and the moves, so no overlap can begin while the pawn
    // still generates events.
    Pawn->Capsule->SetGenerateOverlapEvents(false);
    FOverlapRecorder PawnEvents(Pawn->Capsule);
    FOverlapRecorder WallEvents(Wall->Box);
    FOverlapRecorder TriggerEvents(Trigger->Box);
    // Into the wall (a blocking pair) and into the trigger (the pawn does not generate events).
    Pawn->SetActorLocation(FVector(0, 0, 0));
    // Neither move asks for a sweep, so the pawn is really placed inside the wall at 0 instead of
    // being stopped at its face, and the wall does not keep it from the trigger.
    Pawn->SetActorLocation(FVector(500, 0, 0));
    EXPECT_EQ(PawnEvents.Pattern(), "");
    EXPECT_EQ(WallEvents.Pattern(), "");
    // The trigger does generate events, so its silence shows that one willing side is not enough.
    EXPECT_EQ(TriggerEvents.Pattern(), "");
}

TEST(CollisionOverlapTest, OverlapQueriesByChannelAndByObjectType)
{
    FTestWorld World;
    ACollisionTestBoxActor* Trigger = SpawnTrigger(World);
    ACollisionTestBoxActor* Wall = World->SpawnActor<ACollisionTestBoxActor>(FVector(650, 0, 0), FRotator::ZeroRotator);
    Wall->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    // The wall spans x = 630 to 670. A sphere of radius 50 at x = 600 reaches 650 and touches both
    // wall and trigger; at x = 450 it ends at 500 and touches the trigger alone.
    Wall->Box->SetBoxExtent(FVector(20));
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(50.0f);

    std::vector<FOverlapResult> Overlaps;
    EXPECT_TRUE(World->OverlapMultiByChannel(Overlaps, FVector(600, 0, 0), FQuat::Identity, ECC_Pawn, Sphere));
    ASSERT_EQ(Overlaps.size(), 2u);
    for (const FOverlapResult& Overlap : Overlaps)
    {
        // The wall must come back as blocking and the trigger as a mere overlap, in whatever order
        // they are listed.
        EXPECT_EQ(Overlap.bBlockingHit, Overlap.GetActor() == Wall);
        EXPECT_EQ(Overlap.ItemIndex, INDEX_NONE);
    }
    // The visibility channel ignores the trigger; nothing blocks away from the wall.
    EXPECT_FALSE(World->OverlapMultiByChannel(Overlaps, FVector(450, 0, 0), FQuat::Identity, ECC_Visibility, Sphere));
    // The list still held the two results of the first query, so this also shows that a query
    // empties it before filling it.
    EXPECT_TRUE(Overlaps.empty());
    EXPECT_FALSE(World->OverlapBlockingTestByChannel(FVector(450, 0, 0), FQuat::Identity, ECC_Pawn, Sphere));
    // Same place, shape and channel as the blocking test above: the trigger only overlaps pawns,
    // so it counts for "any" but not for "blocking".
    EXPECT_TRUE(World->OverlapAnyTestByChannel(FVector(450, 0, 0), FQuat::Identity, ECC_Pawn, Sphere));

    EXPECT_TRUE(World->OverlapMultiByObjectType(Overlaps, FVector(600, 0, 0), FQuat::Identity,
                                                FCollisionObjectQueryParams(ECC_WorldDynamic), Sphere));
    // Here the element's own type decides, not its responses, so the wall the sphere also touches
    // is left out.
    ASSERT_EQ(Overlaps.size(), 1u);
    EXPECT_EQ(Overlaps[0].GetActor(), Trigger);
    // The trigger responds to pawns but is not one itself, and no pawn was spawned, so a search
    // for pawn objects finds nothing.
    EXPECT_FALSE(World->OverlapAnyTestByObjectType(FVector(600, 0, 0), FQuat::Identity,
                                                   FCollisionObjectQueryParams(ECC_Pawn), Sphere));
}
