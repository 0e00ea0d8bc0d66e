#pragma once

#include "Collision/Queries/CollisionQueryParams.h"
#include "Collision/Queries/HitResult.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Flight/Pools/VertigyroTearGasCanister.h"
#include "Object/WeakObjectPtr.h"
#include "World/Components/SceneComponent.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class AUrbanexCityActor;
class UMaterialInterface;
class UProceduralMeshComponent;
class UVertigyroParticleFXComponent;
struct FMeshTriangleBuffers;

// The tear-gas canisters of the helicopter: ten fixed slots flown on the fixed-point projectile in
// steps of about 0.05 s. A canister tumbles for five seconds trailing smoke, bounces off steep
// surfaces, splashes out in water, then bursts into a cloud that puffs gas over the tile below for
// thirty seconds; the people there react. Saved inside the helicopter's state as the 'TGAS' record.
//
// Sections: launch and flight (VertigyroTearGasPoolComponent.cpp), the sweep
// (VertigyroTearGasPoolSweep.cpp), the mesh (VertigyroTearGasPoolDrawing.cpp), the record
// (VertigyroTearGasPoolState.cpp).
class UVertigyroTearGasPoolComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroTearGasPoolComponent, USceneComponent)

    UVertigyroTearGasPoolComponent();

    void SetEffectsComponent(UVertigyroParticleFXComponent* InEffects) { Effects = InEffects; }
    UVertigyroParticleFXComponent* GetEffectsComponent() const { return Effects; }

    // Section: launch and flight. SpeedBonus in 16.16 original units per second. True when a
    // canister left; false while all ten are busy. Virtual so the tool tests can script it.
    virtual bool LaunchCanister(const FVector& Start, const FVector& Direction, int32 SpeedBonus, int32 Tag);
    // Every slot free and every canister mesh hidden.
    void ClearAllCanisters();
    // "<owner>.<component>", what the replay knows the pool by.
    const std::string& GetStableId();

    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
    // Advances the pool by a frame time in seconds (the replay-aware one in play); a non-finite or
    // negative time adds nothing.
    void AdvanceFrame(float FrameSeconds);
    int32 CountActive() const;

    // Section: the sweep. Where the slot's canister comes to rest moving from A to B; bOutSplash
    // when it fell into water there.
    FVector SweepCanister(int32 Slot, const FVector& A, const FVector& B, bool& bOutSplash);

    // Section: the mesh. The slot's canister mesh, made on its first request; null outside 0..9 or
    // when the original mesh cannot be had (LastMeshError says why).
    UProceduralMeshComponent* GetCanisterMesh(int32 Slot);

    // Section: the record
    bool CaptureState(std::vector<uint8>& OutBytes) const;
    // Changes nothing unless the whole record is sound; LastRecordError then names the first fault.
    bool RestoreState(const std::vector<uint8>& Bytes);
    // The restore's decode and checks alone: true when RestoreState would accept the record, else
    // OutReason names the first fault.
    bool CheckState(const std::vector<uint8>& Bytes, std::string& OutReason) const;

    std::array<FVertigyroTearGasCanister, VertigyroTearGasPool::SlotCount> Canisters;
    std::array<UProceduralMeshComponent*, VertigyroTearGasPool::SlotCount> CanisterMeshes{};
    UMaterialInterface* VertexColorMaterial = nullptr;
    // 16.16 seconds not yet flown.
    int32 StepAccumulator = 0;
    // Set by the owning helicopter in its BeginPlay.
    std::string OriginalGameRoot;
    std::string LastMeshError;
    std::string LastRecordError;
    // The load of the canister mesh was attempted.
    bool bCanisterMeshLoaded = false;

private:
    void StepCanister(int32 Slot, int32 StepFixedSeconds);
    void PuffGas(int32 Slot);
    void FinishCanister(int32 Slot);
    // Places the slot's mesh where its canister is, tumbling along its heading, and shows it.
    void ShowCanisterMesh(int32 Slot);
    void HideCanisterMesh(int32 Slot);
    void LoadCanisterTriangles();
    // Looked up again only once it is gone.
    AUrbanexCityActor* FindCityActor();
    const FCollisionQueryParams& GetSweepParams();

    UVertigyroParticleFXComponent* Effects = nullptr;
    std::string StableId;
    std::shared_ptr<const FMeshTriangleBuffers> CanisterTriangles;
    TWeakObjectPtr<AUrbanexCityActor> CityActor;
    // Built once: a query that ignores an actor allocates.
    FCollisionQueryParams SweepParams;
    const AActor* QueryOwner = nullptr;
    bool bQueryParamsBuilt = false;
    // Reused by every step's trace.
    std::vector<FHitResult> SweepHits;
};
