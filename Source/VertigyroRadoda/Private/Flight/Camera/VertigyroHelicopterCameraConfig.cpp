// The per-mode views and the cockpit view of the user settings file.
#include "Core/Config/ConfigCacheIni.h"
#include "Flight/VertigyroHelicopterPawn.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double MaxOffsetCm = 10000.0;
constexpr const char* ViewsSection = "Vertigyro.CameraViews";
constexpr const char* CockpitSection = "Vertigyro.CockpitView";
// The order has to match EVertigyroCameraMode, because one index picks both the name and the entry
// in CameraViews. A name starts the key, as in "Orbit.MaxZoomDistanceCm".
constexpr const char* ViewNames[VertigyroCameraModeCount] = {"Chase", "Orbit", "Rescue", "Cockpit"};

// Both loaders check this first, since ReadDouble uses GConfig without a test of its own.
bool HasUserSettingsFile()
{
    return GConfig && !GGameUserSettingsIni.empty();
}

// A missing key, or one that is no number, leaves the value as it is.
template <typename FRule> void ReadDouble(const char* Section, const std::string& Key, FRule&& Apply)
{
    double Value = 0.0;
    if (GConfig->GetDouble(Section, Key, Value, GGameUserSettingsIni))
    {
        Apply(Value);
    }
}

// Limits an offset to 100 m either way. The finite test comes first because std::clamp would let a
// NaN through.
double ClampOffset(double Value)
{
    return std::isfinite(Value) ? std::clamp(Value, -MaxOffsetCm, MaxOffsetCm) : 0.0;
}

// The axes are read separately, so a file with just the Y key changes Y and keeps X and Z.
void ReadOffset(const char* Section, const std::string& Prefix, FVector& InOutOffset)
{
    ReadDouble(Section, Prefix + "X", [&](double V) { InOutOffset.X = ClampOffset(V); });
    ReadDouble(Section, Prefix + "Y", [&](double V) { InOutOffset.Y = ClampOffset(V); });
    ReadDouble(Section, Prefix + "Z", [&](double V) { InOutOffset.Z = ClampOffset(V); });
}
} // namespace

void AVertigyroHelicopterPawn::LoadCameraViewsFromConfig()
{
    // Without a settings file the views keep the values they already have.
    if (!HasUserSettingsFile())
    {
        return;
    }
    for (int32 Mode = 0; Mode < VertigyroCameraModeCount; ++Mode)
    {
        FVertigyroCameraView& View = CameraViews[Mode];
        const std::string Name = ViewNames[Mode];
        ReadOffset(ViewsSection, Name + ".Translation", View.Translation);
        // NormalizeAngleDeg also turns a non-finite value into 0.
        ReadDouble(ViewsSection, Name + ".RotationPitch",
                   [&](double V) { View.Rotation.Pitch = NormalizeAngleDeg(V); });
        ReadDouble(ViewsSection, Name + ".RotationYaw", [&](double V) { View.Rotation.Yaw = NormalizeAngleDeg(V); });
        ReadDouble(ViewsSection, Name + ".RotationRoll", [&](double V) { View.Rotation.Roll = NormalizeAngleDeg(V); });
        ReadDouble(ViewsSection, Name + ".ZoomVerticalFramingStrength",
                   [&](double V) {
                       // A non-finite value gives 1, the same as the struct's default.
                       View.ZoomVerticalFramingStrength =
                           std::isfinite(V) ? static_cast<float>(std::clamp(V, 0.0, 2.0)) : 1.0f;
                   });
        ReadDouble(ViewsSection, Name + ".MaxZoomDistanceCm",
                   [&](double V) {
                       // Zero, negative and non-finite values become 0, which selects the mode's
                       // own far distance. A small positive one is raised: 5 becomes 100.
                       // UpdateCamera still keeps the result beyond the near distance.
                       View.MaxZoomDistanceCm =
                           std::isfinite(V) && V > 0.0 ? static_cast<float>(std::clamp(V, 100.0, 10000.0)) : 0.0f;
                   });
    }
}

void AVertigyroHelicopterPawn::LoadCockpitViewFromConfig()
{
    if (!HasUserSettingsFile())
    {
        return;
    }
    // The prefix has no dot before the axis, so the keys are CannonViewModelX, CannonViewModelY
    // and CannonViewModelZ.
    ReadOffset(CockpitSection, "CannonViewModel", CockpitCannonViewModelOffsetCm);
    // A value that is not finite keeps the default: a NaN would pass the clamps into the view.
    ReadDouble(CockpitSection, "AttitudeFollowStrength",
               [&](double V)
               {
                   if (std::isfinite(V))
                   {
                       CockpitAttitudeFollowStrength = static_cast<float>(std::clamp(V, 0.0, 1.0));
                   }
               });
    ReadDouble(CockpitSection, "AttitudeLerpSpeed",
               [&](double V)
               {
                   if (std::isfinite(V))
                   {
                       // Keeps the speed between 0.1 and 30, so zero or a negative value still
                       // gives a positive speed.
                       CockpitAttitudeLerpSpeed = V <= 0.1 ? 0.1f : static_cast<float>(std::min(V, 30.0));
                   }
               });
}
