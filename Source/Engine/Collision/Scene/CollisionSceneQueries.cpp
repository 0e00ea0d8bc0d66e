/*
 * Answers the scene's line traces, sweeps and overlap tests. Traces and sweeps share one path:
 * Bullet callbacks turn what they meet into FCandidateHit, FHitGatherer merges and orders those
 * and cuts them to the query mode, and FinishHits writes the FHitResult list and says whether
 * anything blocked. A sweep first collects what the shape starts inside of, then casts it past
 * those elements. Overlap uses the first of these steps alone, and vertical blocking traces take a
 * shortcut through the column index. Each query calls PrepareForQuery before it touches the world,
 * the broadphase or the columns.
 */
#include "Collision/BodyInstance.h"
#include "Collision/Scene/CollisionScene.h"
#include "Collision/Scene/CollisionSceneInternal.h"
#include "Collision/Scene/ElementRaycast.h"
#include "Collision/Scene/SweptBoundsTest.h"
#include "Core/Memory/ScratchArray.h"
#include "World/Actor.h"
#include "World/Components/PrimitiveComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Section: gathering hits -------------------------------------------------------------------------

// A hit before it becomes an FHitResult: times are fractions of the query's segment.
struct FCandidateHit
{
    const FSceneElement* Element = nullptr;
    // 0 is the start of the segment and 1 its end.
    double Time = 1.0;
    FVector ImpactPoint = FVector::ZeroVector;
    // Normal belongs to the moving shape and ImpactNormal to the surface it met. They are the same
    // for line traces and for starting overlaps.
    FVector Normal = FVector::ZeroVector;
    FVector ImpactNormal = FVector::ZeroVector;
    double PenetrationDepth = 0.0;
    int32 FaceIndex = INDEX_NONE;
    // The moving component's own item; stays INDEX_NONE for line traces and for sweeps of a plain
    // shape.
    int32 MyItem = INDEX_NONE;
    // Position among the gathered hits, the sort's last tie-break.
    int32 Arrival = 0;
    bool bBlocking = false;
    bool bStartPenetrating = false;
};

// Keeps the nearest hit per component and instance, and the nearest blocking time.
class FHitGatherer
{
public:
    void Add(const FCandidateHit& Hit)
    {
        // Done before the merge below, so a block counts for the nearest blocking time even if its
        // hit is not the one kept for that item.
        if (Hit.bBlocking)
        {
            ClosestBlockingTime = std::min(ClosestBlockingTime, Hit.Time);
        }
        for (FCandidateHit& Existing : *HitsScratch)
        {
            // Elements of one body with the same item count as one thing hit. Contacts at times
            // 0.3 and 0.6 on two such elements leave a single hit at 0.3.
            if (Existing.Element->Body == Hit.Element->Body &&
                Existing.Element->Element->Item == Hit.Element->Element->Item)
            {
                if (IsBefore(Hit, Existing))
                {
                    Existing = Hit;
                }
                return;
            }
        }
        HitsScratch->push_back(Hit);
    }

    // Infinity until something blocks, so callers clamp it to the length of the query.
    double GetClosestBlockingTime() const { return ClosestBlockingTime; }

    // Sorted and cut down, in place, to what the mode returns.
    std::vector<FCandidateHit>& Finish(ECollisionQueryMode Mode)
    {
        std::vector<FCandidateHit>& Hits = *HitsScratch;
        // Arrival order breaks ties, as a stable sort would, without its temporary buffer.
        for (std::size_t Index = 0; Index < Hits.size(); ++Index)
        {
            // Gives each hit a distinct number, so the comparison below never finds two hits equal
            // and the result does not depend on how std::sort works.
            Hits[Index].Arrival = static_cast<int32>(Index);
        }
        std::sort(Hits.begin(), Hits.end(),
                  [](const FCandidateHit& A, const FCandidateHit& B)
                  { return IsBefore(A, B) || (!IsBefore(B, A) && A.Arrival < B.Arrival); });
        // With a touch at 0.2, a block at 0.5 and a touch at 0.7, Single returns the block alone,
        // Multi the touch at 0.2 and the block, and All the three of them.
        if (Mode == ECollisionQueryMode::Single)
        {
            const auto Blocking =
                std::find_if(Hits.begin(), Hits.end(), [](const FCandidateHit& Hit) { return Hit.bBlocking; });
            if (Blocking == Hits.end())
            {
                // Touches alone are no result for a single query.
                Hits.clear();
                return Hits;
            }
            // The block is copied to the front before the resize drops the rest, its old place
            // included.
            Hits.front() = *Blocking;
            Hits.resize(1);
        }
        else if (Mode == ECollisionQueryMode::Multi)
        {
            const auto Blocking =
                std::find_if(Hits.begin(), Hits.end(), [](const FCandidateHit& Hit) { return Hit.bBlocking; });
            if (Blocking != Hits.end())
            {
                // The block itself stays as the last hit. Without any block, Multi keeps every
                // touch.
                Hits.erase(Blocking + 1, Hits.end());
            }
        }
        return Hits;
    }

private:
    // Earlier first; at the same time what starts inside comes first, touches before blocks,
    // deeper before shallower.
    static bool IsBefore(const FCandidateHit& A, const FCandidateHit& B)
    {
        // Both the merge in Add and the sort use this order, so the hit kept for an item is the
        // one that would have sorted first.
        if (A.Time != B.Time)
        {
            return A.Time < B.Time;
        }
        if (A.bStartPenetrating != B.bStartPenetrating)
        {
            return A.bStartPenetrating;
        }
        if (A.bBlocking != B.bBlocking)
        {
            return !A.bBlocking;
        }
        return A.PenetrationDepth > B.PenetrationDepth;
    }

