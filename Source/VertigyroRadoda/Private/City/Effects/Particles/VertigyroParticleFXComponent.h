#pragma once

#include "City/Effects/EffectFacingQuad.h"
#include "City/Effects/OriginalEffectBursts.h"
#include "City/Effects/Particles/VertigyroEffectPrimitive.h"
#include "City/Effects/Particles/VertigyroEffectSlot.h"
#include "City/Effects/Particles/VertigyroWaterTrace.h"
#include "Collision/Queries/CollisionQueryParams.h"
#include "Core/CoreTypes.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"
#include "Object/WeakObjectPtr.h"
#include "Profile/FixedPoint/FixedPointHelpers.h"
#include "World/Components/SceneComponent.h"

#include <array>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class AUrbanexCityActor;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UProceduralMeshComponent;
class UTexture2D;
struct FVertigyroReplayEffectSpawn;

// What one water particle's landing did, for its callers to look at.
struct FVertigyroWaterLanding
{
    bool bLanded = false;
    FVector Point = FVector::ZeroVector;
    FIntPoint Tile = FIntPoint(-1, -1);
    FVertigyroFireWaterHit Hit;
};

// A water particle landed: its owner douses the cars there and makes the people react.
DECLARE_MULTICAST_DELEGATE_OneParam(FOnVertigyroWaterLanded, const FVertigyroWaterLanding&);

// The pool of typed particle effects of one owner (the helicopter, the ambient vehicles, the
// missions): water, puffs, debris, flashes and sparks in 567 fixed slots with a cap per category.
// Owners spawn through the six spawn forms; the outermost spawn of each call is reported to the
// replay, which plays a take back through the same forms. It moves its effects and redraws them
// as camera-facing cards every tick, and its owner saves it as a 'PFXS' record.
class UVertigyroParticleFXComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroParticleFXComponent, USceneComponent)

    UVertigyroParticleFXComponent();

    // Section: drawing (VertigyroParticleFXMesh.cpp)
    UProceduralMeshComponent* MeshComponent = nullptr;
    UMaterialInterface* CardMaterial = nullptr;
    UMaterialInstanceDynamic* CardMaterialInstance = nullptr;
    UMaterialInterface* KernelMaterial = nullptr;
    UMaterialInstanceDynamic* KernelMaterialInstance = nullptr;
    UTexture2D* SelectorAtlas = nullptr;
    // Replaces CardMaterial when set.
    UMaterialInterface* CardMaterialOverride = nullptr;

    // Section: the pool
    std::array<FVertigyroEffectSlot, VertigyroEffectSlotCount> Slots;
    std::vector<FColor> Palette;
    // By GEO id.
    std::unordered_map<int32, FVertigyroEffectPrimitive> EffectPrimitives;

    // Bound by the owner: what landing water does to cars and people is not the effects' business.
    FOnVertigyroWaterLanded OnWaterLanded;

    uint8 FireColorCounter = 16;
    uint8 SparkColorCounter = 0;
    int32 DebrisShapeCounter = 0;

    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

    // Section: spawn forms. A tile of -1 in either coordinate takes the tile under the location.
    // A size of 0 or less takes the type's own; false when the type's category is full or the type
    // is not 1 to 14.
    bool SpawnTypedEffect(uint8 EffectType, const FVector& Location, const FVector& VelocityCmPerSec, float SizeCm,
                          int32 TileX, int32 TileY);
    // A rising puff drawn as one selector burst of that kind.
    bool SpawnCategory8Effect(const FVector& Location, uint8 BurstKind, int32 TileX, int32 TileY);
    // A flash that releases fourteen sparks; size step 0..8.
    bool SpawnCategory7Effect(const FVector& Location, int32 SizeStep, int32 TileX, int32 TileY, bool bLowered);
    // An explosion: a puff, five pieces of flaming debris and a flash.
    void SpawnPointEffect(const FVector& Location, int32 TileX, int32 TileY);
    // One coloured dot; a size of 0 or less draws 20 cm.
    void SpawnDirectionalEffect(const FVector& Location, const FVector& VelocityCmPerSec, float SizeCm,
                                const FLinearColor& Color, float LifeSeconds, float GravityCmPerSec2);
    // A ring of directional dots, at most 32.
    void SpawnBurstEffect(const FVector& Location, int32 Count, float RadialSpeed, float UpwardSpeed, float SizeCm,
                          const FLinearColor& Color, float LifeSeconds, float GravityCmPerSec2);
    // Calls the spawn form a recorded spawn names; false for a form that is not the pool's.
    bool ReplayEffectSpawn(const FVertigyroReplayEffectSpawn& Spawn);

    int32 CountLiveEffects(int32 Category) const;
    // "<owner's name>.<own name>", "None" standing for a missing owner; built once.
    const std::string& GetStableId();

    // Section: drawing (VertigyroParticleFXMesh.cpp)
    bool InitializeFromOriginalGame(const std::string& OriginalGameRoot, std::string& OutError);
    FLinearColor GetEffectColor(uint8 PaletteIndex) const;
    void RebuildCardMesh(const FVector& ViewLocation);

    // Section: simulation (VertigyroParticleFXSimulation.cpp)
    void UpdateEffects(float DeltaSeconds);
    // One 0.05 s step of a water slot.
    FVertigyroWaterLanding StepWaterParticle(int32 SlotIndex);
    FVertigyroWaterTrace TraceWaterStep(const FVector& Start, const FVector& End);

    // Section: state record (VertigyroParticleFXState.cpp)
    bool CaptureState(std::vector<uint8>& OutBytes) const;
    // Changes nothing unless the whole record is sound.
    bool RestoreState(std::span<const uint8> Bytes);
    // The restore's decode and checks alone: true when RestoreState would accept the record, else
    // OutReason names the first fault.
    bool CheckState(std::span<const uint8> Bytes, std::string& OutReason) const;

