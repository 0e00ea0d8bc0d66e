#pragma once

#include "City/Model/Tiles/CityStreetLightSpot.h"
#include "Core/Delegates/DelegateHandle.h"
#include "Core/Math/Color.h"
#include "World/Components/SceneComponent.h"

#include <vector>

class USpotLightComponent;

// Turns the city's street lamps into downward spot lights that fade in with the night.
class UVertigyroStreetLightsComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroStreetLightsComponent, USceneComponent)

    UVertigyroStreetLightsComponent();

    // Set from the city's street-light setting at each rebuild; false shows no light.
    bool bEnabled = true;
    // At full scale, in the engine's default units for spot lights.
    float Intensity = 9000.0f;
    FColor Color = FColor(255, 226, 170, 255);
    // Attenuation radius per cm of cone height.
    float AttenuationRadiusScale = 2.5f;
    bool bDisableInLowPower = false;
    // Inner cone angle as a share of the outer one.
    float InnerConeFraction = 0.55f;
    bool bCastShadows = false;
    // The scale kept in full daylight; the night alpha blends from it to 1.
    float DaytimeIntensityScale = 0.0f;
    // A smaller scale hides the lights.
    float MinimumVisibleScale = 0.02f;
    // One per spot.
    std::vector<USpotLightComponent*> SpotLights;

    // Takes the spots over, leaving the caller's array empty, and replaces the spot lights.
    void SetStreetLights(std::vector<FCityStreetLightSpot>&& Spots);
    const std::vector<FCityStreetLightSpot>& GetStreetLights() const { return StreetLightSpots; }

    // The scale last given to the lights; -1 before any.
    float GetLastAppliedScale() const { return LastAppliedScale; }

    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

protected:
    void OnRegister() override;
    void OnUnregister() override;

private:
    void DestroySpotLights();
    void ApplyScale();
    void OnLowPowerModeChanged(bool bActive);

    std::vector<FCityStreetLightSpot> StreetLightSpots;
    FDelegateHandle LowPowerHandle;
    float LastAppliedScale = -1.0f;
};
