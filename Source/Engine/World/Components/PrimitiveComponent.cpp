/*
 * Decides whether a component should be drawn; one with no owner skips the owner test.
 */
#include "World/Components/PrimitiveComponent.h"

#include "World/Actor.h"

IMPLEMENT_CLASS(UPrimitiveComponent);

bool UPrimitiveComponent::ShouldRender() const
{
    const AActor* Owner = GetOwner();
    return IsRegistered() && IsVisible() && (!Owner || !Owner->IsHidden());
}
