// Carried agents and the setters the spawning code calls.
#include "Ground/Agent/VertigyroGroundAgent.h"

void AVertigyroGroundAgent::AttachToCarrier(AActor* NewCarrier)
{
    Carrier = NewCarrier;
    bCarried = NewCarrier != nullptr;
}

void AVertigyroGroundAgent::DetachFromCarrier()
{
    if (GetAttachParentActor())
    {
        DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
    }
    Carrier.Reset();
    bCarried = false;
}

void AVertigyroGroundAgent::UpdateWhileAboard() {}

void AVertigyroGroundAgent::KillPerson() {}

void AVertigyroGroundAgent::SetInitialBehaviorClass(int32 NewInitialBehaviorClass)
{
    InitialBehaviorClass = NewInitialBehaviorClass;
}

void AVertigyroGroundAgent::SetForcedBehaviorProgram(int32 ProgramId)
{
    ForcedBehaviorProgram = ProgramId;
}

void AVertigyroGroundAgent::SetFigureVariant(int32 NewHeadVariant)
{
    ForcedHeadVariant = NewHeadVariant;
}
