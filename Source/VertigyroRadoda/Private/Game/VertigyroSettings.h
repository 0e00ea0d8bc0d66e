#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "World/GameInstanceSubsystem.h"

class UObject;

enum class EVertigyroTimeOfDayMode : uint8
{
    Dynamic = 0,
    Static = 1,
};

// The live user settings of the running game, kept by the game instance across map travel.
class UVertigyroSettings : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVertigyroSettings, UGameInstanceSubsystem)

    // Factor on every emissive effect, as chosen on the graphics settings screen.
    float EmissiveBrightness = 1.0f;

    // Time of day lives only as long as the running game (and in saved games).
    EVertigyroTimeOfDayMode TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
    // The fixed hour of the static mode.
    float StaticTimeOfDayHours = 12.0f;
    // Real minutes of the day part and of the night part of the dynamic cycle.
    float DayRealMinutes = 7.0f;
    float NightRealMinutes = 3.0f;
    float HelicopterFov = 78.0f;
    float CockpitFov = 90.0f;
    float MouseSensitivityX = 1.0f;
    float MouseSensitivityY = 1.0f;
    float ControllerSensitivityX = 1.0f;
    float ControllerSensitivityY = 1.0f;

    // Broadcast with the new scale; the cockpit rebuilds its scaled widgets.
    DECLARE_MULTICAST_DELEGATE_OneParam(FOnHudScaleChanged, float);
    FOnHudScaleChanged OnHudScaleChanged;
};

// The settings of the game instance reached through the object's world; null without a world or
// without a settings object.
UVertigyroSettings* GetVertigyroSettingsForObject(const UObject* WorldContextObject);
