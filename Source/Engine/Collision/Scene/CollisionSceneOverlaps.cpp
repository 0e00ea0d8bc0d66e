/*
 * Finds which components overlap, keeps the record of it on both sides and tells both when it
 * changes. UpdateOverlaps compares the pairs ComputeOverlaps finds now with the body's recorded
 * ones, edits the records, and queues a pair of events for each change. The queue goes to
 * RaiseEvents last, when the records already hold the new state, because handlers may move things
 * and come back in here. Between BeginDeferOverlapUpdates and the matching EndDeferOverlapUpdates,
 * updates are only noted, one entry per component, and run when the outermost scope closes.
 */
#include "Collision/BodyInstance.h"
#include "Collision/Scene/CollisionScene.h"
#include "Collision/Scene/CollisionSceneInternal.h"
#include "Core/Memory/ScratchArray.h"
#include "World/Actor.h"
#include "World/Components/PrimitiveComponent.h"

#include <algorithm>

namespace
{
// Asked of both sides of a pair, so one side with overlap events switched off is enough to keep
// the pair out.
bool CanGenerateOverlaps(const FCollisionSceneBody& Body)
{
    return Body.bQueryEnabled && Body.Body->GetGenerateOverlapEvents() && Body.Component->IsRegistered();
}

// Overlap events need each side to overlap (or block) the other and at least one to overlap.
bool IsOverlapPair(const FBodyInstance& A, const FBodyInstance& B)
{
    // The weaker response decides, which relies on the enum running Ignore, Overlap, Block.
    // Overlap with Block gives Overlap and counts; Block with Block gives Block and does not;
    // Ignore with anything gives Ignore.
    return std::min(A.GetResponseToChannel(B.GetObjectType()), B.GetResponseToChannel(A.GetObjectType())) ==
           ECR_Overlap;
}

class FPenetrationCallback : public btCollisionWorld::ContactResultCallback
{
public:
    btScalar addSingleResult(btManifoldPoint& Point, const btCollisionObjectWrapper* Wrapper0, int PartId0, int Index0,
                             const btCollisionObjectWrapper* Wrapper1, int PartId1, int Index1) override
    {
        (void)Wrapper0;
        (void)PartId0;
        (void)Index0;
        (void)Wrapper1;
        (void)PartId1;
        (void)Index1;
        // Bullet's distance is negative when shapes interpenetrate. A distance of -0.02 is a depth
        // of 0.02 cm and counts; -0.005 is within the tolerance and is mere touching. One deep
        // enough point settles it for the whole pair.
        bPenetrating = bPenetrating || -Point.getDistance() > CollisionTolerances::InitialOverlapCm;
        return 0;
    }
    bool bPenetrating = false;
};

// Every element whose box touches the query box.
class FElementBoxCallback : public btBroadphaseAabbCallback
{
public:
    bool process(const btBroadphaseProxy* Proxy) override
    {
        if (FSceneElement* Element = GetSceneElement(static_cast<const btCollisionObject*>(Proxy->m_clientObject)))
        {
            Found->push_back(Element);
        }
        return true;
    }
    TScratchArray<FSceneElement*> Found;
};

template <typename RecordType, typename PredicateType>
void EraseIf(std::vector<RecordType>& Records, PredicateType Predicate)
{
    Records.erase(std::remove_if(Records.begin(), Records.end(), Predicate), Records.end());
}
} // namespace

// Narrows down in three steps: the broadphase gives elements whose boxes meet, cheap filters drop
// most of the work, and Bullet's pair test confirms real penetration. The result holds each pair
// of items once.
void FCollisionScene::ComputeOverlaps(const FCollisionSceneBody& Body, std::vector<FOverlapKey>& OutOverlaps) const
{
    OutOverlaps.clear();
    if (!CanGenerateOverlaps(Body))
    {
        return;
    }
    // Must come before bInWorld, the transforms and the broadphase are read below. Bodies that
    // cannot overlap have left already and do not pay for it.
    PrepareForQuery();
    for (const auto& [Key, Element] : Body.Elements)
    {
        if (!Element->bInWorld || !Body.Body->IsElementQueried(*Element->Element, false))
        {
            continue;
        }
        btVector3 BoxMin;
        btVector3 BoxMax;
        Element->Object.getCollisionShape()->getAabb(Element->Object.getWorldTransform(), BoxMin, BoxMax);
        FElementBoxCallback Candidates;
        Broadphase->aabbTest(BoxMin, BoxMax, Candidates);
        for (FSceneElement* Other : *Candidates.Found)
        {
            const FCollisionSceneBody& OtherBody = *Other->Body;
            // Cheapest checks first. Two non-convex elements are skipped because Bullet has no
            // contact test between two triangle meshes.
            if (&OtherBody == &Body || !CanGenerateOverlaps(OtherBody) || !IsOverlapPair(*Body.Body, *OtherBody.Body) ||
                !OtherBody.Body->IsElementQueried(*Other->Element, false) ||
                (!Element->Element->IsConvex() && !Other->Element->IsConvex()))
            {
                continue;
            }
            const FOverlapKey Pair{OtherBody.Component, Other->Element->Item, Element->Element->Item};
            // Several elements may share an item, so the same pair can come up again. Checking
            // before the contact test also saves that test.
            if (std::find(OutOverlaps.begin(), OutOverlaps.end(), Pair) != OutOverlaps.end())
            {
                continue;
            }
            FPenetrationCallback Contact;
            World->contactPairTest(const_cast<btCollisionObject*>(&Element->Object), &Other->Object, Contact);
            if (Contact.bPenetrating)
            {
                OutOverlaps.push_back(Pair);
            }
        }
    }
}

