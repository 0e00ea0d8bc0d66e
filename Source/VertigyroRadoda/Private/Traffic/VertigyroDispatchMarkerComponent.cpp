/*
 * Keeps a spinning service icon over the tile a dispatched unit is heading for. UpdateUnitMarker,
 * a method of the traffic system, decides from the unit's state and target whether the icon shows,
 * creates the component on first need and then calls ShowMarker and SpinMarker. ShowMarker goes
 * through BuildMarkerMesh, which remembers the last kind tried and whether it failed, so repeated
 * updates do not rebuild the mesh. The component's own visibility is the state HideMarker and
 * SpinMarker test.
 */
#include "Traffic/VertigyroDispatchMarkerComponent.h"

#include "City/Environment/VertigyroEffectExposureSubsystem.h"
#include "Core/Console/AutoConsoleVariable.h"
#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"
#include "Object/ObjectGlobals.h"
#include "OriginalData/Mesh/QuorlMeshLibraryCache.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Traffic/Types/VertigyroStationUnit.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/EngineTypes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

IMPLEMENT_CLASS(UVertigyroDispatchMarkerComponent);

namespace
{
TAutoConsoleVariable<float> CVarMarkerEmissive(
    "Vertigyro.Dispatch.MarkerEmissive", 0.35f,
    "Dispatch pylon emissive, as a fraction of an unlit effect card's (fire, spray) under the same light. 0 turns it "
    "off and leaves the pylons purely lit. Default 0.35 - a pylon that reads as a beacon has to be comparable to the "
    "ground around it, and anything much under a quarter is invisible in daylight by construction.");

// Kept for tuning sessions; the marker itself writes no log.
TAutoConsoleVariable<int32> CVarMarkerLog(
    "Vertigyro.Dispatch.MarkerLog", 0,
    "Log every dispatch pylon's emissive write to LogVertigyroDispatchMarker each frame: the nits, the effect "
    "brightness behind them, whether the material parameter exists at all, and whether the pylon is visible.");

struct FMarkerObject
{
    const char* Name;
    int32 GeoId;
};
// By station kind: fire, police, ambulance.
constexpr FMarkerObject MarkerObjects[] = {{"FICON", 0x123}, {"PICON", 0x122}, {"AICON", 0x121}};

constexpr float MarkerSizeFactor = 0.25f;
const FLinearColor MarkerFallbackColor(0.85f, 0.85f, 0.88f, 1.0f);
// A tile size of 400 gives a lift of 62.5.
constexpr double MarkerLiftTileFraction = 0.15625;
constexpr int32 MinSpinDegrees = 5;
constexpr int32 SpinSpreadDegrees = 10;
const FName EmissiveNitsName("EmissiveNits");

UMaterialInterface* LoadVertexColorMaterial()
{
    // One load for every marker; made again only if the registry's object went away.
    static TWeakObjectPtr<UMaterialInterface> Shared;
    if (!Shared.Get())
    {
        Shared = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::LitVertexColorMaterial);
    }
    return Shared.Get();
}
} // namespace

// The marker is purely visual, so collision, overlaps, navigation and shadows are all off. It
// starts hidden because no mesh exists until the first ShowMarker.
UVertigyroDispatchMarkerComponent::UVertigyroDispatchMarkerComponent()
{
    SetCollisionEnabled(ECollisionEnabled::NoCollision);
    SetGenerateOverlapEvents(false);
    SetCanEverAffectNavigation(false);
    SetCastShadow(false);
    bUseAsyncCooking = false;
    SetVisibility(false, true);
    VertexColorMaterial = LoadVertexColorMaterial();
}

// Remembers one kind only. If kind 1 fails, asking for 1 again returns false at once, but building
// kind 0 in between makes the next request for 1 a fresh attempt.
bool UVertigyroDispatchMarkerComponent::BuildMarkerMesh(uint8 Kind)
{
    // BuiltKind starts as "none", which has no mesh to keep: asking for it must fail, not show nothing.
    if (Kind == BuiltKind && Kind < std::size(MarkerObjects))
    {
        return !bBuildFailed;
    }
    BuiltKind = Kind;
    // Marked as failed before any work, so each early return below leaves the right answer behind;
    // only the last step clears it.
    bBuildFailed = 1;
    LastError.clear();
    if (Kind >= std::size(MarkerObjects))
    {
        LastError = "No marker object for this service.";
        return false;
    }
    if (OriginalGameRoot.empty())
    {
        LastError = "Original game root is empty.";
        return false;
    }
    const FMarkerObject& Wanted = MarkerObjects[Kind];
    std::string Error;
    const std::shared_ptr<const FQuorlMeshLibrary> Library = LoadSharedQuorlMeshLibrary(OriginalGameRoot, Error);
    if (!Library)
    {
        LastError = Error;
        return false;
    }
    const std::vector<FColor>* Palette = nullptr;
    const FQuorlMeshObject* const Object = Library->FindObjectByGeoId(Wanted.GeoId, Palette);
    if (!Object)
    {
        LastError = Printf("Could not find dispatch marker '%s' (GEO id 0x%03x) in '%s'.", Wanted.Name, Wanted.GeoId,
                           OriginalGameRoot.c_str());
        return false;
    }
    const std::shared_ptr<const FMeshTriangleBuffers> Triangles =
        GetSharedTriangleBuffers(*Object, Palette, DefaultQuorlUnitsPerCm, MarkerSizeFactor, true, MarkerFallbackColor);
    // Fewer than three indices cannot form a triangle. The previous kind's sections are still in
    // place here, and ShowMarker hides the component when this returns false.
    if (!Triangles || Triangles->Positions.empty() || Triangles->Triangles.size() < 3)
    {
        LastError = Printf("Dispatch marker '%s' (GEO id 0x%03x) built no triangles.", Wanted.Name, Wanted.GeoId);
        return false;
    }
    ClearAllMeshSections();
    CreateMeshSection_LinearColor(0, Triangles->Positions, Triangles->Triangles, Triangles->Normals, Triangles->UV0,
                                  Triangles->Colors, Triangles->Tangents, false, false);
    if (VertexColorMaterial)
    {
        // One instance per marker, reused for later kinds, so the emissive value is set on this
        // marker and not on the shared material. If none can be made, the shared material is used
        // as it is and ShowMarker skips the emissive write.
        if (!MarkerMaterial)
        {
            MarkerMaterial = UMaterialInstanceDynamic::Create(VertexColorMaterial, this);
        }
        SetMaterial(0, MarkerMaterial ? static_cast<UMaterialInterface*>(MarkerMaterial) : VertexColorMaterial);
    }
    bBuildFailed = 0;
    return true;
}

