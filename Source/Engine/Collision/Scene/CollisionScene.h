#pragma once

#include "Collision/CollisionShape.h"
#include "Collision/Queries/CollisionQueryFilter.h"
#include "Collision/Queries/HitResult.h"
#include "Collision/Queries/OverlapResult.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Vector.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class FBodyInstance;
class FElementColumnIndex;
class UPrimitiveComponent;
class btCollisionWorld;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btOverlappingPairCache;
struct FCollisionSceneBody;
struct FSceneElement;

// Which hits a trace or a sweep returns.
enum class ECollisionQueryMode : uint8
{
    // The first blocking hit only.
    Single,
    // Overlapping hits up to the first blocking hit, then that hit.
    Multi,
    // Every hit along the way, blocking or not (component moves look past hits they ignore).
    All,
};

// One world's query scene on Bullet's collision world: every registered primitive with query
// collision enabled, element by element, kept in step with the components as they are
// registered, moved, changed and removed. Answers traces, sweeps and overlap queries and keeps
// the overlap pairs of the components that generate overlap events.
//
// Everything is on the game thread. Overlap events are raised as soon as a component's overlaps
// change, except inside a deferral (a swept move), which raises them when it ends.
class FCollisionScene
{
public:
    FCollisionScene();
    ~FCollisionScene();
    FCollisionScene(const FCollisionScene&) = delete;
    FCollisionScene& operator=(const FCollisionScene&) = delete;

    // Section: bodies (driven by the primitive components)
    void AddBody(UPrimitiveComponent& Component);
    // Ends the component's overlaps (raising end events) and removes its elements.
    void RemoveBody(UPrimitiveComponent& Component);
    // The component moved or was resized: every element follows.
    void UpdateBodyTransform(UPrimitiveComponent& Component);
    // Whether a move of the component may skip UpdateBodyTransform and UpdateOverlaps: nothing can
    // query the body and it has no overlaps to end. NoteBodyMoveDeferred then has its elements
    // placed again before anything can query them.
    bool CanDeferBodyMove(const UPrimitiveComponent& Component) const;
    void NoteBodyMoveDeferred(UPrimitiveComponent& Component);
    // Enabled mode or the owner's collision flag changed: elements enter or leave the scene.
    void UpdateBodyFilter(UPrimitiveComponent& Component);
    // A collision setting (object type, responses) changed: queries may answer otherwise.
    void NoteSettingsChanged();
    void OnElementSet(FBodyInstance& Body, int32 Key);
    void OnElementMoved(FBodyInstance& Body, int32 Key);
    // Before the element leaves the body instance.
    void OnElementRemoving(FBodyInstance& Body, int32 Key);
    // Leaves every body without raising events (the world is going away).
    void DetachAll();

    // Changes whenever anything a trace or sweep on Channel could meet enters, leaves, moves or is
    // set up otherwise; never the same in two scenes. The same query under an unchanged revision
    // gives the same answer, so a caller may keep it (object-type queries are not covered).
    uint64 GetChannelRevision(ECollisionChannel Channel) const;

    // Section: queries. Hits come sorted by time; each component (and instance) appears once.
    // True when a blocking hit was found.
    bool LineTrace(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                   const FCollisionQueryFilter& Filter, ECollisionQueryMode Mode) const;
    bool Sweep(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rotation,
               const FCollisionShape& Shape, const FCollisionQueryFilter& Filter, ECollisionQueryMode Mode) const;
    // Sweeps the component's own convex simple elements, placed as they would be with the
    // component at Start with Rotation, to End. Its object type and responses decide what it meets.
    bool ComponentSweep(std::vector<FHitResult>& OutHits, const UPrimitiveComponent& Component, const FVector& Start,
                        const FVector& End, const FQuat& Rotation, const FCollisionQueryParams& Params,
                        ECollisionQueryMode Mode) const;
    // Where a single trace would first block, found faster when the segment is vertical: a caller
    // that needs only the point takes it here. False when nothing blocks.
    bool LineTraceBlockingPoint(FVector& OutPoint, const FVector& Start, const FVector& End,
                                const FCollisionQueryFilter& Filter) const;
    // Everything the shape overlaps; true when any of it blocks.
    bool Overlap(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation,
                 const FCollisionShape& Shape, const FCollisionQueryFilter& Filter) const;

    // Section: overlap events
    // Recomputes the component's overlaps and raises begin and end events on both sides of
    // every pair that changed. SweepTouches are overlaps met on the way by a swept move: they
    // begin (and end again at once when the component is no longer in them).
    void UpdateOverlaps(UPrimitiveComponent& Component, const std::vector<FHitResult>* SweepTouches = nullptr);
    void BeginDeferOverlapUpdates();
    void EndDeferOverlapUpdates();

private:
    FCollisionSceneBody* FindBody(const UPrimitiveComponent& Component) const;
    void CreateElement(FCollisionSceneBody& Body, int32 Key);
    void DestroyElement(FCollisionSceneBody& Body, int32 Key);
    void PlaceElement(FSceneElement& Element, bool bRebuildShape);
    void LinkElement(FSceneElement& Element, bool bShouldBeInWorld);
    // Files the element in the column index under its broadphase bounds.
    void FileElement(FSceneElement& Element);
    void PrepareForQuery() const;
    // Rebuilds the broadphase tree once enough elements came or went since the last rebuild.
    void RebuildTreeIfWorn() const;

    struct FOverlapKey;
    struct FPendingEvent;
    void ComputeOverlaps(const FCollisionSceneBody& Body, std::vector<FOverlapKey>& OutOverlaps) const;
    void ClearOverlaps(FCollisionSceneBody& Body, std::vector<FPendingEvent>& OutEvents);
    void RaiseEvents(const std::vector<FPendingEvent>& Events);

    std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btOverlappingPairCache> PairCache;
    std::unique_ptr<btDbvtBroadphase> Broadphase;
    std::unique_ptr<btCollisionWorld> World;
    // Every element in the world, by where it stands.
    std::unique_ptr<FElementColumnIndex> Columns;

    std::unordered_map<const UPrimitiveComponent*, std::unique_ptr<FCollisionSceneBody>> Bodies;
    // Leaves that entered or left each of the broadphase's two trees (the moving elements', the
    // resting ones') since that tree was last rebuilt: a crowd spawning wears only the first, so
    // only the first is rebuilt for it, not the city's thousands of resting elements with it.
    mutable std::array<int32, 2> TreeChanges{};
    // Element moves, entries and exits since idle elements last went to the tree of resting ones.
    mutable int32 MovesSinceSettling = 0;

    // Bumps the channels the body does not ignore.
    void NoteElementChanged(const FCollisionSceneBody& Body);
    void NoteEveryChannelChanged();
    std::array<uint64, ECC_MAX> ChannelRevisions{};

    int32 DeferDepth = 0;
    struct FPendingUpdate
    {
        TWeakObjectPtr<UPrimitiveComponent> Component;
        std::vector<FHitResult> SweepTouches;
    };
    std::vector<FPendingUpdate> PendingUpdates;
};