// SweepTouches may be null. When given, it lists what a move passed through, including things no
// longer overlapped at its end.
void FCollisionScene::UpdateOverlaps(UPrimitiveComponent& Component, const std::vector<FHitResult>* SweepTouches)
{
    if (DeferDepth > 0)
    {
        const auto Same = [&Component](const FPendingUpdate& Update) { return Update.Component.Get() == &Component; };
        auto Found = std::find_if(PendingUpdates.begin(), PendingUpdates.end(), Same);
        if (Found == PendingUpdates.end())
        {
            // The push may move the array, so Found is fetched again rather than reused.
            PendingUpdates.push_back({&Component, {}});
            Found = std::prev(PendingUpdates.end());
        }
        if (SweepTouches)
        {
            // Touches of successive moves pile up in order: three deferred moves of a component
            // give one update that knows what all three met.
            Found->SweepTouches.insert(Found->SweepTouches.end(), SweepTouches->begin(), SweepTouches->end());
        }
        return;
    }
    FCollisionSceneBody* Body = FindBody(Component);
    // Nothing can begin or end: the hidden parts of every moving actor come here on each move.
    if (!Body || (Body->Body->Overlaps.empty() && !CanGenerateOverlaps(*Body)))
    {
        return;
    }
    const TScratchArray<FOverlapKey> CurrentScratch;
    std::vector<FOverlapKey>& Current = *CurrentScratch;
    ComputeOverlaps(*Body, Current);

    // A live reference to the body's own list: Begin and the loops below change it directly.
    std::vector<FBodyInstance::FOverlapRecord>& Records = Body->Body->Overlaps;
    // Handlers may re-enter: each update raises its own list.
    const TScratchArray<FPendingEvent> EventsScratch;
    std::vector<FPendingEvent>& Events = *EventsScratch;
    const auto Begin = [&](const FOverlapKey& Key, bool bFromSweep, const FHitResult& SweepResult)
    {
        Records.push_back({Key.Other, Key.OtherItem, Key.MyItem, bFromSweep});
        Key.Other->BodyInstance.Overlaps.push_back({&Component, Key.MyItem, Key.OtherItem, bFromSweep});
        Events.push_back({&Component, Key.Other, Key.OtherItem, true, bFromSweep, SweepResult});
        Events.push_back({Key.Other, &Component, Key.MyItem, true, bFromSweep, SweepResult.GetReversedHit()});
    };
    const auto IsRecorded = [&Records](const FOverlapKey& Key)
    {
        return std::any_of(Records.begin(), Records.end(),
                           [&Key](const FBodyInstance::FOverlapRecord& Record) {
                               return Record.Other.Get() == Key.Other && Record.OtherItem == Key.OtherItem &&
                                      Record.MyItem == Key.MyItem;
                           });
    };

    // Overlaps met on the way begin first, as if the move had stopped in each of them.
    if (SweepTouches && CanGenerateOverlaps(*Body))
    {
        for (const FHitResult& Touch : *SweepTouches)
        {
            UPrimitiveComponent* Other = Touch.GetComponent();
            const FCollisionSceneBody* OtherBody = Other ? FindBody(*Other) : nullptr;
            const FOverlapKey Key{Other, Touch.Item, Touch.MyItem};
            // Begin records the pair at once, so a second touch with the same items fails
            // IsRecorded and raises nothing.
            if (OtherBody && CanGenerateOverlaps(*OtherBody) && IsOverlapPair(*Body->Body, *OtherBody->Body) &&
                !IsRecorded(Key))
            {
                Begin(Key, true, Touch);
            }
        }
    }

    // Then what no longer overlaps ends.
    for (std::size_t Index = 0; Index < Records.size();)
    {
        // A copy, because the erase below would leave a reference pointing at the next record.
        const FBodyInstance::FOverlapRecord Record = Records[Index];
        UPrimitiveComponent* Other = Record.Other.Get();
        const FOverlapKey Key{Other, Record.OtherItem, Record.MyItem};
        // Pairs the sweep has just begun are checked too. One that was passed right through is not
        // in Current, so it gets its begin and its end in the same update.
        if (Other && std::find(Current.begin(), Current.end(), Key) != Current.end())
        {
            ++Index;
            continue;
        }
        Records.erase(Records.begin() + static_cast<std::ptrdiff_t>(Index));
        if (!Other)
        {
            // The other component is gone, so there is no mirror to remove and nobody to tell.
            // Index stays put, since the erase moved the next record into this slot.
            continue;
        }
        EraseIf(Other->BodyInstance.Overlaps,
                [&](const FBodyInstance::FOverlapRecord& Mirror) {
                    return Mirror.Other.Get() == &Component && Mirror.OtherItem == Record.MyItem &&
                           Mirror.MyItem == Record.OtherItem;
                });
        Events.push_back({&Component, Other, Record.OtherItem, false, false, FHitResult()});
        Events.push_back({Other, &Component, Record.MyItem, false, false, FHitResult()});
    }

    // Then what is new begins.
    for (const FOverlapKey& Key : Current)
    {
        // Pairs begun by the sweep are recorded by now and do not begin twice.
        if (!IsRecorded(Key))
        {
            Begin(Key, false, FHitResult());
        }
    }
    RaiseEvents(Events);
}