    TScratchArray<FCandidateHit> HitsScratch;
    double ClosestBlockingTime = std::numeric_limits<double>::infinity();
};

// Location is passed in because it differs by query: the impact point for a line, the shape's
// stopping place for a sweep.
FHitResult MakeHitResult(const FCandidateHit& Hit, const FVector& TraceStart, const FVector& TraceEnd,
                         const FVector& Location)
{
    FHitResult Result(TraceStart, TraceEnd);
    UPrimitiveComponent* Component = Hit.Element->Body->Component;
    Result.bBlockingHit = Hit.bBlocking;
    Result.bStartPenetrating = Hit.bStartPenetrating;
    Result.Time = static_cast<float>(Hit.Time);
    Result.Location = Location;
    // Measured to Location, so for sweeps it is the pulled-back distance and agrees with Time.
    Result.Distance = static_cast<float>((Location - TraceStart).Size());
    Result.ImpactPoint = Hit.ImpactPoint;
    Result.Normal = Hit.Normal;
    Result.ImpactNormal = Hit.ImpactNormal;
    Result.PenetrationDepth = static_cast<float>(Hit.PenetrationDepth);
    Result.FaceIndex = Hit.FaceIndex;
    Result.Item = Hit.Element->Element->Item;
    Result.MyItem = Hit.MyItem;
    Result.Component = Component;
    Result.Actor = Component->GetOwner();
    return Result;
}

ECollisionResponse GetElementResponse(const FCollisionQueryFilter& Filter, const FSceneElement& Element)
{
    const FCollisionSceneBody& Body = *Element.Body;
    return Filter.GetResponse(*Body.Component, *Body.Body, *Element.Element);
}

// Section: line traces ----------------------------------------------------------------------------

