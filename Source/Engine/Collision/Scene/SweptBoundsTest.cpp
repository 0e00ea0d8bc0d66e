#include "Collision/Scene/SweptBoundsTest.h"

#include "Collision/Queries/CollisionQueryFilter.h"
#include "Collision/Scene/CollisionSceneInternal.h"

#include <LinearMath/btAabbUtil2.h>

namespace
{
class FAnyTriangleCallback : public btTriangleCallback
{
public:
    void processTriangle(btVector3* Triangle, int PartId, int TriangleIndex) override
    {
        (void)Triangle;
        (void)PartId;
        (void)TriangleIndex;
        bFound = true;
    }

    bool bFound = false;
};

class FBoundsCallback : public btBroadphaseAabbCallback
{
public:
    FBoundsCallback(const btVector3& InMin, const btVector3& InMax, const FCollisionQueryFilter& InFilter)
        : Min(InMin), Max(InMax), Filter(InFilter)
    {
    }

    // The broadphase cannot be stopped, so a found candidate only makes the rest cheap.
    bool process(const btBroadphaseProxy* Proxy) override
    {
        if (bFound || !TestAabbAgainstAabb2(Proxy->m_aabbMin, Proxy->m_aabbMax, Min, Max))
        {
            return true;
        }
        const auto* Object = static_cast<const btCollisionObject*>(Proxy->m_clientObject);
        const FSceneElement* Element = GetSceneElement(Object);
        if (!Element ||
            Filter.GetResponse(*Element->Body->Component, *Element->Body->Body, *Element->Element) == ECR_Ignore)
        {
            return true;
        }
        const btCollisionShape* Shape = Object->getCollisionShape();
        if (!Shape->isConcave())
        {
            bFound = true;
            return true;
        }
        btVector3 LocalMin;
        btVector3 LocalMax;
        btTransformAabb(Min, Max, btScalar(0.0), Object->getWorldTransform().inverse(), LocalMin, LocalMax);
        FAnyTriangleCallback Triangles;
        static_cast<const btConcaveShape*>(Shape)->processAllTriangles(&Triangles, LocalMin, LocalMax);
        bFound = Triangles.bFound;
        return true;
    }

    bool bFound = false;

private:
    const btVector3 Min;
    const btVector3 Max;
    const FCollisionQueryFilter& Filter;
};
} // namespace

bool MayMeetWithinBounds(const btCollisionWorld& World, const btVector3& Min, const btVector3& Max,
                         const FCollisionQueryFilter& Filter)
{
    FBoundsCallback Callback(Min, Max, Filter);
    const_cast<btCollisionWorld&>(World).getBroadphase()->aabbTest(Min, Max, Callback);
    return Callback.bFound;
}
