#pragma once

#include "Collision/Queries/CollisionQueryParams.h"
#include "Collision/Queries/HitResult.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Flight/Pools/VertigyroVuvedeProjectile.h"
#include "Object/WeakObjectPtr.h"
#include "OriginalData/Mesh/MeshSectionArrays.h"
#include "World/Components/SceneComponent.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class AUrbanexCityActor;
class AVertigyroAmbientVehiclesActor;
class AVertigyroGroundAgent;
class AVertigyroMissionSystemActor;
class UMaterialInterface;
class UProceduralMeshComponent;
class UVertigyroParticleFXComponent;
struct FMeshTriangleBuffers;

// The armed type's missiles and machine-gun rounds in flight: 80 fixed slots flown in fixed steps
// of about 0.05 s and swept against the air vehicles and the world. Hits start fires, car fires
// and casualties through the mission system and make people react; missiles are drawn as the
// original mesh, rounds as camera-facing tracers. Saved inside the helicopter's state as the
// weapon pool record (magic 0x41504143).
//
// Sections: launch and flight (VertigyroVuvedePoolComponent.cpp), hits
// (VertigyroVuvedePoolHits.cpp), drawing (VertigyroVuvedePoolDrawing.cpp), the record
// (VertigyroVuvedePoolState.cpp).
class UVertigyroVuvedePoolComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroVuvedePoolComponent, USceneComponent)

    UVertigyroVuvedePoolComponent();

    void SetEffects(UVertigyroParticleFXComponent* InEffects) { Effects = InEffects; }
    UVertigyroParticleFXComponent* GetEffects() const { return Effects; }

    // Section: launch and flight. CraftSpeed in 16.16 original units per second. Each true when
    // the shot left; false while its slots are full. Virtual so the tool tests can script them.
    virtual bool LaunchMissile(const FVector& Origin, const FVector& Direction, int32 CraftSpeed);
    virtual bool FireMachineGun(const FVector& Origin, const FVector& Direction, int32 CraftSpeed);

    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
    // Advances the pool by a frame time in seconds (the replay-aware one in play); a non-finite or
    // negative time adds nothing.
    void AdvanceFrame(float FrameSeconds);
    int32 CountActive(uint8 Kind) const;

    // Section: drawing
    // Rebuilds the tracer mesh for the first player's camera (cleared without one).
    void RebuildTracers();
    void RebuildTracers(const FVector& CameraLocation, const FRotator& CameraRotation);
    // The missile mesh component of a slot 0..9, made on its first request; null outside 0..9 or
    // when the missile mesh cannot be had (LastMeshError says why).
    UProceduralMeshComponent* GetMissileMesh(int32 Slot);

    // Section: the record
    bool CaptureState(std::vector<uint8>& OutBytes) const;
    // Changes nothing unless the whole record is sound; LastRecordError then names the first fault.
    bool RestoreState(const std::vector<uint8>& Bytes);
    // The restore's decode and checks alone: true when RestoreState would accept the record, else
    // OutReason names the first fault.
    bool CheckState(const std::vector<uint8>& Bytes, std::string& OutReason) const;

    // Section: hits (VertigyroVuvedePoolHits.cpp)
    // The segment a slot flies in one step: true when something was hit (and the impact ran).
    bool SweepSegment(int32 Slot, const FVector& From, const FVector& To);
    void RunImpact(int32 Slot, const FVector& Point, const FVector& Normal, bool bGround);
    // What the hit did to the direct hit: 1 handled (a car fire, a casualty), 0 otherwise.
    int32 RunMissionBlast(int32 Slot, const FVector& Point, AVertigyroGroundAgent* DirectHit);

    std::array<UProceduralMeshComponent*, VertigyroVuvedePool::MissileSlotCount> MissileMeshes{};
    UProceduralMeshComponent* BulletMesh = nullptr;
    UMaterialInterface* VertexColorMaterial = nullptr;
    UMaterialInterface* BulletMaterial = nullptr;
    float MissileMissionBlastRadiusCm = 150.0f;
    float MachineGunMissionBlastRadiusCm = 50.0f;

    std::array<FVertigyroVuvedeProjectile, VertigyroVuvedePool::SlotCount> Projectiles;
    // 16.16 seconds not yet flown.
    int32 StepAccumulator = 0;
    uint8 NextTracerColor = VertigyroVuvedePool::FirstTracerColor;
    // Set by the owning helicopter in its BeginPlay.
    std::string OriginalGameRoot;
    std::string LastMeshError;
    std::string LastRecordError;
    // The load of the missile mesh was attempted.
    bool bMissileMeshLoaded = false;

private:
    bool Launch(uint8 Kind, const FVector& Origin, const FVector& Direction, int32 CraftSpeed);
    void StepSlot(int32 Slot, int32 StepFixed);
    void ShowMissileMesh(int32 Slot, bool bShow);
    void LoadMissileTriangles();
    // Registered (when the pool has an actor), attached to the pool, without shadow or collision.
    UProceduralMeshComponent* MakeAttachedMesh(const std::string& Name);
    // The world's actors the hits reach, looked up again only once they are gone.
    AUrbanexCityActor* FindCityActor();
    AVertigyroMissionSystemActor* FindMissionSystem();
    AVertigyroAmbientVehiclesActor* FindAmbientVehicles();
    const FCollisionQueryParams& GetSweepParams();

    UVertigyroParticleFXComponent* Effects = nullptr;
    std::shared_ptr<const FMeshTriangleBuffers> MissileTriangles;
    TWeakObjectPtr<AUrbanexCityActor> CityActor;
    TWeakObjectPtr<AVertigyroMissionSystemActor> MissionSystem;
    TWeakObjectPtr<AVertigyroAmbientVehiclesActor> AmbientVehicles;
    // Built once: a query that ignores an actor allocates.
    FCollisionQueryParams SweepParams;
    FCollisionQueryParams BlastParams;
    const AActor* QueryOwner = nullptr;
    bool bQueryParamsBuilt = false;
    // Reused by every step's trace.
    std::vector<FHitResult> SweepHits;
    // Reused every frame at their final size.
    FMeshSectionArrays TracerSection;
};