// Ends everything the body overlaps but only queues the events; the caller has to raise them.
void FCollisionScene::ClearOverlaps(FCollisionSceneBody& Body, std::vector<FPendingEvent>& OutEvents)
{
    std::vector<FBodyInstance::FOverlapRecord> Records;
    // Taking the list away first leaves the body without overlaps while the mirrors are removed.
    Records.swap(Body.Body->Overlaps);
    UPrimitiveComponent* Component = Body.Component;
    for (const FBodyInstance::FOverlapRecord& Record : Records)
    {
        UPrimitiveComponent* Other = Record.Other.Get();
        if (!Other)
        {
            continue;
        }
        EraseIf(Other->BodyInstance.Overlaps,
                [&](const FBodyInstance::FOverlapRecord& Mirror) {
                    return Mirror.Other.Get() == Component && Mirror.OtherItem == Record.MyItem &&
                           Mirror.MyItem == Record.OtherItem;
                });
        OutEvents.push_back({Component, Other, Record.OtherItem, false, false, FHitResult()});
        OutEvents.push_back({Other, Component, Record.MyItem, false, false, FHitResult()});
    }
}

// Calls handlers in the order queued. Receiver and Other must not be null here; the code that
// queues events checks that or takes them from live bodies.
void FCollisionScene::RaiseEvents(const std::vector<FPendingEvent>& Events)
{
    for (const FPendingEvent& Event : Events)
    {
        UPrimitiveComponent* Receiver = Event.Receiver;
        AActor* OtherActor = Event.Other->GetOwner();
        if (Event.bBegin)
        {
            Receiver->OnComponentBeginOverlap.Broadcast(Receiver, OtherActor, Event.Other, Event.OtherItem,
                                                        Event.bFromSweep, Event.SweepResult);
        }
        else
        {
            Receiver->OnComponentEndOverlap.Broadcast(Receiver, OtherActor, Event.Other, Event.OtherItem);
        }
    }
}

void FCollisionScene::BeginDeferOverlapUpdates()
{
    ++DeferDepth;
}

void FCollisionScene::EndDeferOverlapUpdates()
{
    // Scopes nest: going from 2 to 1 returns here, going from 1 to 0 runs the updates. A call at
    // depth zero changes nothing.
    if (DeferDepth <= 0 || --DeferDepth > 0)
    {
        return;
    }
    while (!PendingUpdates.empty())
    {
        // Swapped with a scratch so both arrays keep their capacity for the next move.
        const TScratchArray<FPendingUpdate> Updates;
        Updates->swap(PendingUpdates);
        // Works on the swapped-out list, so entries added to PendingUpdates by a handler cannot
        // disturb this loop; the outer loop picks them up.
        for (const FPendingUpdate& Update : *Updates)
        {
            // The component may have been destroyed since its update was noted.
            if (UPrimitiveComponent* Component = Update.Component.Get())
            {
                UpdateOverlaps(*Component, Update.SweepTouches.empty() ? nullptr : &Update.SweepTouches);
            }
        }
    }
}
