/*
 * Pushes the overriding brightness into the moon mesh of the vault actor that owns this component.
 */
#include "City/Environment/Sky/VertigyroMoonDiscComponent.h"

#include "City/Environment/Sky/VertigyroCelestialMaterialParameter.h"
#include "Render/Sky/MoonDiscComponent.h"
#include "World/DaySequence/CelestialVaultDaySequenceActor.h"

IMPLEMENT_CLASS(UVertigyroMoonDiscComponent);

namespace
{
const FName ParameterName("Brightness");
} // namespace

void UVertigyroMoonDiscComponent::ApplyBrightness()
{
    if (!bOverrideBrightness)
    {
        return;
    }
    const ACelestialVaultDaySequenceActor* const Vault = Cast<ACelestialVaultDaySequenceActor>(GetOwner());
    // AppliedBrightness follows only a successful call, so it keeps its old value when the owner
    // is no vault or the material lacks the parameter.
    if (Vault && ApplyCelestialMaterialScalar(Vault->MoonComponent, ParameterName, Brightness))
    {
        AppliedBrightness = Brightness;
    }
}
