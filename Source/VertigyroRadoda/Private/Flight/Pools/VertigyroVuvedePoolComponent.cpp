// Launch and flight of the weapon pool: the slots, the fixed steps and the world it looks up.
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Math/MathUtility.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialInterface.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Replay/Hooks/VertigyroReplayFrameTime.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Flies missiles and machine-gun rounds through one array of slots. A shot takes the first free
// slot of its kind's range, and AdvanceFrame turns frame time into fixed steps, each moving every
// active slot through StepSlot. SweepSegment decides whether a move hits something, and a hit or a
// spent life frees the slot. Leftover time stays in StepAccumulator between frames, so the flight
// does not depend on the frame rate as long as the step limit is not reached.
IMPLEMENT_CLASS(UVertigyroVuvedePoolComponent);

using namespace VertigyroVuvedePool;

namespace
{
// 70 rounds, three squares each.
constexpr std::size_t TracerVertexCapacity = RoundSlotCount * 3 * 4;
// Two triangles per square make six indices: 70 * 3 * 6 = 1260, over 70 * 3 * 4 = 840 vertices.
constexpr std::size_t TracerIndexCapacity = RoundSlotCount * 3 * 6;

// Answers from the weak pointer while its actor lives, else takes the first actor of the type in
// the world and remembers it. When none exists the cache stays empty, so the next call searches
// again.
template <typename TActorType> TActorType* FindCached(UWorld* World, TWeakObjectPtr<TActorType>& Cache)
{
    if (TActorType* const Cached = Cache.Get())
    {
        return Cached;
    }
    if (!World)
    {
        return nullptr;
    }
    const TActorIterator<TActorType> Found(World);
    TActorType* const Actor = Found ? *Found : nullptr;
    Cache = Actor;
    return Actor;
}
} // namespace

UVertigyroVuvedePoolComponent::UVertigyroVuvedePoolComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    VertexColorMaterial = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::LitVertexColorMaterial);
    BulletMaterial = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::ParticleFXMaterial);
    // Tracers fall back to the lit vertex-color material, which may itself be null if its load
    // failed.
    if (!BulletMaterial)
    {
        BulletMaterial = VertexColorMaterial;
    }
    TracerSection.Positions.reserve(TracerVertexCapacity);
    TracerSection.Normals.reserve(TracerVertexCapacity);
    TracerSection.UV0.reserve(TracerVertexCapacity);
    TracerSection.Colors.reserve(TracerVertexCapacity);
    TracerSection.Tangents.reserve(TracerVertexCapacity);
    TracerSection.Triangles.reserve(TracerIndexCapacity);
}

void UVertigyroVuvedePoolComponent::BeginPlay()
{
    Super::BeginPlay();
    if (!BulletMesh)
    {
        BulletMesh = MakeAttachedMesh("VuvedeMachineGunTracers");
    }
}

bool UVertigyroVuvedePoolComponent::LaunchMissile(const FVector& Origin, const FVector& Direction, int32 CraftSpeed)
{
    return Launch(MissileKind, Origin, Direction, CraftSpeed);
}

bool UVertigyroVuvedePoolComponent::FireMachineGun(const FVector& Origin, const FVector& Direction, int32 CraftSpeed)
{
    return Launch(RoundKind, Origin, Direction, CraftSpeed);
}

bool UVertigyroVuvedePoolComponent::Launch(uint8 Kind, const FVector& Origin, const FVector& Direction,
                                           int32 CraftSpeed)
{
    const bool bMissile = Kind == MissileKind;
    // Each kind has its own range: with 80 slots of which 70 are rounds, missiles use 0 to 9 and
    // rounds 10 to 79. A burst of rounds therefore cannot use up the missile slots, and a
    // missile's slot number is also its mesh number.
    const int32 First = bMissile ? 0 : MissileSlotCount;
    const int32 End = bMissile ? MissileSlotCount : SlotCount;
    int32 Slot = First;
    while (Slot < End && Projectiles[Slot].bActive)
    {
        ++Slot;
    }
    if (Slot == End)
    {
        // A full range refuses the shot before anything is changed; no projectile in flight is
        // replaced.
        return false;
    }
    FVertigyroVuvedeProjectile& Projectile = Projectiles[Slot];
    Projectile.bActive = true;
    Projectile.Kind = Kind;
    Projectile.Location = Origin;
    Projectile.Direction = Direction.GetSafeNormal();
    // GetSafeNormal gives zero for a direction too short to normalize. Such a shot would hang at
    // its origin until its life ran out, so it flies along X instead.
    if (Projectile.Direction.IsZero())
    {
        Projectile.Direction = FVector(1.0, 0.0, 0.0);
    }
    Projectile.LifeRemaining = LifeFixed;
    Projectile.MeshIndex = bMissile ? Slot : -1;
    const double LaunchSpeed = bMissile ? MissileLaunchSpeed : RoundLaunchSpeed;
    // CraftSpeed is 16.16, so 131072 adds 2.0 units per second to the launch speed; the sum is
    // then turned into centimeters per second.
    Projectile.Speed = static_cast<float>((CraftSpeed / 65536.0 + LaunchSpeed) * OriginalUnitCm);
    if (!bMissile)
    {
        Projectile.ColorIndex = NextTracerColor;
        // Only rounds advance the color, which runs from FirstTracerColor to LastTracerColor and
        // starts over. The >= also brings back a value that lies beyond the last.
        NextTracerColor = NextTracerColor >= LastTracerColor ? FirstTracerColor : NextTracerColor + 1;
    }
    else
    {
        ShowMissileMesh(Slot, true);
    }
    if (Effects)
    {
        Effects->SpawnCategory8Effect(Origin + Projectile.Direction * MuzzleOffsetCm,
                                      bMissile ? MissileTrailPuff : RoundLaunchPuff, -1, -1);
    }
    return true;
}

void UVertigyroVuvedePoolComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                                  FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    AdvanceFrame(GetReplayFrameDeltaSeconds(DeltaTime));
}

void UVertigyroVuvedePoolComponent::AdvanceFrame(float FrameSeconds)
{
    if (CountActive(MissileKind) + CountActive(RoundKind) == 0)
    {
        // An idle pool drops its leftover time, so that the next shot does not begin with a step
        // that was saved up before it was fired.
        StepAccumulator = 0;
    }
    else
    {
        if (std::isfinite(FrameSeconds) && FrameSeconds > 0.0f)
        {
            // Held in 64 bits: a long stall (or a restored accumulator) must not wrap around.
            const int64 Added = FMath::RoundToInt(static_cast<double>(FrameSeconds) * 65536.0);
            const int64 Sum = static_cast<int64>(StepAccumulator) + std::max<int64>(Added, 0);
            StepAccumulator = static_cast<int32>(std::min<int64>(Sum, std::numeric_limits<int32>::max()));
        }
        int32 Steps = 0;
        // Runs while at least one whole step is left. With steps of about 0.05 s, a frame of 0.12
        // s flies two and keeps about 0.02 s for the next frame.
        while (StepAccumulator > StepFixed - 1)
        {
            if (Steps == MaxStepsPerTick)
            {
                // At the limit the remaining time is thrown away rather than carried over;
                // otherwise a long stall would keep the following frames at full load as well.
                StepAccumulator = 0;
                break;
            }
            StepAccumulator -= StepFixed;
            ++Steps;
            // All slots fly the same step before the next one begins, so projectiles stay in step
            // with each other within a frame.
            for (int32 Slot = 0; Slot < SlotCount; ++Slot)
            {
                if (Projectiles[Slot].bActive)
                {
                    StepSlot(Slot, StepFixed);
                }
            }
        }
    }
    // Runs even with nothing in flight: the tracers face the camera, which moves between steps,
    // and those of a round that has just ended must disappear.
    RebuildTracers();
}

int32 UVertigyroVuvedePoolComponent::CountActive(uint8 Kind) const
{
    int32 Count = 0;
    for (const FVertigyroVuvedeProjectile& Projectile : Projectiles)
    {
        Count += Projectile.bActive && Projectile.Kind == Kind ? 1 : 0;
    }
    return Count;
}

void UVertigyroVuvedePoolComponent::StepSlot(int32 Slot, int32 StepFixedSeconds)
{
    FVertigyroVuvedeProjectile& Projectile = Projectiles[Slot];
    // A restored record may hold any life; the step saturates rather than wrapping to a long one.
    Projectile.LifeRemaining =
        static_cast<int32>(std::max<int64>(static_cast<int64>(Projectile.LifeRemaining) - StepFixedSeconds, INT32_MIN));
    // Life is spent before the move, so the step that uses it up is not flown and cannot hit
    // anything.
    bool bEnded = Projectile.LifeRemaining <= 0;
    if (!bEnded)
    {
        // The step is 16.16 seconds and the speed centimeters per second: a step of 3277 is about
        // 0.05 s, which at 10000 cm/s moves 500 cm.
        const FVector To = Projectile.Location +
                           Projectile.Direction * (StepFixedSeconds / 65536.0 * static_cast<double>(Projectile.Speed));
        // The sweep comes before the move and runs the impact itself, so Location still holds the
        // start of the segment while a hit is handled.
        bEnded = SweepSegment(Slot, Projectile.Location, To);
        if (!bEnded)
        {
            Projectile.Location = To;
            if (Projectile.Kind == MissileKind)
            {
                // Without a mesh the missile still flies, hits and leaves its trail.
                if (UProceduralMeshComponent* const Mesh = GetMissileMesh(Slot))
                {
                    Mesh->SetWorldLocation(To);
                }
                if (Effects)
                {
                    Effects->SpawnCategory8Effect(To, MissileTrailPuff, -1, -1);
                }
            }
        }
    }
    if (bEnded)
    {
        Projectile.bActive = false;
        ShowMissileMesh(Slot, false);
    }
}

AUrbanexCityActor* UVertigyroVuvedePoolComponent::FindCityActor()
{
    return FindCached(GetWorld(), CityActor);
}

AVertigyroMissionSystemActor* UVertigyroVuvedePoolComponent::FindMissionSystem()
{
    return FindCached(GetWorld(), MissionSystem);
}

AVertigyroAmbientVehiclesActor* UVertigyroVuvedePoolComponent::FindAmbientVehicles()
{
    return FindCached(GetWorld(), AmbientVehicles);
}
