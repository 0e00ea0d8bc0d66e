// The searchlight under the nose: its settings, its aim and the spot it marches to.
#include "City/Actor/UrbanexCityActor.h"
#include "Core/Math/MathUtility.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float MinBeamLengthCm = 100.0f;
constexpr float MinBeamWidthCm = 20.0f;
constexpr float MinOuterConeDeg = 2.0f;
constexpr float MaxOuterConeDeg = 80.0f;
constexpr float InnerConeShare = 0.45f;
constexpr float MinInnerConeDeg = 1.0f;

// 1.0 in 16.16 fixed point, the format of the aim angles and SpotDistance.
constexpr int64 SpotFixedOne = 65536;
// The aim's zero points this far down.
constexpr double AimZeroPitchDeg = -36.0;
// 16.16 tenths of a degree per degree.
constexpr double AimFixedPerDegree = 655360.0;
// At full input one update turns the aim by 40 tenths, that is 4 degrees.
constexpr double AimStepTenths = 40.0;
// 500 tenths, so the aim turns up to 50 degrees either way from its zero. With that zero at -36,
// the pitch runs from -86 to +14 degrees.
constexpr int64 AimLimit = 500 * SpotFixedOne;
constexpr double AimInputDeadZone = 1e-8;
constexpr double MarchUnits = 512.0;
constexpr double MarchStepUnits = 32.0;
// 16 steps of 32 units make up the 512 of MarchUnits; the three values have to change together.
constexpr int64 MaxMarchSteps = 16;
constexpr int64 MaxSpotDistance = 511 * SpotFixedOne;
constexpr float MinUnitToCm = 0.01f;
// Must stay in ascending order, since the search in UpdateSpotlight takes the first limit that
// fits.
constexpr float BandLimitsUnits[] = {128.0f, 256.0f, 384.0f};

// Takes 64 bits so that the sum of the old aim and a step is clamped before it is narrowed. The
// limit, 32768000, fits easily in an int32.
int32 ClampAim(int64 Aim)
{
    return static_cast<int32>(std::clamp(Aim, -AimLimit, AimLimit));
}
} // namespace

void AVertigyroHelicopterPawn::ApplySearchLightSettings()
{
    if (!SearchLightComponent)
    {
        return;
    }
    // The beam's far end is as wide as BeamWidth.
    const float Length = std::max(SearchLightBeamLengthCm, MinBeamLengthCm);
    const float Width = std::max(SearchLightBeamWidthCm, MinBeamWidthCm);
    // Half the width over the length gives the half angle: 2000 cm at 10000 cm is atan(0.1), about
    // 5.7 degrees, and the inner cone below then gets about 2.6.
    const float Outer =
        std::clamp(FMath::RadiansToDegrees(FMath::Atan2(Width * 0.5f, Length)), MinOuterConeDeg, MaxOuterConeDeg);
    SearchLightComponent->SetOuterConeAngle(Outer);
    // At the smallest outer cone of 2 degrees the share would be 0.9, so the floor lifts it to 1,
    // still inside the outer cone.
    SearchLightComponent->SetInnerConeAngle(std::max(InnerConeShare * Outer, MinInnerConeDeg));
    // The intensity is a unitless one (1/625 candela), the scale it was tuned in: the light cancels
    // the camera's exposure, so read as candelas it would burn the lit spot out to white.
    SearchLightComponent->SetIntensityUnits(ELightUnits::Unitless);
    SearchLightComponent->SetIntensity(SearchLightIntensity);
    SearchLightComponent->SetInverseExposureBlend(SearchLightExposureCompensation);
    // The light has to reach at least as far as the beam whose width was used for the cone.
    SearchLightComponent->SetAttenuationRadius(std::max(SearchLightRangeCm, Length));
    SearchLightComponent->SetLightColor(SearchLightBeamColor);
    SearchLightComponent->SetIndirectLightingIntensity(SearchLightIndirectLightingIntensity);
}

void AVertigyroHelicopterPawn::ToggleSearchLight()
{
    if (SearchLightComponent)
    {
        SearchLightComponent->ToggleVisibility(true);
    }
    // Applied on switching off as well as on, so changed settings are in place whichever way the
    // toggle went.
    ApplySearchLightSettings();
}

void AVertigyroHelicopterPawn::ResetSpotlightAim()
{
    SpotAimPitch = 0;
    SpotAimYaw = 0;
}

// Builds the aim in the model's own frame, then turns it by the pivot's rotation, so the beam
// follows the helicopter as it banks. Without a pivot the root component stands in, and without
// either the aim counts as a world direction.
FVector AVertigyroHelicopterPawn::GetSpotlightDirection() const
{
    // A SpotAimPitch of 6553600 is 10 degrees, which gives a pitch of -26.
    const FRotator Aim(static_cast<double>(SpotAimPitch) / AimFixedPerDegree + AimZeroPitchDeg,
                       static_cast<double>(SpotAimYaw) / AimFixedPerDegree, 0.0);
    const USceneComponent* const Base = ModelPivot ? ModelPivot : GetRootComponent();
    const FVector Local = Aim.Vector();
    const FVector World = Base ? Base->GetComponentTransform().GetRotation().RotateVector(Local) : Local;
    const FVector Direction = World.GetSafeNormal();
    return Direction.IsNearlyZero() ? FVector(0.0, 0.0, -1.0) : Direction;
}