class FLineTraceCallback : public btBroadphaseRayCallback
{
public:
    // Fills in the ray fields of Bullet's base class, which its broadphase reads for the box test.
    // Delta must not have zero length, or normalizing it fails; LineTrace turns such queries away.
    FLineTraceCallback(const FVector& InStart, const FVector& InDelta, const FCollisionQueryFilter& InFilter,
                       ECollisionQueryMode InMode, FHitGatherer& InGatherer)
        : Start(InStart), Delta(InDelta), Filter(InFilter), Mode(InMode), Gatherer(InGatherer)
    {
        const btVector3 Direction = ToBullet(Delta).normalized();
        for (int32 Axis = 0; Axis < 3; ++Axis)
        {
            // A ray parallel to an axis would divide by zero, so a huge number stands in. For a
            // Delta of (0, 0, -200) the inverse is (large, large, -1), only the Z sign is set and
            // m_lambda_max is 200.
            m_rayDirectionInverse[Axis] =
                Direction[Axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / Direction[Axis];
            m_signs[Axis] = m_rayDirectionInverse[Axis] < btScalar(0.0);
        }
        m_lambda_max = Direction.dot(ToBullet(Delta));
    }

    // Called for elements whose widened box the line crosses, in no useful order. The filter runs
    // before the exact test because it is cheaper, and the gatherer does the sorting.
    bool process(const btBroadphaseProxy* Proxy) override
    {
        const FSceneElement* Element = GetSceneElement(static_cast<const btCollisionObject*>(Proxy->m_clientObject));
        if (!Element)
        {
            return true;
        }
        const ECollisionResponse Response = GetElementResponse(Filter, *Element);
        if (Response == ECR_Ignore)
        {
            return true;
        }
        FElementRayHit RayHit;
        // Unless every hit is wanted, nothing past the nearest block is returned, so the exact test
        // may stop there.
        const double MaxTime =
            Mode == ECollisionQueryMode::All ? 1.0 : std::min(1.0, Gatherer.GetClosestBlockingTime());
        if (!RaycastElement(*Element->Element, Element->Pose, Start, Delta, MaxTime, RayHit))
        {
            return true;
        }
        FCandidateHit Hit;
        Hit.Element = Element;
        Hit.Time = RayHit.Time;
        Hit.ImpactPoint = RayHit.ImpactPoint;
        // A line has no shape of its own, so the surface normal serves as both.
        Hit.Normal = RayHit.ImpactNormal;
        Hit.ImpactNormal = RayHit.ImpactNormal;
        Hit.FaceIndex = RayHit.FaceIndex;
        Hit.bBlocking = Response == ECR_Block;
        Hit.bStartPenetrating = RayHit.bStartPenetrating;
        Gatherer.Add(Hit);
        return true;
    }

private:
    const FVector Start;
    const FVector Delta;
    const FCollisionQueryFilter& Filter;
    const ECollisionQueryMode Mode;
    FHitGatherer& Gatherer;
};

// Section: sweeps ---------------------------------------------------------------------------------

// The swept shape's own normal at a contact: from the contact to the shape's core (its centre, or
// the nearest point of a capsule's axis).
FVector GetShapeNormal(const FCollisionShape& Shape, const FQuat& Rotation, const FVector& Center,
                       const FVector& ContactPoint, const FVector& Fallback)
{
    // Works for round shapes, where the normal at a surface point leads straight to the core. A
    // box has no such core and takes the fallback.
    FVector Core = Center;
    if (Shape.IsCapsule())
    {
        const FVector Axis = Rotation.RotateVector(FVector::UpVector);
        const double HalfSegment = Shape.GetCapsuleAxisHalfLength();
        // Projects the contact onto the axis and clamps it to the segment. With a half segment of
        // 40, a contact 55 up the axis uses the cap's centre at 40, and one at 10 uses the axis
        // point at 10.
        Core = Center + Axis * std::clamp((ContactPoint - Center) | Axis, -HalfSegment, HalfSegment);
    }
    else if (!Shape.IsSphere())
    {
        return Fallback;
    }
    const FVector Normal = (Core - ContactPoint).GetSafeNormal();
    // A contact right on the core gives no direction, hence the fallback.
    return Normal.IsZero() ? Fallback : Normal;
}

// The hit triangle's normal, exact, facing Toward.
bool GetTriangleNormal(const FSceneElement& Element, int32 TriangleIndex, const FVector& Toward, FVector& OutNormal)
{
    const FCollisionElement& Description = *Element.Element;
    // Also turns away INDEX_NONE, which callers pass when Bullet named no triangle. The caller
    // then keeps Bullet's normal.
    if (Description.Shape != ECollisionElementShape::TriangleMesh || !Description.Mesh || TriangleIndex < 0 ||
        TriangleIndex >= Description.Mesh->GetNumTriangles())
    {
        return false;
    }
    const std::vector<FVector>& Vertices = Description.Mesh->GetVertices();
    const std::vector<int32>& Indices = Description.Mesh->GetIndices();
    const FVector& V0 = Vertices[Indices[3 * TriangleIndex]];
    const FVector& V1 = Vertices[Indices[3 * TriangleIndex + 1]];
    const FVector& V2 = Vertices[Indices[3 * TriangleIndex + 2]];
    const FVector& Scale = Element.Pose.MeshScale;
    // Normals scale by the inverse of what points scale by. Under a scale of (2, 1, 1) a face with
    // normal (1, 1, 0) gets (0.5, 1, 0), which is still square to the stretched face; its length
    // is put right after the rotation.
    const FVector LocalNormal = ((V1 - V0) ^ (V2 - V0)) * FVector(1.0 / Scale.X, 1.0 / Scale.Y, 1.0 / Scale.Z);
    OutNormal = Element.Pose.Rotation.RotateVector(LocalNormal).GetSafeNormal();
    // A triangle without area has no normal.
    if (OutNormal.IsZero())
    {
        return false;
    }
    // The sign of the cross product depends on the winding and on mirrored scales, so the side is
    // chosen by Toward instead.
    if ((OutNormal | Toward) < 0.0)
    {
        OutNormal = -OutNormal;
    }
    return true;
}

// What one swept shape meets: the elements it starts inside of, then the first contact with
// each other element along the way.
struct FSweepRequest
{
    // CastShape is what Bullet moves, and Shape describes the same form for working out normals.
    // Both are borrowed and must outlive the request.
    const btConvexShape* CastShape = nullptr;
    const FCollisionShape* Shape = nullptr;
    FQuat Rotation = FQuat::Identity;
    FVector Start = FVector::ZeroVector;
    FVector Delta = FVector::ZeroVector;
    int32 MyItem = INDEX_NONE;
    ECollisionQueryMode Mode = ECollisionQueryMode::Single;
};

// Collects the deepest contact per element for a shape standing still. Sweeps use it for what they
// start inside of, Overlap for its whole answer.
class FInitialOverlapCallback : public btCollisionWorld::ContactResultCallback
{
public:
    FInitialOverlapCallback(const btCollisionObject& InQuery, const FCollisionQueryFilter& InFilter)
        : Query(InQuery), Filter(InFilter)
    {
    }

