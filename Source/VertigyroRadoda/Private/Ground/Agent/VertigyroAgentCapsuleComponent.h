#pragma once

#include "World/Components/ShapeComponent.h"

// An agent's root capsule, which tells the agent's owner of every move so the owner's compact copy
// of where its people stand keeps up without reading each person.
class UVertigyroAgentCapsuleComponent : public UCapsuleComponent
{
    DECLARE_CLASS(UVertigyroAgentCapsuleComponent, UCapsuleComponent)

protected:
    void OnUpdateTransform(ETeleportType Teleport) override;
};
