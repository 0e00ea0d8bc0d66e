#include "Game/OnFoot/VertigyroOnFootPawn.h"

#include "Flight/VertigyroHelicopterPawn.h"
#include "World/GameFramework/CharacterMovementComponent.h"
#include "World/GameFramework/PlayerController.h"

#include "Engine/World/WorldTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// A helicopter at the origin and the pilot held in place in front of its nose, so only the gap
// between the capsule's side and the airframe decides the boarding.
struct FBoardingScene
{
    FBoardingScene()
    {
        Helicopter = World->SpawnActor<AVertigyroHelicopterPawn>(FVector(0.0, 0.0, 0.0), FRotator());
        Pilot = World->SpawnActor<AVertigyroOnFootPawn>(FVector(-2000.0, 0.0, 0.0), FRotator());
        Pilot->GetCharacterMovement()->SetMovementMode(MOVE_None);
        Player->Possess(Pilot);
        // The airframe's near face, found from the gap a point far in front of it has.
        NoseX = -2000.0 + Helicopter->GetDistanceToAirframeCm(FVector(-2000.0, 0.0, 0.0), false);
    }
    // Puts the capsule's side GapCm in front of the nose.
    void PlacePilot(double GapCm) { Pilot->SetActorLocation(FVector(NoseX - 9.5 - GapCm, 0.0, 0.0)); }
    bool IsAboard() const { return Player->GetPawn() == Helicopter; }

    FTestWorld World;
    APlayerController* Player = World->SpawnActor<APlayerController>();
    AVertigyroHelicopterPawn* Helicopter = nullptr;
    AVertigyroOnFootPawn* Pilot = nullptr;
    double NoseX = 0.0;
};
} // namespace

TEST(VertigyroOnFootPawnTest, WalkingIntoTheAirframeBoardsWithin4CmAndInteractReaches60)
{
    const struct
    {
        double GapCm;
        bool bInteract;
        bool bBoards;
    } Cases[] = {
        {3.9, false, true}, {4.1, false, false}, {59.9, true, true}, {60.1, true, false}, {4.1, true, true},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.GapCm << (Case.bInteract ? " interact" : " walk"));
        FBoardingScene Scene;
        ASSERT_GT(Scene.NoseX, -2000.0);
        Scene.PlacePilot(Case.GapCm);
        if (Case.bInteract)
        {
            Scene.Pilot->OnInteract();
        }
        else
        {
            Scene.World.Tick(1, 0.016f);
        }
        EXPECT_EQ(Scene.IsAboard(), Case.bBoards);
    }
}

TEST(VertigyroOnFootPawnTest, ParksAHelicopterBesideItselfOnlyWithoutOneNearAndBoardsTheNearestByCommand)
{
    FBoardingScene Scene;
    EXPECT_EQ(Scene.Pilot->ParkedHelicopter, Scene.Helicopter);
    AVertigyroOnFootPawn* const Lonely =
        Scene.World->SpawnActor<AVertigyroOnFootPawn>(FVector(50000.0, 0.0, 0.0), FRotator());
    ASSERT_NE(Lonely->ParkedHelicopter, nullptr);
    EXPECT_NE(Lonely->ParkedHelicopter, Scene.Helicopter);
    EXPECT_NEAR(Lonely->ParkedHelicopter->GetActorLocation().X, 50160.0, 1.0);

    Scene.PlacePilot(1500.0);
    Scene.World.Tick(1, 0.016f);
    EXPECT_FALSE(Scene.IsAboard());
    Scene.Pilot->VyrBoardHelicopter();
    EXPECT_TRUE(Scene.IsAboard()) << "the nearest, however far";
}
