/*
 * Passes each transform update of an agent's root capsule on to the agent's traffic system, after
 * the base class has applied it.
 */
#include "Ground/Agent/VertigyroAgentCapsuleComponent.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Faces/VertigyroAgentGround.h"

IMPLEMENT_CLASS(UVertigyroAgentCapsuleComponent);

void UVertigyroAgentCapsuleComponent::OnUpdateTransform(ETeleportType Teleport)
{
    Super::OnUpdateTransform(Teleport);
    const AVertigyroGroundAgent* const Agent = Cast<AVertigyroGroundAgent>(GetOwner());
    // A capsule that is not the root would report a place that is not the agent's.
    if (!Agent || Agent->GetRootComponent() != this)
    {
        return;
    }
    if (const IVertigyroAgentGround* const Ground = Agent->GetOwningTrafficSystem())
    {
        Ground->NotePersonMoved(*Agent, GetComponentLocation());
    }
}
