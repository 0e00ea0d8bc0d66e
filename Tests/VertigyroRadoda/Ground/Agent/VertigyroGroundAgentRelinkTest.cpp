/*
 * Checks the second step of loading, in which an agent turns the names it saved into pointers and
 * takes up its place with its carrier. Each test sets saved names and flags directly, calls
 * RelinkAfterLoad with the name map and the helicopter, and looks at attachment, visibility and
 * position. Which place the agent takes depends on the carrier and on flags such as
 * bAboardAsPassenger and bBoarding.
 */
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/Ambient/VertigyroAmbientAirVehicle.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;

// Restored agents waiting for their references, beside the player's helicopter.
class VertigyroGroundAgentRelinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Helicopter = HelicopterFlightWorld::SpawnFlightPawn(World, FVector(0.0, 0.0, 0.0));
        Helicopter->AircraftIdentity = FName("Craft_1");
        Bearer = SpawnAgent("Agent_5", FVector(500.0, 0.0, 0.0));
        Agent = SpawnAgent("Agent_9", FVector(-300.0, 200.0, 0.0));
        // Set so that ExpectCarried can see it cleared; a value that was zero from the start would
        // prove nothing.
        Agent->Person.Attributes[Attribute::Present] = 1;
        // The helicopter is left out on purpose, so "Craft_1" can be resolved only through the
        // pointer passed beside the map.
        Names = {{Bearer->SaveName, Bearer}, {Agent->SaveName, Agent}};
    }

    AVertigyroGroundAgent* SpawnAgent(const char* SaveName, const FVector& Location)
    {
        auto* const Spawned =
            World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform(Location));
        Spawned->SaveName = FName(SaveName);
        return Spawned;
    }

    // What the ways of being carried have in common. Visibility and the attach parent differ
    // between them, so each test checks those itself.
    void ExpectCarried(AActor* ExpectedCarrier) const
    {
        EXPECT_EQ(Agent->Carrier.Get(), ExpectedCarrier);
        EXPECT_FALSE(Agent->GetActorEnableCollision());
        EXPECT_FALSE(Agent->bSnapToGround);
        EXPECT_EQ(Agent->Person.Attributes[Attribute::Present], 0);
    }

    FTestWorld World;
    AVertigyroHelicopterPawn* Helicopter = nullptr;
    AVertigyroGroundAgent* Bearer = nullptr;
    AVertigyroGroundAgent* Agent = nullptr;
    std::unordered_map<FName, AActor*> Names;
};
} // namespace

TEST_F(VertigyroGroundAgentRelinkTest, NamesResolveThroughTheHelicopterAndTheMapOrToNothing)
{
    Agent->SavedPostTargetName = FName("Agent_5");
    Agent->SavedReactionSourceName = FName("Craft_1");
    Agent->SavedSelectedActorName = FName("Agent_404");
    Agent->RelinkAfterLoad(Names, Helicopter);
    EXPECT_EQ(Agent->PostTarget.Get(), Bearer);
    EXPECT_EQ(Agent->ReactionSource.Get(), Helicopter);
    EXPECT_EQ(Agent->Person.SelectedActor.Get(), nullptr);
    EXPECT_EQ(Agent->Carrier.Get(), nullptr);
    EXPECT_TRUE(Agent->bSnapToGround) << "no carrier, nothing else changes";
    EXPECT_EQ(Agent->GetAttachParentActor(), nullptr);

    // Without an identity the helicopter goes by its object name.
    Helicopter->AircraftIdentity = FName();
    Agent->SavedReactionSourceName = Helicopter->GetFName();
    Agent->RelinkAfterLoad(Names, Helicopter);
    EXPECT_EQ(Agent->ReactionSource.Get(), Helicopter);
}