    // Replaces Bullet's own group and mask check, so the filter alone decides, and ignored
    // elements never reach the contact test.
    bool needsCollision(btBroadphaseProxy* Proxy) const override
    {
        const FSceneElement* Element = GetSceneElement(static_cast<const btCollisionObject*>(Proxy->m_clientObject));
        return Element && GetElementResponse(Filter, *Element) != ECR_Ignore;
    }

    btScalar addSingleResult(btManifoldPoint& Point, const btCollisionObjectWrapper* Wrapper0, int PartId0, int Index0,
                             const btCollisionObjectWrapper* Wrapper1, int PartId1, int Index1) override
    {
        (void)PartId0;
        (void)PartId1;
        // Bullet may hand over the pair in either order. The side the query is on decides which
        // object, point and index belong to the element and which way the normal points.
        const bool bQueryIsFirst = Wrapper0->getCollisionObject() == &Query;
        const btCollisionObject* Other =
            bQueryIsFirst ? Wrapper1->getCollisionObject() : Wrapper0->getCollisionObject();
        const FSceneElement* Element = GetSceneElement(Other);
        const double Depth = -static_cast<double>(Point.getDistance());
        // Mere touching does not count as starting inside, so a shape resting on a floor can still
        // be swept along it.
        if (!Element || Depth <= CollisionTolerances::InitialOverlapCm)
        {
            return 0;
        }
        // The normal points from the second object to the first; the result pushes the query out.
        const FVector PushOut = FromBullet(Point.m_normalWorldOnB) * (bQueryIsFirst ? 1.0 : -1.0);
        // The contact point on the element's surface, not on the query shape's.
        const FVector OtherPoint =
            FromBullet(bQueryIsFirst ? Point.getPositionWorldOnB() : Point.getPositionWorldOnA());
        for (FContact& Contact : *Contacts)
        {
            if (Contact.Element == Element)
            {
                // One element can give several contact points. The deepest is kept, as its normal
                // says best how to get out.
                if (Depth > Contact.Depth)
                {
                    Contact = {Element, Depth, PushOut, OtherPoint, bQueryIsFirst ? Index1 : Index0};
                }
                return 0;
            }
        }
        Contacts->push_back({Element, Depth, PushOut, OtherPoint, bQueryIsFirst ? Index1 : Index0});
        return 0;
    }

    struct FContact
    {
        const FSceneElement* Element;
        double Depth;
        FVector PushOut;
        FVector Point;
        int32 TriangleIndex;
    };
    TScratchArray<FContact> Contacts;

private:
    const btCollisionObject& Query;
    const FCollisionQueryFilter& Filter;
};

// Turns the contacts of Bullet's convex cast into candidate hits. Elements the shape started
// inside of are left out, since they have been reported at time 0.
class FSweepCallback : public btCollisionWorld::ConvexResultCallback
{
public:
    FSweepCallback(const FSweepRequest& InRequest, const FCollisionQueryFilter& InFilter,
                   const std::vector<const FSceneElement*>& InStartedInside)
        : Request(InRequest), Filter(InFilter), StartedInside(InStartedInside)
    {
    }

