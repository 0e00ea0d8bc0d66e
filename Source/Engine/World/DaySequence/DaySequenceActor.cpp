#include "World/DaySequence/DaySequenceActor.h"

#include "Core/Math/MathUtility.h"
#include "Render/Fog/ExponentialHeightFogComponent.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Render/Sky/SkyAtmosphereComponent.h"

#include <cmath>

IMPLEMENT_CLASS(ADaySequenceActor);

namespace
{
constexpr float MinimumSpan = 0.0001f;

// Brightness of the sun near the horizon: none below it, full from a few degrees up.
float SunVisibility(float SineOfElevation)
{
    const float T = FMath::Clamp((SineOfElevation + 0.01f) / 0.11f, 0.0f, 1.0f);
    return T * T * (3.0f - 2.0f * T);
}
} // namespace

ADaySequenceActor::ADaySequenceActor()
{
    PrimaryActorTick.bCanEverTick = true;
    USceneComponent* const Root = CreateDefaultSubobject<USceneComponent>("DaySequenceRoot");
    RootComponent = Root;
    SunComponent = CreateDefaultSubobject<UDirectionalLightComponent>("SunComponent");
    SunComponent->SetupAttachment(Root);
    SunComponent->SetUsingAbsoluteRotation(true);
    SunComponent->SetIntensity(SunIlluminanceLux);
    ExponentialHeightFogComponent =
        CreateDefaultSubobject<UExponentialHeightFogComponent>("ExponentialHeightFogComponent");
    ExponentialHeightFogComponent->SetupAttachment(Root);
    SkyAtmosphereComponent = CreateDefaultSubobject<USkyAtmosphereComponent>("SkyAtmosphereComponent");
    SkyAtmosphereComponent->SetupAttachment(Root);
    TimeOfDayHours = InitialTimeOfDay;
}

float ADaySequenceActor::GetDayLength() const
{
    const float Hours = DayLength.ToHours();
    return Hours > MinimumSpan ? Hours : 24.0f;
}

void ADaySequenceActor::SetTimeOfDay(float Hours)
{
    if (!std::isfinite(Hours))
    {
        return;
    }
    const float Length = GetDayLength();
    float Wrapped = std::fmod(Hours, Length);
    if (Wrapped < 0.0f)
    {
        Wrapped += Length;
    }
    // Exactly one day stays at the end of the day rather than jumping back to its start.
    TimeOfDayHours = (Hours >= Length && Wrapped == 0.0f) ? Length : Wrapped;
    UpdateCelestialBodies();
}

void ADaySequenceActor::BeginPlay()
{
    SetTimeOfDay(InitialTimeOfDay);
    Super::BeginPlay();
}

void ADaySequenceActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    const float CycleMinutes = GetTimePerCycleMinutes();
    if (bRunDayCycle && bPlaying && CycleMinutes > MinimumSpan && DeltaSeconds > 0.0f)
    {
        const float Advance = DeltaSeconds * PlayRate * GetDayLength() / (CycleMinutes * 60.0f);
        float Hours = TimeOfDayHours + Advance;
        const float Length = GetDayLength();
        Hours = std::fmod(Hours, Length);
        TimeOfDayHours = Hours < 0.0f ? Hours + Length : Hours;
    }
    UpdateCelestialBodies();
}

void ADaySequenceActor::UpdateCelestialBodies()
{
    if (!SunComponent)
    {
        return;
    }
    // The sun goes round once a day: on the horizon in the east at a quarter of the day, highest
    // at noon, on the horizon in the west at three quarters.
    const float Angle = 2.0f * PI * (TimeOfDayHours / GetDayLength() - 0.25f);
    const float SinTilt = std::sin(FMath::DegreesToRadians(SunMaxElevationDegrees));
    const float SinElevation = std::sin(Angle) * SinTilt;
    const float Elevation = std::asin(FMath::Clamp(SinElevation, -1.0f, 1.0f));
    const float Azimuth = Angle + PI * 0.5f;
    const FVector TowardsSun(std::cos(Elevation) * std::cos(Azimuth), std::cos(Elevation) * std::sin(Azimuth),
                             std::sin(Elevation));
    SunComponent->SetWorldRotation((-TowardsSun).Rotation());
    SunComponent->SetIntensity(SunIlluminanceLux * SunVisibility(SinElevation));
}
