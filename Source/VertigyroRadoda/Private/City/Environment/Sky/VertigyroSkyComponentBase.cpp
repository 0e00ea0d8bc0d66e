/*
 * Turns registration and ticking into calls of the virtual Refresh, so a subclass supplies only
 * that hook; one that overrides OnRegister must call Super or lose its first refresh.
 */
#include "City/Environment/Sky/VertigyroSkyComponentBase.h"

IMPLEMENT_CLASS(UVertigyroSkyComponentBase);

UVertigyroSkyComponentBase::UVertigyroSkyComponentBase()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.bStartWithTickEnabled = true;
}

void UVertigyroSkyComponentBase::OnRegister()
{
    Super::OnRegister();
    Refresh();
}

void UVertigyroSkyComponentBase::TickComponent(float DeltaTime, ELevelTick TickType,
                                               FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    Refresh();
}