    bool needsCollision(btBroadphaseProxy* Proxy) const override
    {
        const FSceneElement* Element = GetSceneElement(static_cast<const btCollisionObject*>(Proxy->m_clientObject));
        return Element && GetElementResponse(Filter, *Element) != ECR_Ignore &&
               std::find(StartedInside.begin(), StartedInside.end(), Element) == StartedInside.end();
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& Result, bool bNormalInWorldSpace) override
    {
        const FSceneElement* Element = GetSceneElement(Result.m_hitCollisionObject);
        if (!Element)
        {
            return Result.m_hitFraction;
        }
        FVector BulletNormal = FromBullet(Result.m_hitNormalLocal);
        if (!bNormalInWorldSpace)
        {
            // Bullet may report the normal in the hit object's space, so it is rotated into the
            // world first.
            BulletNormal =
                FromBullet(Result.m_hitCollisionObject->getWorldTransform().getBasis() * Result.m_hitNormalLocal);
        }
        BulletNormal = BulletNormal.GetSafeNormal();
        // The normal must face against the motion, so one pointing along Delta is turned round.
        if ((BulletNormal | Request.Delta) > 0.0)
        {
            BulletNormal = -BulletNormal;
        }
        FCandidateHit Hit;
        Hit.Element = Element;
        // The cast runs from Start to Start plus Delta, so Bullet's fraction is already the time
        // along the query.
        Hit.Time = static_cast<double>(Result.m_hitFraction);
        Hit.ImpactPoint = FromBullet(Result.m_hitPointLocal);
        Hit.bBlocking = GetElementResponse(Filter, *Element) == ECR_Block;
        Hit.MyItem = Request.MyItem;
        // Bullet gives shape info for hits on parts such as mesh triangles and null otherwise.
        const int32 TriangleIndex = Result.m_localShapeInfo ? Result.m_localShapeInfo->m_triangleIndex : INDEX_NONE;
        FVector TriangleNormal;
        const bool bTriangle = GetTriangleNormal(*Element, TriangleIndex, -Request.Delta, TriangleNormal);
        const FVector Center = Request.Start + Request.Delta * Hit.Time;
        // Needs the shape's centre at the moment of contact, not at the start. Boxes get the
        // surface normal instead.
        Hit.Normal = GetShapeNormal(*Request.Shape, Request.Rotation, Center, Hit.ImpactPoint,
                                    bTriangle ? TriangleNormal : BulletNormal);
        Hit.ImpactNormal = bTriangle ? TriangleNormal : BulletNormal;
        if (bTriangle)
        {
            // The face seen from the shape's side.
            if ((Hit.ImpactNormal | Hit.Normal) < 0.0)
            {
                Hit.ImpactNormal = -Hit.ImpactNormal;
            }
            // Maps the triangle Bullet hit back to its index in the source mesh, then shifts it by
            // the element's base.
            Hit.FaceIndex =
                Element->Element->FaceIndexBase + Element->Element->Mesh->GetSourceTriangleIndex(TriangleIndex);
        }
        Hits->push_back(Hit);
        if (Hit.bBlocking && Request.Mode != ECollisionQueryMode::All)
        {
            // Bullet skips contacts beyond this fraction, so a block shortens the rest of the
            // cast. Touches must not shorten it, or a block behind them would be missed; in All
            // mode nothing does.
            m_closestHitFraction = std::min(m_closestHitFraction, Result.m_hitFraction);
        }
        return Result.m_hitFraction;
    }

