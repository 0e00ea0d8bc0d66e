#include "Collision/Scene/CollisionScene.h"

#include "Collision/BodyInstance.h"
#include "Collision/Scene/BroadphaseSettling.h"
#include "Collision/Scene/CollisionSceneInternal.h"
#include "World/Actor.h"
#include "World/Components/PrimitiveComponent.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>
#include <atomic>

namespace
{
// A broadphase tree is rebuilt before a query once this many leaves came or went since its last
// rebuild (and at least a quarter of its leaves): incremental insertion alone lets it degrade.
constexpr int32 MinChangesBeforeTreeRebuild = 256;
// A rebuild splits the elements top-down until this few remain, then pairs them bottom-up. The
// bottom-up pass is cubic in that count: at Bullet's default of 128 a city's few thousand elements
// took some 50 ms, a hitch on the game thread; at 16 they take a few, with trees as quick to query.
constexpr int TreeRebuildBottomUpLeaves = 16;
constexpr btScalar MovingBoundsLookAhead = 1.0f;
constexpr btScalar MovingBoundsSlackCm = 5.0f;
constexpr int32 MinMovesBeforeSettling = 256;

// One count for every scene, so no two scenes ever show the same revision.
std::atomic<uint64> GNextChannelRevision{1};

uint64 NextChannelRevision()
{
    return GNextChannelRevision.fetch_add(1, std::memory_order_relaxed);
}

bool ComputeQueryEnabled(const UPrimitiveComponent& Component)
{
    const AActor* Owner = Component.GetOwner();
    return CollisionEnabledHasQuery(Component.BodyInstance.GetCollisionEnabled()) &&
           (!Owner || Owner->GetActorEnableCollision());
}

// A body out of the scene whose component cannot sweep itself needs no placement: the hidden parts
// of a moving actor would otherwise pay for one every move.
bool IsPlacementDeferred(const FCollisionSceneBody& Body)
{
    return !Body.bQueryEnabled && !CollisionEnabledHasQuery(Body.Body->GetCollisionEnabled());
}
} // namespace

// Section: construction ---------------------------------------------------------------------------

FCollisionScene::FCollisionScene()
{
    Configuration = std::make_unique<btDefaultCollisionConfiguration>();
    Dispatcher = std::make_unique<btCollisionDispatcher>(Configuration.get());
    // Queries only: no pairs are ever kept.
    PairCache = std::make_unique<btNullPairCache>();
    Broadphase = std::make_unique<btDbvtBroadphase>(PairCache.get());
    Broadphase->m_deferedcollide = true;
    // A moved element keeps its tree leaf until it leaves bounds stretched this much of its own size
    // ahead of its motion: something moving a few centimetres a frame would otherwise be taken out
    // of the tree and put back on every move.
    Broadphase->m_prediction = MovingBoundsLookAhead;
    // Bullet's slack around such bounds on every side is made for metres (process-wide, and the
    // same for every scene); centimetres of it let a height that wobbles stay inside them.
    gDbvtMargin = MovingBoundsSlackCm;
    World = std::make_unique<btCollisionWorld>(Dispatcher.get(), Broadphase.get(), Configuration.get());
    Columns = std::make_unique<FElementColumnIndex>();
    NoteEveryChannelChanged();
}

FCollisionScene::~FCollisionScene()
{
    DetachAll();
    World.reset();
    Broadphase.reset();
    PairCache.reset();
    Dispatcher.reset();
    Configuration.reset();
}

void FCollisionScene::DetachAll()
{
    for (auto& [Component, Body] : Bodies)
    {
        for (auto& [Key, Element] : Body->Elements)
        {
            LinkElement(*Element, false);
        }
        Body->Body->Scene = nullptr;
        Body->Body->SceneBody = nullptr;
        Body->Body->Overlaps.clear();
    }
    Bodies.clear();
    PendingUpdates.clear();
}

// Section: bodies ---------------------------------------------------------------------------------

FCollisionSceneBody* FCollisionScene::FindBody(const UPrimitiveComponent& Component) const
{
    const FBodyInstance& Instance = Component.BodyInstance;
    return Instance.Scene == this ? Instance.SceneBody : nullptr;
}

void FCollisionScene::AddBody(UPrimitiveComponent& Component)
{
    FBodyInstance& Instance = Component.BodyInstance;
    if (Instance.SceneBody)
    {
        return;
    }
    auto Body = std::make_unique<FCollisionSceneBody>();
    Body->Component = &Component;
    Body->Body = &Instance;
    Body->bQueryEnabled = ComputeQueryEnabled(Component);
    Instance.Scene = this;
    Instance.SceneBody = Body.get();
    FCollisionSceneBody& Added = *Body;
    Bodies.emplace(&Component, std::move(Body));
    for (const auto& [Key, Element] : Instance.Elements)
    {
        CreateElement(Added, Key);
    }
}

