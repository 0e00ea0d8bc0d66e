#include "Ground/VertigyroOnFootPawn.h"

#include "World/ShapeComponent.h"

IMPLEMENT_CLASS(AVertigyroOnFootPawn);

AVertigyroOnFootPawn::AVertigyroOnFootPawn()
{
    UCapsuleComponent* const Capsule = GetCapsuleComponent();
    Capsule->InitCapsuleSize(9.5f, 23.0f);
    Capsule->SetCollisionObjectType(ECC_Pawn);
    Capsule->SetCollisionResponseToAllChannels(ECR_Block);
    // The camera boom and the game's own trace pass through the pilot.
    Capsule->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
    Capsule->SetCollisionResponseToChannel(ECC_GameTraceChannel1, ECR_Ignore);
    Capsule->SetCanEverAffectNavigation(false);
}