TEST_F(VertigyroGroundAgentRelinkTest, AnotherAgentCarriesThePersonOnItsRootAndShowsIt)
{
    // Hidden beforehand, so that being visible afterwards is the work of the relink.
    Agent->SetActorHiddenInGame(true);
    Agent->SavedCarrierName = Bearer->SaveName;
    Agent->RelinkAfterLoad(Names, Helicopter);
    ExpectCarried(Bearer);
    EXPECT_EQ(Agent->GetAttachParentActor(), Bearer);
    EXPECT_FALSE(Agent->IsHidden());
}

TEST_F(VertigyroGroundAgentRelinkTest, APassengerRidesHiddenInTheSeatThatWaitsForItsName)
{
    Helicopter->MissionPassengerSlots.resize(2);
    // The agent's name waits in the second place, so it has to take slot 1, not the first free
    // one. Slot 0 stays empty for "Agent_5", and the used name is cleared.
    Helicopter->PendingPassengerNames = {FName("Agent_5"), FName("Agent_9")};
    Agent->bAboardAsPassenger = true;
    Agent->SavedCarrierName = FName("Craft_1");
    Agent->RelinkAfterLoad(Names, Helicopter);
    ExpectCarried(Helicopter);
    EXPECT_EQ(Agent->GetAttachParentActor(), Helicopter);
    EXPECT_TRUE(Agent->IsHidden());
    EXPECT_EQ(Helicopter->MissionPassengerSlots[0].Person.Get(), nullptr);
    EXPECT_EQ(Helicopter->MissionPassengerSlots[1].Person.Get(), Agent);
    EXPECT_EQ(Helicopter->PendingPassengerNames[1], FName());
}

TEST_F(VertigyroGroundAgentRelinkTest, APersonOnTheRopeHangsAtItsEndInView)
{
    const FVector RopeEnd(40.0, -60.0, 900.0);
    Helicopter->bRopeDeployed = true;
    // The last point is the end of the rope. The agent's centre hangs half a capsule below it, at
    // 900 - 22 = 878 for the default capsule, so that its top touches the end.
    Helicopter->RopePoints = {FVector(40.0, -60.0, 1500.0), RopeEnd};
    Agent->SetActorHiddenInGame(true);
    Agent->bBoarding = true;
    Agent->SavedCarrierName = FName("Craft_1");
    Agent->RelinkAfterLoad(Names, Helicopter);
    ExpectCarried(Helicopter);
    EXPECT_FALSE(Agent->IsHidden());
    EXPECT_EQ(Agent->GetAttachParentActor(), nullptr);
    EXPECT_TRUE(Helicopter->MissionPassengerSlots.empty());
    EXPECT_EQ(Agent->GetActorLocation(), RopeEnd - FVector(0.0, 0.0, Agent->GetCapsuleHalfHeight()));
}

TEST_F(VertigyroGroundAgentRelinkTest, AFollowerFollowsTheUfoOrStopsFollowingWithoutOne)
{
    Agent->bFollowing = true;
    Agent->RelinkAfterLoad(Names, Helicopter);
    EXPECT_FALSE(Agent->bFollowing) << "no ambient vehicles";

    AVertigyroAmbientVehiclesActor* const Ambient = World->SpawnActor<AVertigyroAmbientVehiclesActor>();
    // Raised again before each relink, because the one before has cleared it.
    Agent->bFollowing = true;
    Agent->RelinkAfterLoad(Names, Helicopter);
    EXPECT_FALSE(Agent->bFollowing) << "no UFO";

    auto* const Ufo = static_cast<UProceduralMeshComponent*>(
        Ambient->AddComponentByClass(UProceduralMeshComponent::StaticClass(), false, FTransform(), false));
    // Placed at index 1, so a search that looks only at the first air vehicle would miss it.
    Ambient->AirVehicles[1].Type = AmbientUfoType;
    Ambient->AirVehicles[1].Mesh = Ufo;
    Agent->bFollowing = true;
    Agent->RelinkAfterLoad(Names, Helicopter);
    EXPECT_TRUE(Agent->bFollowing);
    EXPECT_EQ(Agent->FollowTarget.Get(), Ufo);
}