// Moves the aim by the held keys, traces along it, and hands the spot found to the traffic system
// and the lamp. The aim comes before the frozen check, so the keys still turn it while the target,
// the traffic state and the lamp's rotation stay put.
void AVertigyroHelicopterPawn::UpdateSpotlight()
{
    const double Vertical = std::clamp(static_cast<double>(SpotlightKeyAimVertical), -1.0, 1.0);
    const double Horizontal = std::clamp(static_cast<double>(SpotlightKeyAimHorizontal), -1.0, 1.0);
    if (std::abs(Vertical) > AimInputDeadZone || std::abs(Horizontal) > AimInputDeadZone)
    {
        // The step is per call and not scaled by time: an input of 0.5 adds 20 tenths, or 2
        // degrees, each update.
        SpotAimPitch = ClampAim(SpotAimPitch + std::llround(Vertical * AimStepTenths * SpotFixedOne));
        SpotAimYaw = ClampAim(SpotAimYaw + std::llround(Horizontal * AimStepTenths * SpotFixedOne));
    }
    if (bSpotlightTargetFrozen)
    {
        return;
    }
    const USceneComponent* const Base = ModelPivot ? ModelPivot : GetRootComponent();
    const FVector Start = Base ? Base->GetComponentLocation() : GetActorLocation();
    const FVector Direction = GetSpotlightDirection();
    // The floor keeps the trace from having no length and the step division below from dividing by
    // zero.
    const double UnitCm = std::max(OriginalUnitToCm, MinUnitToCm);
    FVertigyroSpotlightTarget Target = SpotlightTarget;
    FHitResult Hit;
    const UWorld* const World = GetWorld();
    const bool bHit = World && World->LineTraceSingleByChannel(Hit, Start, Start + Direction * (MarchUnits * UnitCm),
                                                               ECC_Visibility, SpotlightMarchParams);
    // A miss counts as the full march, which the cap below brings down to 511 units.
    int64 Raw = static_cast<int64>(MarchUnits) * SpotFixedOne;
    if (bHit)
    {
        // The distance is rounded up to whole steps: a hit 100 units away is 3.125 steps, so 4,
        // and counts as 128 units. A hit right at the start still counts as one step.
        const int64 Steps = std::clamp(static_cast<int64>(std::ceil(Hit.Distance / (MarchStepUnits * UnitCm))),
                                       int64{1}, MaxMarchSteps);
        Raw = Steps * static_cast<int64>(MarchStepUnits) * SpotFixedOne;
        Target.Location = Hit.ImpactPoint;
        Target.Normal = Hit.ImpactNormal;
        Target.HitActor = Hit.GetActor();
        Target.bValid = true;
    }
    Raw = std::min(Raw, MaxSpotDistance);
    // On the ground the distance jumps straight to the new value. In the air it closes an eighth
    // of the gap per update: from 100 towards 180 it becomes (180 + 700) / 8 = 110.
    SpotDistance = FlightState.Mode == EVertigyroFlightMode::Landed
                       ? static_cast<int32>(Raw)
                       : static_cast<int32>((Raw + 7 * static_cast<int64>(SpotDistance)) >> 3);
    Target.DistanceUnits = static_cast<float>(SpotDistance) / static_cast<float>(SpotFixedOne);
    // Starts one past the last band, 3, which stays if no limit fits: 100 units is band 0, 200 is
    // band 1, 400 is band 3.
    Target.Band = static_cast<int32>(std::size(BandLimitsUnits));
    for (int32 Band = 0; Band < static_cast<int32>(std::size(BandLimitsUnits)); ++Band)
    {
        if (Target.DistanceUnits <= BandLimitsUnits[Band])
        {
            Target.Band = Band;
            break;
        }
    }
    // Without a hit the spot is placed at the smoothed distance. With a hit the location is the
    // real impact point, while the distance and band above still lag behind it in the air.
    if (!bHit)
    {
        Target.Location = Start + Direction * (static_cast<double>(Target.DistanceUnits) * UnitCm);
        Target.Normal = FVector(0.0, 0.0, 1.0);
        Target.HitActor = nullptr;
        Target.bValid = false;
    }
    // Target began as a copy of the previous one, so its old tile has to be cleared in case the
    // sample fails.
    Target.TileX = -1;
    Target.TileY = -1;
    if (const AUrbanexCityActor* const City = FindCityActor())
    {
        float Height = 0.0f;
        uint8 TileClass = 0;
        FIntPoint Tile(-1, -1);
        if (City->SampleGroundAtLocation(Target.Location, Height, TileClass, &Tile))
        {
            Target.TileX = Tile.X;
            Target.TileY = Tile.Y;
            // A miss that still lies over the city becomes valid and is set down on the ground; a
            // real hit keeps its own height, such as that of a roof.
            if (!bHit)
            {
                Target.bValid = true;
                Target.Location.Z = Height;
            }
        }
    }
    Target.TargetCode = 3;
    SpotlightTarget = Target;
    if (AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystemActor())
    {
        // Off the city the traffic system keeps the last good tile, while its spotlight state is
        // refreshed either way.
        if (Target.TileX >= 0 && Target.TileY >= 0)
        {
            Traffic->SpotlightTile = FIntPoint(Target.TileX, Target.TileY);
        }
        Traffic->SetSpotlightState(Target.Location, Target.Band,
                                   Target.bValid && SearchLightComponent && SearchLightComponent->IsVisible());
    }
    if (SearchLightComponent)
    {
        const FVector LightLocation = SearchLightComponent->GetComponentLocation();
        // Aimed from the lamp's own position, not from the pivot the trace started at, so the
        // middle of the cone meets the spot.
        SearchLightComponent->SetWorldRotation((Target.Location - LightLocation).ToOrientationRotator());
    }
}
