/*
 * Shows blinking lights as camera-facing cards, gathered into one mesh section, and sets reused
 * point lights on the nearest of them. TickLights reads the view and passes it to UpdateCards,
 * which compares it with the state of the last rebuild and calls RebuildCards only when the phase,
 * the view or the component's transform has moved. RebuildCards picks the lights of the current
 * phase, hands those that may cast light to UpdatePointLights and then shows the section.
 * SetLights and ClearLights reset the remembered state, so the next update with lights cannot be
 * skipped as unchanged.
 */
#include "City/Lights/VertigyroFlashingLightsComponent.h"

#include "City/Effects/EffectFacingQuad.h"
#include "City/Effects/EffectMeshComponent.h"
#include "City/Environment/VertigyroEffectExposureSubsystem.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Config/ConfigValueParsing.h"
#include "Object/ObjectGlobals.h"
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Lights/PointLightComponent.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/EngineTypes.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UVertigyroFlashingLightsComponent);

namespace
{
constexpr const char* SettingsSection = "Vertigyro.FlashingLights";
constexpr const char* IntensityScaleKey = "IntensityScale";
// The smallest card, in cm before CardSizeScale.
constexpr float MinimumCardSizeCm = 4.949052f;
// Drift allowed since the last rebuild, the distance measured on each axis separately. A larger
// value saves rebuilds but leaves the cards turned and sized for an older view.
constexpr double RebuildDistanceCm = 25.0;
constexpr double RebuildAngleDegrees = 0.5;
constexpr double RebuildTransformDelta = 1.0;

bool DiffersBeyond(const FVector& A, const FVector& B, double Tolerance)
{
    return std::fabs(A.X - B.X) > Tolerance || std::fabs(A.Y - B.Y) > Tolerance || std::fabs(A.Z - B.Z) > Tolerance;
}

bool QuatDiffersBeyond(const FQuat& A, const FQuat& B, double Tolerance)
{
    // A quaternion and its negation stand for the same rotation, so both differences are taken and
    // the smaller one counts. Otherwise a mere change of sign would pass for a turn.
    const double Same =
        std::max({std::fabs(A.X - B.X), std::fabs(A.Y - B.Y), std::fabs(A.Z - B.Z), std::fabs(A.W - B.W)});
    const double Negated =
        std::max({std::fabs(A.X + B.X), std::fabs(A.Y + B.Y), std::fabs(A.Z + B.Z), std::fabs(A.W + B.W)});
    return std::min(Same, Negated) > Tolerance;
}
} // namespace

UVertigyroFlashingLightsComponent::UVertigyroFlashingLightsComponent()
{
    PrimaryComponentTick.bCanEverTick = false;
    CardMaterial = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::ParticleFXMaterial);
}

void UVertigyroFlashingLightsComponent::OnRegister()
{
    Super::OnRegister();
    std::string Text;
    // Without a config, a user settings file or a stored key, the scale keeps the value it already
    // has.
    if (GConfig && !GGameUserSettingsIni.empty() &&
        GConfig->GetString(SettingsSection, IntensityScaleKey, Text, GGameUserSettingsIni))
    {
        // Anything but a positive finite number counts as 0: a hand-edited file can neither make
        // the lights blinding nor leave the scale undefined.
        float Stored = 0.0f;
        const bool bNumber = ParseConfigFloat(Text, Stored);
        PointLightIntensityScale = bNumber && std::isfinite(Stored) && Stored > 0.0f ? Stored : 0.0f;
    }
}

void UVertigyroFlashingLightsComponent::SetLights(std::vector<FVertigyroFlashingLight>&& InLights)
{
    Lights = std::move(InLights);
    // A moved-from vector is valid but its contents are unspecified; clearing it is what
    // guarantees the caller an empty array.
    InLights.clear();
    // Makes the next UpdateCards rebuild even when neither the phase nor the view has changed.
    bHasCardState = false;
    LastPhase = -1;
}

