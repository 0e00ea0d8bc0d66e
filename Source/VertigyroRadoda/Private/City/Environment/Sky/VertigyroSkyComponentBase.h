#pragma once

#include "World/Components/ActorComponent.h"

// What the sky components of the day sequence share: they tick from the start and refresh
// themselves when registered and after every tick of the engine base.
class UVertigyroSkyComponentBase : public UActorComponent
{
    DECLARE_CLASS(UVertigyroSkyComponentBase, UActorComponent)

    UVertigyroSkyComponentBase();

    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

protected:
    void OnRegister() override;
    // The component's own work for the current hour.
    virtual void Refresh() {}
};
