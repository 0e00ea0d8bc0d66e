#pragma once

#include "Core/CoreTypes.h"

// Why an actor or component stops playing.
namespace EEndPlayReason
{
enum Type : uint8
{
    Destroyed,
    LevelTransition,
    EndPlayInEditor,
    RemovedFromWorld,
    Quit,
};
}

// What a spawn does when the new actor would overlap something. Kept on the actor as data: the
// engine spawns in every case, the collision layer may read it.
enum class ESpawnActorCollisionHandlingMethod : uint8
{
    Undefined,
    AlwaysSpawn,
    AdjustIfPossibleButAlwaysSpawn,
    AdjustIfPossibleButDontSpawnIfColliding,
    DontSpawnIfColliding,
};

enum class ETeleportType : uint8
{
    None,
    TeleportPhysics,
    ResetPhysics,
};

enum class EComponentMobility : uint8
{
    Static,
    Stationary,
    Movable,
};

enum class ERelativeTransformSpace : uint8
{
    World,
    Actor,
    Component,
    ParentBoneSpace,
};

// How one part of the transform (location, rotation or scale) is kept when attaching.
enum class EAttachmentRule : uint8
{
    KeepRelative,
    KeepWorld,
    SnapToTarget,
};

enum class EDetachmentRule : uint8
{
    KeepRelative,
    KeepWorld,
};

struct FAttachmentTransformRules
{
    EAttachmentRule LocationRule;
    EAttachmentRule RotationRule;
    EAttachmentRule ScaleRule;
    bool bWeldSimulatedBodies;

    constexpr FAttachmentTransformRules(EAttachmentRule InRule, bool bInWeld)
        : LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule), bWeldSimulatedBodies(bInWeld)
    {
    }
    constexpr FAttachmentTransformRules(EAttachmentRule InLocation, EAttachmentRule InRotation, EAttachmentRule InScale,
                                        bool bInWeld)
        : LocationRule(InLocation), RotationRule(InRotation), ScaleRule(InScale), bWeldSimulatedBodies(bInWeld)
    {
    }

    static const FAttachmentTransformRules KeepRelativeTransform;
    static const FAttachmentTransformRules KeepWorldTransform;
    static const FAttachmentTransformRules SnapToTargetNotIncludingScale;
    static const FAttachmentTransformRules SnapToTargetIncludingScale;
};

inline constexpr FAttachmentTransformRules FAttachmentTransformRules::KeepRelativeTransform{
    EAttachmentRule::KeepRelative, false};
inline constexpr FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform{EAttachmentRule::KeepWorld,
                                                                                         false};
inline constexpr FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale{
    EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepWorld, false};
inline constexpr FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetIncludingScale{
    EAttachmentRule::SnapToTarget, false};

struct FDetachmentTransformRules
{
    EDetachmentRule LocationRule;
    EDetachmentRule RotationRule;
    EDetachmentRule ScaleRule;
    bool bCallModify;

    constexpr FDetachmentTransformRules(EDetachmentRule InRule, bool bInCallModify)
        : LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule), bCallModify(bInCallModify)
    {
    }

    static const FDetachmentTransformRules KeepRelativeTransform;
    static const FDetachmentTransformRules KeepWorldTransform;
};

inline constexpr FDetachmentTransformRules FDetachmentTransformRules::KeepRelativeTransform{
    EDetachmentRule::KeepRelative, true};
inline constexpr FDetachmentTransformRules FDetachmentTransformRules::KeepWorldTransform{EDetachmentRule::KeepWorld,
                                                                                         true};

// Which part of a frame a tick belongs to; kept as data (everything ticks in spawn order).
enum ETickingGroup : uint8
{
    TG_PrePhysics,
    TG_StartPhysics,
    TG_DuringPhysics,
    TG_EndPhysics,
    TG_PostPhysics,
    TG_PostUpdateWork,
    TG_LastDemotable,
    TG_NewlySpawned,
};

enum ELevelTick : uint8
{
    LEVELTICK_TimeOnly,
    LEVELTICK_ViewportsOnly,
    LEVELTICK_All,
    LEVELTICK_PauseTick,
};

// The tick settings of an actor or component. Ticking runs when bCanEverTick is set and the tick
// is enabled; with an interval, the tick waits until that much world time has gathered and then
// receives all of it.
struct FTickFunction
{
    bool bCanEverTick = false;
    bool bStartWithTickEnabled = true;
    bool bTickEvenWhenPaused = false;
    float TickInterval = 0.0f;
    ETickingGroup TickGroup = TG_PrePhysics;

    void SetTickFunctionEnable(bool bEnabled) { bTickEnabled = bEnabled; }
    bool IsTickFunctionEnabled() const { return bTickEnabled; }

    // Adds DeltaSeconds to the waiting time; true with OutDeltaSeconds set when the tick is due.
    bool Advance(float DeltaSeconds, float& OutDeltaSeconds)
    {
        if (TickInterval <= 0.0f)
        {
            OutDeltaSeconds = DeltaSeconds;
            return true;
        }
        AccumulatedSeconds += DeltaSeconds;
        if (AccumulatedSeconds + 1e-6f < TickInterval)
        {
            return false;
        }
        OutDeltaSeconds = AccumulatedSeconds;
        AccumulatedSeconds = 0.0f;
        return true;
    }

private:
    bool bTickEnabled = true;
    float AccumulatedSeconds = 0.0f;
};

struct FActorTickFunction : FTickFunction
{
};

struct FActorComponentTickFunction : FTickFunction
{
};