    TScratchArray<FCandidateHit> Hits;

private:
    const FSweepRequest& Request;
    const FCollisionQueryFilter& Filter;
    const std::vector<const FSceneElement*>& StartedInside;
};

// Runs one shape through the scene and adds what it meets to Gatherer, which may already hold hits
// from other shapes of the same query.
void SweepShape(const btCollisionWorld& World, const FElementColumnIndex& Columns, const FSweepRequest& Request,
                const FCollisionQueryFilter& Filter, FHitGatherer& Gatherer)
{
    const btTransform From = ToBullet(Request.Rotation, Request.Start);
    const btTransform To = ToBullet(Request.Rotation, Request.Start + Request.Delta);
    btVector3 Min;
    btVector3 Max;
    btVector3 EndMin;
    btVector3 EndMax;
    Request.CastShape->getAabb(From, Min, Max);
    Request.CastShape->getAabb(To, EndMin, EndMax);
    // The shape does not turn on the way, so the box around its start and end boxes holds the
    // whole sweep.
    Min.setMin(EndMin);
    Max.setMax(EndMax);
    const btScalar SlackCm = static_cast<btScalar>(CollisionTolerances::SweptBoundsSlackCm);
    const btVector3 Slack(SlackCm, SlackCm, SlackCm);
    // A cheap way out before the two costly Bullet tests when the columns show nothing relevant
    // near the path.
    if (!MayMeetWithinBounds(Columns, Min - Slack, Max + Slack, Filter))
    {
        return;
    }
    TScratchArray<const FSceneElement*> StartedInside;
    if (Filter.Params->bFindInitialOverlaps)
    {
        btCollisionObject Query;
        Query.setCollisionShape(const_cast<btConvexShape*>(Request.CastShape));
        Query.setWorldTransform(From);
        FInitialOverlapCallback Callback(Query, Filter);
        // Bullet's contactTest is not const, though the query means only to read the world.
        const_cast<btCollisionWorld&>(World).contactTest(&Query, Callback);
        for (const FInitialOverlapCallback::FContact& Contact : *Callback.Contacts)
        {
            FCandidateHit Hit;
            Hit.Element = Contact.Element;
            Hit.Time = 0.0;
            Hit.ImpactPoint = Contact.Point;
            Hit.Normal = Contact.PushOut;
            Hit.ImpactNormal = Contact.PushOut;
            Hit.PenetrationDepth = Contact.Depth;
            Hit.MyItem = Request.MyItem;
            Hit.bBlocking = GetElementResponse(Filter, *Contact.Element) == ECR_Block;
            Hit.bStartPenetrating = true;
            Gatherer.Add(Hit);
            // Handed to the cast below so it passes over these elements. When initial overlaps are
            // not wanted the list stays empty and the cast considers every element.
            StartedInside->push_back(Contact.Element);
        }
    }
    // Comes after the overlap test, so a sweep that goes nowhere still reports what the shape is
    // inside of.
    if (Request.Delta.Size() < CollisionTolerances::MinQueryLengthCm)
    {
        return;
    }
    FSweepCallback Callback(Request, Filter, *StartedInside);
    World.convexSweepTest(Request.CastShape, From, To, Callback);
    for (const FCandidateHit& Hit : *Callback.Hits)
    {
        Gatherer.Add(Hit);
    }
}

// Backs a sweep's stopping time off so the shape left there does not touch.
double PullBack(double Time, double Length)
{
    if (Time <= 0.0 || Length <= 0.0)
    {
        return std::max(0.0, Time);
    }
    // Turns the fixed distance into a share of the sweep. At time 0.5 on a 200 cm sweep, 0.1 / 200
    // takes off 0.0005 and leaves 0.4995. Contacts nearer to the start than the pull-back stop at
    // 0.
    return std::max(0.0, Time - CollisionTolerances::SweepPullBackCm / Length);
}

// Appends to OutHits, so callers clear it first. Returns true when a returned hit blocks; touches
// alone give false.
bool FinishHits(FHitGatherer& Gatherer, ECollisionQueryMode Mode, const FVector& TraceStart, const FVector& TraceEnd,
                bool bPullBack, std::vector<FHitResult>& OutHits)
{
    const FVector Delta = TraceEnd - TraceStart;
    const double Length = Delta.Size();
    bool bBlocked = false;
    for (FCandidateHit& Hit : Gatherer.Finish(Mode))
    {
        if (bPullBack)
        {
            Hit.Time = PullBack(Hit.Time, Length);
        }
        // TraceStart plus the shortened Delta is where the shape stops. ImpactPoint keeps the true
        // contact, so the two differ after a pull-back.
        const FVector Location = bPullBack ? TraceStart + Delta * Hit.Time : Hit.ImpactPoint;
        OutHits.push_back(MakeHitResult(Hit, TraceStart, TraceEnd, Location));
        bBlocked = bBlocked || Hit.bBlocking;
    }
    return bBlocked;
}
} // namespace

// Section: the scene's queries --------------------------------------------------------------------

bool FCollisionScene::LineTrace(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                                const FCollisionQueryFilter& Filter, ECollisionQueryMode Mode) const
{
    OutHits.clear();
    const FVector Delta = End - Start;
    // Too short to have a direction, which the ray callback needs.
    if (Delta.Size() < CollisionTolerances::MinQueryLengthCm)
    {
        return false;
    }
    PrepareForQuery();
    FHitGatherer Gatherer;
    FLineTraceCallback Callback(Start, Delta, Filter, Mode, Gatherer);
    const btScalar SlackCm = static_cast<btScalar>(CollisionTolerances::LineBoundsSlackCm);
    const btVector3 Slack(SlackCm, SlackCm, SlackCm);
    // The last two arguments widen each element's box by the slack on all sides. They only let
    // more elements through to the exact test and do not widen the elements themselves.
    Broadphase->rayTest(ToBullet(Start), ToBullet(End), Callback, -Slack, Slack);
    return FinishHits(Gatherer, Mode, Start, End, false, OutHits);
}

