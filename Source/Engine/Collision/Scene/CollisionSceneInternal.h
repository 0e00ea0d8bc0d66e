#pragma once

// Internal to the collision layer: what the query scene keeps per body and per element.

#include "Collision/CollisionElement.h"
#include "Collision/Queries/HitResult.h"
#include "Collision/Scene/CollisionBullet.h"
#include "Collision/Scene/CollisionScene.h"
#include "Collision/Scene/ElementColumnIndex.h"

#include <map>
#include <memory>

class FBodyInstance;
class UPrimitiveComponent;
struct FCollisionSceneBody;

namespace CollisionTolerances
{
// Shapes closer than this count as touching, not as one starting inside the other (float noise
// at the city's edge is a few thousandths of a centimetre).
inline constexpr double InitialOverlapCm = 0.01;
// A sweep's stopping point is backed off this far along the sweep so the shape left there does
// not touch what stopped it.
inline constexpr double SweepPullBackCm = 0.1;
// Shorter moves and traces do nothing.
inline constexpr double MinQueryLengthCm = 1e-4;
// Room around a swept shape's bounds inside which Bullet's margins could still make a contact.
inline constexpr double SweptBoundsSlackCm = 1.0;
// Room around an element's single-precision bounds inside which a line's exact test could still
// hit it. Without it a line running exactly along a bound's face (down the far edge of a terrain)
// slips past the broadphase's slab test and misses what it touches.
inline constexpr double LineBoundsSlackCm = 1.0;
} // namespace CollisionTolerances

// One element in the scene: its pose, its Bullet shape and object.
struct FSceneElement
{
    FCollisionSceneBody* Body = nullptr;
    // Lives in the body instance's element map for as long as this does.
    const FCollisionElement* Element = nullptr;
    FElementPose Pose;
    FElementShape Shape;
    btCollisionObject Object;
    bool bInWorld = false;
    FElementColumnSlot ColumnSlot;
};

struct FCollisionSceneBody
{
    UPrimitiveComponent* Component = nullptr;
    FBodyInstance* Body = nullptr;
    std::map<int32, std::unique_ptr<FSceneElement>> Elements;
    // Query collision on and the owner's collision not switched off.
    bool bQueryEnabled = false;
    // Moved while nothing could query it: its elements are placed again before anything can.
    bool bPlacementStale = false;
};

inline FSceneElement* GetSceneElement(const btCollisionObject* Object)
{
    return Object ? static_cast<FSceneElement*>(Object->getUserPointer()) : nullptr;
}

// A pair seen from the body being updated.
struct FCollisionScene::FOverlapKey
{
    UPrimitiveComponent* Other = nullptr;
    int32 OtherItem = INDEX_NONE;
    int32 MyItem = INDEX_NONE;

    bool operator==(const FOverlapKey& Key) const
    {
        return Other == Key.Other && OtherItem == Key.OtherItem && MyItem == Key.MyItem;
    }
};

// One delegate call on Receiver about Other. Raw pointers: a component being destroyed still
// ends its overlaps, and its memory stays until the next purge.
struct FCollisionScene::FPendingEvent
{
    UPrimitiveComponent* Receiver = nullptr;
    UPrimitiveComponent* Other = nullptr;
    int32 OtherItem = INDEX_NONE;
    bool bBegin = false;
    bool bFromSweep = false;
    FHitResult SweepResult;
};
