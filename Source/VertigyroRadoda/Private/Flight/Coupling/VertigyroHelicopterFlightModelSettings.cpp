// The [Vertigyro.FlightModel] section of the user settings file.
#include "Core/Config/ConfigCacheIni.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* FlightModelSection = "Vertigyro.FlightModel";

// A key that is missing or not a finite number leaves the value alone.
bool ReadFiniteSetting(const char* Key, float& OutValue)
{
    float Value = 0.0f;
    if (!GConfig->GetFloat(FlightModelSection, Key, Value, GGameUserSettingsIni) || !std::isfinite(Value))
    {
        return false;
    }
    OutValue = Value;
    return true;
}

// A rate of frames per second as a period; past 131072 fps fix(1 / v) would be 0, and a period of
// 0 never lets the turbulence loop finish, so the shortest period is one raw step.
void ReadPeriodSetting(const char* Key, int32& InOutPeriod)
{
    float FramesPerSecond = 0.0f;
    if (ReadFiniteSetting(Key, FramesPerSecond))
    {
        InOutPeriod = std::max(ToFixed(1.0f / std::max(FramesPerSecond, 1.0f)), 1);
    }
}
} // namespace

void AVertigyroHelicopterPawn::LoadFlightModelSettings()
{
    if (!GConfig || GGameUserSettingsIni.empty())
    {
        return;
    }
    GConfig->GetBool(FlightModelSection, "EasyModel", FlightState.EasyModel, GGameUserSettingsIni);
    ReadPeriodSetting("TurbulenceFps", FlightState.TurbPeriod);
    ReadPeriodSetting("ReferenceFps", FlightState.ReferencePeriod);
    ReadPeriodSetting("SpeedChaseFps", FlightState.ChasePeriod);
    float Multiplier = 0.0f;
    if (ReadFiniteSetting("RotorVisualMultiplier", Multiplier))
    {
        FlightState.RotorVisualMultiplier = ToFixed(std::clamp(Multiplier, 0.1f, 40.0f));
    }
}
