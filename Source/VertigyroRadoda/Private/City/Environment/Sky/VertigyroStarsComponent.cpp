/*
 * Writes the configured magnitude offset into the vault's star material on refresh and records it
 * only when ApplyCelestialMaterialScalar returns true, so AppliedMagnitudeOffset keeps its old
 * value otherwise.
 */
#include "City/Environment/Sky/VertigyroStarsComponent.h"

#include "City/Environment/Sky/VertigyroCelestialMaterialParameter.h"
#include "Render/Sky/StarFieldComponent.h"
#include "World/DaySequence/CelestialVaultDaySequenceActor.h"

IMPLEMENT_CLASS(UVertigyroStarsComponent);

namespace
{
const FName ParameterName("MagnitudeOffset");
} // namespace

void UVertigyroStarsComponent::ApplyMagnitudeOffset()
{
    // Switching the override off stops further writes; an offset already in the material is not
    // undone here.
    if (!bOverrideMagnitudeOffset)
    {
        return;
    }
    const ACelestialVaultDaySequenceActor* const Vault = Cast<ACelestialVaultDaySequenceActor>(GetOwner());
    if (Vault && ApplyCelestialMaterialScalar(Vault->StarsComponent, ParameterName, MagnitudeOffset))
    {
        AppliedMagnitudeOffset = MagnitudeOffset;
    }
}