void UVertigyroFlashingLightsComponent::ClearLights()
{
    Lights.clear();
    LastPhase = -1;
    bHasCardState = false;
    // UpdateCards returns early on an empty list, so nothing later would take the cards and point
    // lights off the screen; it has to happen here.
    if (MeshComponent)
    {
        MeshComponent->ClearAllMeshSections();
    }
    HidePointLightsFrom(0);
}

int32 UVertigyroFlashingLightsComponent::GetBlinkPhase(double WorldTimeSeconds)
{
    // A negative or non-finite time counts as 0, which keeps the result within 0..7.
    const double Time = std::isfinite(WorldTimeSeconds) ? std::max(WorldTimeSeconds, 0.0) : 0.0;
    // Twenty steps a second make a cycle of 0.4 s: at 1.37 s, floor(27.4) is 27 and 27 mod 8 is 3.
    // The remainder is taken as a double, before the cast, so that a very long running time cannot
    // overflow int32.
    return static_cast<int32>(std::fmod(std::floor(20.0 * Time), 8.0));
}

// The groups run from 0 to 5 while the phases run to 7, so no light shows in phases 6 and 7 and
// the cycle ends with 0.1 s of darkness.
int32 UVertigyroFlashingLightsComponent::GetBlinkGroup(uint8 PaletteIndex)
{
    switch (PaletteIndex)
    {
    case 246:
        return 0;
    case 249:
        return 1;
    case 250:
        return 2;
    case 251:
        return 3;
    case 252:
        return 4;
    default:
        return 5;
    }
}

void UVertigyroFlashingLightsComponent::TickLights(double WorldTimeSeconds)
{
    UWorld* const World = GetWorld();
    APlayerController* const Controller = World ? World->GetFirstPlayerController() : nullptr;
    APlayerCameraManager* const Camera = Controller ? Controller->PlayerCameraManager : nullptr;
    if (!Camera)
    {
        return;
    }
    int32 SizeX = 0;
    int32 SizeY = 0;
    Controller->GetViewportSize(SizeX, SizeY);
    // Without a window (the null renderer) the last width stands rather than 1 pixel, which would
    // blow every card up to the size of the view.
    if (SizeX > 0)
    {
        ViewportWidth = static_cast<float>(SizeX);
    }
    // The field of view and the viewport width only feed the card size. HasViewChanged does not
    // compare them, so a new value shows at the next rebuild.
    CameraFovDegrees = Camera->GetFOVAngle();
    UpdateCards(WorldTimeSeconds, Camera->GetCameraLocation(), Camera->GetCameraRotation());
}

// Compares with the view of the last rebuild, not of the last frame, so a slow camera still
// triggers one once its small steps add up.
bool UVertigyroFlashingLightsComponent::HasViewChanged(const FVector& CameraLocation,
                                                       const FRotator& CameraRotation) const
{
    if (DiffersBeyond(CameraLocation, LastCameraLocation, RebuildDistanceCm))
    {
        return true;
    }
    // The difference is wrapped first: a yaw going from 179.9 to -179.9 counts as 0.2 degrees, not
    // 359.8.
    if (std::fabs(FRotator::NormalizeAxis(CameraRotation.Pitch - LastCameraRotation.Pitch)) > RebuildAngleDegrees ||
        std::fabs(FRotator::NormalizeAxis(CameraRotation.Yaw - LastCameraRotation.Yaw)) > RebuildAngleDegrees ||
        std::fabs(FRotator::NormalizeAxis(CameraRotation.Roll - LastCameraRotation.Roll)) > RebuildAngleDegrees)
    {
        return true;
    }
    const FTransform& Current = GetComponentTransform();
    return DiffersBeyond(Current.GetTranslation(), LastComponentTransform.GetTranslation(), RebuildTransformDelta) ||
           QuatDiffersBeyond(Current.GetRotation(), LastComponentTransform.GetRotation(), RebuildTransformDelta) ||
           DiffersBeyond(Current.GetScale3D(), LastComponentTransform.GetScale3D(), RebuildTransformDelta);
}