private:
    int32 AllocateEffectSlot(int32 Category);
    // SpawnTypedEffect giving the slot it filled, -1 for none.
    int32 SpawnTypedEffectSlot(uint8 EffectType, const FVector& Location, const FVector& VelocityCmPerSec, float SizeCm,
                               int32 TileX, int32 TileY);
    void RecordSpawn(FVertigyroReplayEffectSpawn& Spawn);
    void InitEffectSlot(FVertigyroEffectSlot& Slot, uint8 EffectType, const FVector& Location,
                        const FVector& VelocityCmPerSec, float SizeCm, const FIntPoint& Tile);
    void LandWater(const FVertigyroWaterLanding& Landing);
    void ReleaseFlashSparks(FVertigyroEffectSlot& Flash);
    void ReleaseSpiralSparks(FVertigyroEffectSlot& Effect);
    AUrbanexCityActor* FindCityActor();
    void AppendDot(const FEffectBurstView& View, const FVector& Point, uint8 ColorIndex);
    void DrawShape(const FEffectBurstView& View, const FVertigyroEffectSlot& Slot, int32 SlotIndex, uint32 Tick20Seed);
    // True when the live slots, the view and the tick are those the cards were last drawn for; the
    // bursts' colour phases are then moved on in place.
    bool KeepDrawnCards(const FEffectBurstView& View, uint32 Tick20Seed);
    // The materials always; the sections only when bRebuilt.
    void ShowSections(bool bRebuilt);

    TWeakObjectPtr<AUrbanexCityActor> CityActor;
    std::string StableId;
    int32 SpawnDepth = 0;
    FCollisionQueryParams WaterTraceParams;
    const AActor* WaterTraceOwner = nullptr;
    bool bWaterTraceParamsBuilt = false;
    // Reused every frame: 0 the bursts, 1 the flat dots, lines and polygons.
    FMeshSectionArrays BurstSection;
    FMeshSectionArrays CardSection;
    // What the cards were last drawn from: a restore or a frame that changes none of it keeps them,
    // as the fire cards are kept.
    struct FDrawnSlot
    {
        int32 SlotIndex = 0;
        FVertigyroEffectSlot Slot;
    };
    std::vector<FDrawnSlot> DrawnSlots;
    // One a quad of the burst section, in its order.
    std::vector<FEffectSelectorCard> DrawnBurstCards;
    FEffectBurstView DrawnView;
    uint32 DrawnTick20Seed = 0;
    std::vector<FColor> DrawnPalette;
    std::array<uint64, 2> DrawnSectionIds = {0, 0};
    bool bCardsDrawn = false;
};

// Whether the water tool may release a drop: below 125 cm and a value above 280.0 (16.16).
bool IsBelowWaterDropLimit(float HeightCm, int32 Value);

// The tile under a location, 400 cm to a tile: floor(coordinate / 400), saturated.
FIntPoint GetEffectTileAt(const FVector& Location);