void FCollisionScene::RemoveBody(UPrimitiveComponent& Component)
{
    FCollisionSceneBody* Body = FindBody(Component);
    if (!Body)
    {
        return;
    }
    std::vector<FPendingEvent> Events;
    ClearOverlaps(*Body, Events);
    while (!Body->Elements.empty())
    {
        DestroyElement(*Body, Body->Elements.begin()->first);
    }
    Component.BodyInstance.Scene = nullptr;
    Component.BodyInstance.SceneBody = nullptr;
    Bodies.erase(&Component);
    RaiseEvents(Events);
}

void FCollisionScene::UpdateBodyTransform(UPrimitiveComponent& Component)
{
    FCollisionSceneBody* Body = FindBody(Component);
    if (!Body)
    {
        return;
    }
    if (IsPlacementDeferred(*Body))
    {
        Body->bPlacementStale = true;
        return;
    }
    Body->bPlacementStale = false;
    for (auto& [Key, Element] : Body->Elements)
    {
        PlaceElement(*Element, false);
    }
}

bool FCollisionScene::CanDeferBodyMove(const UPrimitiveComponent& Component) const
{
    const FCollisionSceneBody* Body = Component.BodyInstance.SceneBody;
    return !Body || (DeferDepth == 0 && IsPlacementDeferred(*Body) && Body->Body->Overlaps.empty());
}

void FCollisionScene::NoteBodyMoveDeferred(UPrimitiveComponent& Component)
{
    if (FCollisionSceneBody* Body = Component.BodyInstance.SceneBody)
    {
        Body->bPlacementStale = true;
    }
}

void FCollisionScene::UpdateBodyFilter(UPrimitiveComponent& Component)
{
    FCollisionSceneBody* Body = FindBody(Component);
    if (!Body)
    {
        return;
    }
    NoteEveryChannelChanged();
    const bool bQueryEnabled = ComputeQueryEnabled(Component);
    const bool bWasQueryEnabled = Body->bQueryEnabled;
    Body->bQueryEnabled = bQueryEnabled;
    if (Body->bPlacementStale && !IsPlacementDeferred(*Body))
    {
        UpdateBodyTransform(Component);
    }
    if (bQueryEnabled == bWasQueryEnabled)
    {
        return;
    }
    for (auto& [Key, Element] : Body->Elements)
    {
        LinkElement(*Element, bQueryEnabled);
    }
}

// Section: elements -------------------------------------------------------------------------------

void FCollisionScene::OnElementSet(FBodyInstance& Instance, int32 Key)
{
    if (Instance.Scene != this || !Instance.SceneBody)
    {
        return;
    }
    FCollisionSceneBody& Body = *Instance.SceneBody;
    const auto Source = Instance.Elements.find(Key);
    const auto Existing = Body.Elements.find(Key);
    if (Source == Instance.Elements.end() || Existing == Body.Elements.end())
    {
        DestroyElement(Body, Key);
        CreateElement(Body, Key);
        return;
    }
    // A resized element keeps its object and its tree leaf: an agent set up after its spawn
    // would otherwise leave the tree and enter it again, wearing it towards a rebuild.
    Existing->second->Element = &Source->second;
    PlaceElement(*Existing->second, true);
}

void FCollisionScene::OnElementMoved(FBodyInstance& Instance, int32 Key)
{
    if (Instance.Scene != this || !Instance.SceneBody)
    {
        return;
    }
    const auto Found = Instance.SceneBody->Elements.find(Key);
    if (Found != Instance.SceneBody->Elements.end())
    {
        PlaceElement(*Found->second, false);
    }
}

void FCollisionScene::OnElementRemoving(FBodyInstance& Instance, int32 Key)
{
    if (Instance.Scene == this && Instance.SceneBody)
    {
        DestroyElement(*Instance.SceneBody, Key);
    }
}

void FCollisionScene::CreateElement(FCollisionSceneBody& Body, int32 Key)
{
    const auto Found = Body.Body->Elements.find(Key);
    if (Found == Body.Body->Elements.end())
    {
        return;
    }
    auto Element = std::make_unique<FSceneElement>();
    Element->Body = &Body;
    Element->Element = &Found->second;
    Element->Object.setUserPointer(Element.get());
    Element->Object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    FSceneElement& Created = *Element;
    Body.Elements[Key] = std::move(Element);
    PlaceElement(Created, true);
}

void FCollisionScene::DestroyElement(FCollisionSceneBody& Body, int32 Key)
{
    const auto Found = Body.Elements.find(Key);
    if (Found == Body.Elements.end())
    {
        return;
    }
    LinkElement(*Found->second, false);
    Body.Elements.erase(Found);
}