void UVertigyroFlashingLightsComponent::UpdateCards(double WorldTimeSeconds, const FVector& CameraLocation,
                                                    const FRotator& CameraRotation)
{
    const int32 Phase = GetBlinkPhase(WorldTimeSeconds);
    if (Lights.empty())
    {
        return;
    }
    if (bHasCardState && Phase == LastPhase && !HasViewChanged(CameraLocation, CameraRotation))
    {
        return;
    }
    // The state recorded here must be exactly what RebuildCards draws with, or the next comparison
    // would start from a view that was never shown.
    LastPhase = Phase;
    LastCameraLocation = CameraLocation;
    LastCameraRotation = CameraRotation;
    LastComponentTransform = GetComponentTransform();
    bHasCardState = true;
    RebuildCards(Phase, CameraLocation, CameraRotation);
}

void UVertigyroFlashingLightsComponent::RebuildCards(int32 Phase, const FVector& CameraLocation,
                                                     const FRotator& CameraRotation)
{
    // Also counts rebuilds that end up drawing nothing, as in a phase without lights.
    ++RebuildCount;
    if (!MeshComponent)
    {
        MeshComponent = CreateEffectMeshComponent(*this, "FlashingLightCards");
        if (!MeshComponent)
        {
            return;
        }
    }
    const FTransform& ComponentToWorld = GetComponentTransform();
    const FTransform WorldToComponent = ComponentToWorld.Inverse();
    const FQuat View = CameraRotation.Quaternion();
    const FVector Forward = View.GetForwardVector();
    const FVector Right = View.GetRightVector();
    const FVector Up = View.GetUpVector();
    // The floor on the scale keeps the smallest card above zero size, whatever CardSizeScale
    // holds.
    const float MinimumSize = MinimumCardSizeCm * std::max(CardSizeScale, 0.0001f);
    // At 180 degrees the half angle's tangent would blow up and at 0 it would vanish; the clamp
    // keeps it finite and positive.
    const double HalfFovRadians = std::clamp(CameraFovDegrees, 1.0f, 179.0f) * 0.5 * (3.14159265358979323846 / 180.0);
    // The width of one pixel per cm of depth. At 60 degrees and 560 pixels it is 2 * 0.57735 /
    // 560, about 0.00206, so a card 10000 cm away is about 20.6 cm wide. Nearer than about 2400 cm
    // the smallest card size takes over.
    const double SizePerDepth = 2.0 * std::tan(HalfFovRadians) / ViewportWidth;

    FMeshSectionArrays Section;
    std::vector<FPointLightCandidate> Candidates;
    const FVector Normal = -Forward;
    for (const FVertigyroFlashingLight& Light : Lights)
    {
        if (GetBlinkGroup(Light.PaletteIndex) != Phase)
        {
            continue;
        }
        const FVector Point = ComponentToWorld.TransformPosition(Light.Location);
        const double Depth = FVector::DotProduct(Point - CameraLocation, Forward);
        // Drops lights behind the camera or within 1 cm of its plane, before they can become point
        // light candidates. Written as a negation so that a NaN depth is dropped too.
        if (!(Depth > 1.0))
        {
            continue;
        }
        if (Light.bCastPointLight)
        {
            Candidates.push_back({Point, Light.Color, static_cast<float>(Depth),
                                  static_cast<float>(FVector::DistSquared(Point, CameraLocation))});
        }
        // At least one pixel wide at this depth, so distant lights do not shrink away; halved
        // because the quad extends to both sides of its centre.
        const double Half = std::max(Depth * SizePerDepth, static_cast<double>(MinimumSize)) * 0.5;
        AppendFacingQuad(WorldToComponent, Section, Point, Right, Up, Half, Half, FVector2D(0.0, 0.0),
                         FVector2D(1.0, 1.0), Light.Color, Normal);
    }
    // Comes before the check for an empty section, so that a phase without visible lights also
    // hides the point lights of the phase before.
    UpdatePointLights(Candidates);
    if (Section.Positions.empty())
    {
        MeshComponent->ClearAllMeshSections();
        return;
    }
    if (!CardMaterialInstance && CardMaterial)
    {
        CardMaterialInstance = UMaterialInstanceDynamic::Create(CardMaterial, this);
    }
    if (CardMaterialInstance)
    {
        // Set again at each rebuild that has cards, because the instance is created once and would
        // otherwise keep an old exposure value.
        CardMaterialInstance->SetScalarParameterValue(
            "EmissiveNits", UVertigyroEffectExposureSubsystem::GetEmissiveNitsFor(GetWorld()));
    }
    ShowEffectMeshSection(*MeshComponent, Section,
                          CardMaterialInstance ? static_cast<UMaterialInterface*>(CardMaterialInstance) : CardMaterial);
}