// Meant to be called repeatedly: a kind already built costs only the move and the emissive write,
// which lets the glow follow the current light.
bool UVertigyroDispatchMarkerComponent::ShowMarker(uint8 Kind, const FVector& WorldLocation)
{
    if (!BuildMarkerMesh(Kind))
    {
        HideMarker();
        return false;
    }
    SetWorldLocation(WorldLocation);
    if (MarkerMaterial)
    {
        // A negative setting counts as 0. With the default 0.35 and effect cards at 1000 nits, the
        // pylon gets 350.
        const float Share = std::max(0.0f, CVarMarkerEmissive.GetValueOnGameThread());
        MarkerMaterial->SetScalarParameterValue(
            EmissiveNitsName, Share * UVertigyroEffectExposureSubsystem::GetEmissiveNitsFor(GetWorld()));
    }
    bShownOnce = 1;
    if (!IsVisible())
    {
        SetVisibility(true, true);
    }
    return true;
}

void UVertigyroDispatchMarkerComponent::HideMarker()
{
    if (IsVisible())
    {
        SetVisibility(false, true);
    }
}

// Each call adds one random step, so the speed follows how often the unit is updated. Hiding keeps
// the angle, and the next showing turns on from there.
void UVertigyroDispatchMarkerComponent::SpinMarker()
{
    if (!IsVisible())
    {
        return;
    }
    // The remainder is 0 to 9. From 355 degrees a step of 10 gives 365, which wraps to 5 below.
    const int32 Step = MinSpinDegrees + FMath::Rand() % SpinSpreadDegrees;
    SpinYawDegrees = static_cast<float>(std::fmod(double(SpinYawDegrees) + Step, 360.0));
    SetRelativeRotation(FRotator(0.0, SpinYawDegrees, 0.0));
}

void AVertigyroTrafficSystemActor::UpdateUnitMarker(EVertigyroStationKind Kind, FVertigyroStationUnit& Unit)
{
    UVertigyroDispatchMarkerComponent* Marker = Unit.Marker.Get();
    const bool bOut =
        Unit.State == EVertigyroDispatchUnitState::EnRoute || Unit.State == EVertigyroDispatchUnitState::Chasing;
    // The grid is 128 by 128, so 127 is the last valid index on each axis, and a target of -1
    // counts as none.
    const bool bOnGrid =
        Unit.TargetTileX >= 0 && Unit.TargetTileX < 128 && Unit.TargetTileY >= 0 && Unit.TargetTileY < 128;
    if (!bOut || !bOnGrid)
    {
        if (Marker)
        {
            Marker->HideMarker();
        }
        Unit.MarkerTileX = -1;
        Unit.MarkerTileY = -1;
        return;
    }
    if (!Marker)
    {
        Marker = NewObject<UVertigyroDispatchMarkerComponent>(this);
        if (!Marker)
        {
            return;
        }
        // Must be set before the first ShowMarker: a build with an empty root fails, and that
        // failure is remembered for the kind.
        Marker->OriginalGameRoot = GetSpawnOriginalGameRoot();
        Marker->AttachToComponent(GetRootComponent(), FAttachmentTransformRules::KeepRelativeTransform);
        Marker->RegisterComponent();
        Unit.Marker = Marker;
    }
    // Recorded before the conversion to world space, so the unit keeps its marker tile even when
    // TileToWorld fails and the marker is hidden.
    Unit.MarkerTileX = Unit.TargetTileX;
    Unit.MarkerTileY = Unit.TargetTileY;
    FVector Location;
    if (!TileToWorld(Unit.TargetTileX, Unit.TargetTileY, Location))
    {
        Marker->HideMarker();
        return;
    }
    Location.Z += EffectiveTileSize * MarkerLiftTileFraction;
    if (Marker->ShowMarker(static_cast<uint8>(Kind), Location))
    {
        Marker->SpinMarker();
    }
}