bool FCollisionScene::LineTraceBlockingPoint(FVector& OutPoint, const FVector& Start, const FVector& End,
                                             const FCollisionQueryFilter& Filter) const
{
    // Only exactly vertical lines stay within one column position; all others go through the
    // ordinary trace.
    if (Start.X != End.X || Start.Y != End.Y)
    {
        const TScratchArray<FHitResult> Hits;
        if (!LineTrace(*Hits, Start, End, Filter, ECollisionQueryMode::Single))
        {
            return false;
        }
        // A single trace that returns true holds exactly one hit, the block.
        OutPoint = Hits->front().ImpactPoint;
        return true;
    }
    const FVector Delta = End - Start;
    if (Delta.Size() < CollisionTolerances::MinQueryLengthCm)
    {
        return false;
    }
    // Kept so the broadphase is settled and rebuilt on the same queries as before.
    PrepareForQuery();
    // Only the nearest block counts, and every block at one time has the same point, so the order
    // the elements come in does not matter. Touches never shorten a single trace.
    const double Low = std::min(Start.Z, End.Z) - CollisionTolerances::LineBoundsSlackCm;
    // The vertical span gets its slack here and the X and Y checks get theirs below, so the slot's
    // box is widened on each axis as in LineTrace.
    const double High = std::max(Start.Z, End.Z) + CollisionTolerances::LineBoundsSlackCm;
    double ClosestTime = 1.0;
    bool bBlocked = false;
    Columns->ForEachAt(Start.X, Start.Y,
                       [&](const FSceneElement& Element)
                       {
                           const FElementColumnSlot& Slot = Element.ColumnSlot;
                           const double Slack = CollisionTolerances::LineBoundsSlackCm;
                           // Number comparisons first, then the filter, then the exact test.
                           // Touches are dropped along with ignored elements, as only blocks
                           // matter here.
                           if (Start.X < Slot.Min.X - Slack || Start.X > Slot.Max.X + Slack ||
                               Start.Y < Slot.Min.Y - Slack || Start.Y > Slot.Max.Y + Slack || High < Slot.Min.Z ||
                               Low > Slot.Max.Z || GetElementResponse(Filter, Element) != ECR_Block)
                           {
                               return;
                           }
                           FElementRayHit RayHit;
                           // ClosestTime limits the exact test, so each hit narrows the search for
                           // the next element. The bBlocked check lets in a first hit at exactly
                           // 1.0, the line's very end, which the strict comparison alone would
                           // refuse.
                           if (RaycastElement(*Element.Element, Element.Pose, Start, Delta, ClosestTime, RayHit) &&
                               (!bBlocked || RayHit.Time < ClosestTime))
                           {
                               ClosestTime = RayHit.Time;
                               OutPoint = RayHit.ImpactPoint;
                               bBlocked = true;
                           }
                       });
    return bBlocked;
}

bool FCollisionScene::Sweep(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                            const FQuat& Rotation, const FCollisionShape& Shape, const FCollisionQueryFilter& Filter,
                            ECollisionQueryMode Mode) const
{
    FQueryShape CastShape(Shape);
    // A shape that gives no Bullet shape is traced as a line. LineTrace clears OutHits and
    // prepares the scene itself.
    if (!CastShape.Get())
    {
        return LineTrace(OutHits, Start, End, Filter, Mode);
    }
    OutHits.clear();
    PrepareForQuery();
    FSweepRequest Request;
    // CastShape owns the Bullet shape, so it has to stay alive until the sweep is done.
    Request.CastShape = CastShape.Get();
    Request.Shape = &Shape;
    Request.Rotation = Rotation.GetNormalized();
    Request.Start = Start;
    Request.Delta = End - Start;
    Request.Mode = Mode;
    FHitGatherer Gatherer;
    SweepShape(*World, *Columns, Request, Filter, Gatherer);
    return FinishHits(Gatherer, Mode, Start, End, true, OutHits);
}

