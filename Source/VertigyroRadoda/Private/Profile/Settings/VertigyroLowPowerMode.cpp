#include "Profile/Settings/VertigyroLowPowerMode.h"

#include "Core/Console/IConsoleManager.h"
#include "Profile/Settings/VertigyroConsoleVariableWrites.h"

#include <array>

namespace
{
struct FLowPowerRow
{
    const char* Name;
    const char* Value;
};

// Applied in this order.
constexpr std::array<FLowPowerRow, 9> LowPowerRows{{
    // No dynamic global illumination: the city's self-illumination floor and the sky light keep
    // shadowed faces readable.
    {"r.DynamicGlobalIlluminationMethod", "0"},
    // No reflection pass; reflection captures and the sky light still apply.
    {"r.ReflectionMethod", "0"},
    // Matches the first row and what the lighting option would set.
    {"r.Lumen.HardwareRayTracing", "0"},
    {"r.RayTracing.ForceAllRayTracingEffects", "0"},
    // The standard light loop is affordable because the mode also stops beacons and headlights
    // spawning lights.
    {"r.MegaLights.Allowed", "0"},
    // With the low shadow quality the city has no dynamic shadows, the largest saving.
    {"r.Shadow.Virtual.Enable", "0"},
    // Ray-marched per pixel and outside scalability; the sky atmosphere remains.
    {"r.VolumetricCloud", "0"},
    // Forced here so the graphics page's own fog row can show as overridden.
    {"r.VolumetricFog", "0"},
    // One blur pass instead of five; the night skyline and fires still glow.
    {"r.BloomQuality", "1"},
}};

bool GLowPowerModeActive = false;

std::map<std::string, std::string, FCaseFoldLess>& RestoreValues()
{
    static std::map<std::string, std::string, FCaseFoldLess> Values;
    return Values;
}

void ForceLowPowerValues()
{
    for (const FLowPowerRow& Row : LowPowerRows)
    {
        IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Row.Name);
        if (!Variable)
        {
            continue;
        }
        RestoreValues().try_emplace(Row.Name, Variable->GetString());
        Variable->Set(Row.Value, VertigyroSettingsSetBy);
    }
}

void RestoreRememberedValues()
{
    for (const auto& [Name, Value] : RestoreValues())
    {
        IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name);
        if (!Variable)
        {
            continue;
        }
        Variable->Unset(VertigyroSettingsSetBy);
        if (Variable->GetString() != Value)
        {
            Variable->Set(Value, VertigyroSettingsSetBy);
        }
    }
    RestoreValues().clear();
}
} // namespace

FOnLowPowerModeChanged& GetLowPowerModeChangedDelegate()
{
    // A function-local object so handlers bound during static initialisation find it.
    static FOnLowPowerModeChanged OnLowPowerModeChanged;
    return OnLowPowerModeChanged;
}

const std::map<std::string, std::string, FCaseFoldLess>& GetLowPowerRestoreValues()
{
    return RestoreValues();
}

void SetLowPowerMode(bool bEnable)
{
    if (bEnable)
    {
        ForceLowPowerValues();
    }
    else
    {
        RestoreRememberedValues();
    }
    if (bEnable == GLowPowerModeActive)
    {
        return;
    }
    GLowPowerModeActive = bEnable;
    GetLowPowerModeChangedDelegate().Broadcast(bEnable);
}

bool IsLowPowerModeActive()
{
    return GLowPowerModeActive;
}