void FCollisionScene::PlaceElement(FSceneElement& Element, bool bRebuildShape)
{
    const FElementPose NewPose = ComputeElementPose(*Element.Element, Element.Body->Component->GetComponentTransform());
    const FElementPose& OldPose = Element.Pose;
    const bool bSizeChanged = NewPose.bValid != OldPose.bValid || NewPose.BoxExtent != OldPose.BoxExtent ||
                              NewPose.Radius != OldPose.Radius || NewPose.HalfHeight != OldPose.HalfHeight ||
                              NewPose.MeshScale != OldPose.MeshScale;
    Element.Pose = NewPose;
    if (bRebuildShape || bSizeChanged)
    {
        FElementShape NewShape;
        MakeElementShape(*Element.Element, Element.Pose, NewShape);
        // The scene keeps no contact pairs, so an object that stays in the world may change its
        // shape where it is: only its bounds follow, as for a move.
        const bool bSwapInPlace = Element.bInWorld && NewShape.Shape && Element.Body->bQueryEnabled;
        if (!bSwapInPlace)
        {
            LinkElement(Element, false);
        }
        Element.Object.setCollisionShape(NewShape.Shape);
        Element.Shape = std::move(NewShape);
        Element.Object.setWorldTransform(Element.Pose.ToBulletTransform());
        if (!bSwapInPlace)
        {
            LinkElement(Element, Element.Body->bQueryEnabled);
            return;
        }
    }
    else
    {
        Element.Object.setWorldTransform(Element.Pose.ToBulletTransform());
    }
    if (Element.bInWorld)
    {
        World->updateSingleAabb(&Element.Object);
        FileElement(Element);
        ++MovesSinceSettling;
        NoteElementChanged(*Element.Body);
    }
}

void FCollisionScene::LinkElement(FSceneElement& Element, bool bShouldBeInWorld)
{
    bShouldBeInWorld = bShouldBeInWorld && Element.Shape.Shape != nullptr;
    if (bShouldBeInWorld == Element.bInWorld)
    {
        return;
    }
    if (bShouldBeInWorld)
    {
        // A new leaf enters the moving elements' tree.
        World->addCollisionObject(&Element.Object);
        FileElement(Element);
        ++TreeChanges[0];
    }
    else
    {
        const auto* const Proxy = static_cast<const btDbvtProxy*>(Element.Object.getBroadphaseHandle());
        ++TreeChanges[Proxy && Proxy->stage == btDbvtBroadphase::STAGECOUNT ? 1 : 0];
        World->removeCollisionObject(&Element.Object);
        Columns->Remove(Element);
    }
    Element.bInWorld = bShouldBeInWorld;
    ++MovesSinceSettling;
    NoteElementChanged(*Element.Body);
    // Not only before the next query: a burst of entries (a crowd spawned along a street) would
    // each descend the chain the ones before them grew, quadratic in the burst.
    RebuildTreeIfWorn();
}

void FCollisionScene::FileElement(FSceneElement& Element)
{
    const btBroadphaseProxy* const Proxy = Element.Object.getBroadphaseHandle();
    if (!Proxy)
    {
        Columns->Remove(Element);
        return;
    }
    Columns->Place(Element, FromBullet(Proxy->m_aabbMin), FromBullet(Proxy->m_aabbMax));
}

// Section: revisions ------------------------------------------------------------------------------

uint64 FCollisionScene::GetChannelRevision(ECollisionChannel Channel) const
{
    return Channel < ECC_MAX ? ChannelRevisions[Channel] : 0;
}

void FCollisionScene::NoteSettingsChanged()
{
    NoteEveryChannelChanged();
}

void FCollisionScene::NoteElementChanged(const FCollisionSceneBody& Body)
{
    const uint64 Revision = NextChannelRevision();
    for (int32 Channel = 0; Channel < ECC_MAX; ++Channel)
    {
        if (Body.Body->GetResponseToChannel(static_cast<ECollisionChannel>(Channel)) != ECR_Ignore)
        {
            ChannelRevisions[Channel] = Revision;
        }
    }
}

void FCollisionScene::NoteEveryChannelChanged()
{
    ChannelRevisions.fill(NextChannelRevision());
}

void FCollisionScene::PrepareForQuery() const
{
    const int32 NumObjects = World->getNumCollisionObjects();
    // As many moves as there are elements is at least a frame of everything that moves each frame.
    if (MovesSinceSettling >= std::max(MinMovesBeforeSettling, NumObjects))
    {
        MovesSinceSettling = 0;
        // Each settled leaf leaves the moving tree for the resting one.
        const int32 Settled = SettleIdleProxies(*Broadphase);
        TreeChanges[0] += Settled;
        TreeChanges[1] += Settled;
    }
    RebuildTreeIfWorn();
}

void FCollisionScene::RebuildTreeIfWorn() const
{
    for (int32 Tree = 0; Tree < 2; ++Tree)
    {
        btDbvt& Set = Broadphase->m_sets[Tree];
        if (TreeChanges[Tree] >= MinChangesBeforeTreeRebuild && TreeChanges[Tree] * 4 >= Set.m_leaves)
        {
            Set.optimizeTopDown(TreeRebuildBottomUpLeaves);
            TreeChanges[Tree] = 0;
        }
    }
}