// Sweeps the component's convex elements, each from its own place, as one rigid body. Start and
// End are positions of the component, not of an element.
bool FCollisionScene::ComponentSweep(std::vector<FHitResult>& OutHits, const UPrimitiveComponent& Component,
                                     const FVector& Start, const FVector& End, const FQuat& Rotation,
                                     const FCollisionQueryParams& Params, ECollisionQueryMode Mode) const
{
    OutHits.clear();
    const FCollisionSceneBody* Body = FindBody(Component);
    if (!Body)
    {
        return false;
    }
    PrepareForQuery();
    const FCollisionQueryFilter Filter = FCollisionQueryFilter::ForComponent(Component, Params);
    const FVector Delta = End - Start;
    const FTransform StartTransform(Rotation.GetNormalized(), Start, Component.GetComponentScale());
    // Shared by all elements, so the nearest block of any of them stops the whole component. If
    // one element is blocked at 0.4 and another at 0.7, a single sweep returns 0.4.
    FHitGatherer Gatherer;
    for (const auto& [Key, Element] : Body->Elements)
    {
        const FCollisionElement& Description = *Element->Element;
        // Bullet can only cast convex shapes, so mesh elements do not take part. This check is
        // also what the cast to btConvexShape below rests on.
        if (!Description.IsConvex() || !Element->Pose.bValid || !Element->Shape.Shape ||
            !Body->Body->IsElementQueried(Description, false))
        {
            continue;
        }
        // Same scale as now, so the element's own Bullet shape fits.
        const FElementPose Pose = ComputeElementPose(Description, StartTransform);
        // A plain description of the element at its current scale, needed for the shape's normal
        // at a contact.
        FCollisionShape Shape;
        switch (Description.Shape)
        {
        case ECollisionElementShape::Box:
            Shape = FCollisionShape::MakeBox(Pose.BoxExtent);
            break;
        case ECollisionElementShape::Sphere:
            Shape = FCollisionShape::MakeSphere(static_cast<float>(Pose.Radius));
            break;
        // Relies on the IsConvex check above: what is neither box nor sphere is treated as a
        // capsule.
        default:
            Shape = FCollisionShape::MakeCapsule(static_cast<float>(Pose.Radius), static_cast<float>(Pose.HalfHeight));
            break;
        }
        FSweepRequest Request;
        Request.CastShape = static_cast<const btConvexShape*>(Element->Shape.Shape);
        Request.Shape = &Shape;
        Request.Rotation = Pose.Rotation;
        Request.Start = Pose.Location;
        // Every element moves by the same Delta, which makes their times comparable in the shared
        // gatherer.
        Request.Delta = Delta;
        Request.MyItem = Description.Item;
        Request.Mode = Mode;
        SweepShape(*World, *Columns, Request, Filter, Gatherer);
    }
    // Times hold for the component as well, so Location comes out as the component's own stopping
    // position, not the element's.
    return FinishHits(Gatherer, Mode, Start, End, true, OutHits);
}

bool FCollisionScene::Overlap(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation,
                              const FCollisionShape& Shape, const FCollisionQueryFilter& Filter) const
{
    OutOverlaps.clear();
    FQueryShape QueryShape(Shape);
    // Without volume there is nothing to overlap, and unlike Sweep there is no line to fall back
    // on.
    if (!QueryShape.Get())
    {
        return false;
    }
    PrepareForQuery();
    btCollisionObject Query;
    Query.setCollisionShape(QueryShape.Get());
    Query.setWorldTransform(ToBullet(Rotation.GetNormalized(), Position));
    // Same test a sweep makes at its start, so both agree on what counts as inside: more than the
    // overlap tolerance deep and not ignored by the filter.
    FInitialOverlapCallback Callback(Query, Filter);
    World->contactTest(&Query, Callback);
    bool bBlocked = false;
    for (const FInitialOverlapCallback::FContact& Contact : *Callback.Contacts)
    {
        const UPrimitiveComponent* Component = Contact.Element->Body->Component;
        const int32 Item = Contact.Element->Element->Item;
        const bool bBlocking = GetElementResponse(Filter, *Contact.Element) == ECR_Block;
        const auto Same = [&](const FOverlapResult& Result)
        { return Result.GetComponent() == Component && Result.ItemIndex == Item; };
        // Contacts are per element, results per component and item. Two overlapping elements with
        // the same item therefore give one result.
        if (std::find_if(OutOverlaps.begin(), OutOverlaps.end(), Same) != OutOverlaps.end())
        {
            continue;
        }
        FOverlapResult Result;
        Result.Component = const_cast<UPrimitiveComponent*>(Component);
        Result.Actor = Component->GetOwner();
        Result.ItemIndex = Item;
        Result.bBlockingHit = bBlocking;
        OutOverlaps.push_back(Result);
        // True as soon as one result blocks; overlaps that only touch are listed but leave it
        // false.
        bBlocked = bBlocked || bBlocking;
    }
    return bBlocked;
}