void UVertigyroFlashingLightsComponent::UpdatePointLights(std::vector<FPointLightCandidate>& Candidates)
{
    if (!bCastPointLights || IsLowPowerModeActive() || Candidates.empty())
    {
        HidePointLightsFrom(0);
        return;
    }
    if (MaxPointLights > 0 && static_cast<std::size_t>(MaxPointLights) < Candidates.size())
    {
        const auto Keep = Candidates.begin() + MaxPointLights;
        // Moves the nearest MaxPointLights candidates to the front, in no particular order,
        // without sorting the whole list. With a limit of 4 and 10 candidates, the last 6 are then
        // erased.
        std::nth_element(Candidates.begin(), Keep, Candidates.end(),
                         [](const FPointLightCandidate& A, const FPointLightCandidate& B)
                         { return A.DistanceSquared < B.DistanceSquared; });
        Candidates.erase(Keep, Candidates.end());
    }
    if (PointLights.size() < Candidates.size())
    {
        // New slots start as null and are filled in the loop below; HidePointLightsFrom skips the
        // ones that stay null.
        PointLights.resize(Candidates.size(), nullptr);
    }
    // With the default values this is 0.02 * 12 = 0.24.
    const float Intensity = std::max(PointLightIntensityScale * PointLightIntensity, 0.0f);
    for (std::size_t Index = 0; Index < Candidates.size(); ++Index)
    {
        UPointLightComponent*& Light = PointLights[Index];
        if (!Light)
        {
            Light = NewObject<UPointLightComponent>(this);
            if (!Light)
            {
                continue;
            }
            // These traits are the same for the whole pool and are set once, before registration.
            // What follows the block is set on each pass, since a slot may serve a different light
            // each time.
            Light->SetMobility(EComponentMobility::Movable);
            Light->AttachToComponent(this, FAttachmentTransformRules::KeepRelativeTransform);
            Light->SetAllowMegaLights(true);
            Light->SetUseInverseSquaredFalloff(false);
            Light->SetIntensityUnits(ELightUnits::Unitless);
            Light->SetInverseExposureBlend(1.0f);
            Light->RegisterComponent();
        }
        const FPointLightCandidate& Candidate = Candidates[Index];
        Light->SetWorldLocation(Candidate.Location);
        Light->SetLightColor(Candidate.Color, true);
        Light->SetAttenuationRadius(PointLightAttenuationRadiusCm);
        Light->SetIntensity(Intensity);
        Light->SetCastShadows(bPointLightsCastShadows);
        Light->SetVisibility(true);
    }
    // Hides the slots left over from an update that had more candidates.
    HidePointLightsFrom(Candidates.size());
}

void UVertigyroFlashingLightsComponent::HidePointLightsFrom(std::size_t First)
{
    for (std::size_t Index = First; Index < PointLights.size(); ++Index)
    {
        if (PointLights[Index])
        {
            PointLights[Index]->SetVisibility(false);
        }
    }
}

void UVertigyroFlashingLightsComponent::SetIntensityScale(float Scale)
{
    if (!GConfig || GGameUserSettingsIni.empty())
    {
        return;
    }
    // Applies the same rule as OnRegister does when reading, so the stored value comes back as it
    // was written.
    const float Stored = std::isfinite(Scale) && Scale > 0.0f ? Scale : 0.0f;
    GConfig->SetFloat(SettingsSection, IntensityScaleKey, Stored, GGameUserSettingsIni);
    GConfig->Flush(false, GGameUserSettingsIni);
}
