#include "Collision/Scene/SweptBoundsTest.h"

#include "Collision/Queries/CollisionQueryFilter.h"
#include "Collision/Scene/CollisionSceneInternal.h"
#include "Collision/Scene/CollisionTriangleMesh.h"
#include "Collision/Scene/TriangleColumnGrid.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace
{
// Whether the triangle and the box share a point, by the separating axes of the two: the box's
// faces, the triangle's plane and the nine crossings of their edges. A slope's triangles rise
// across a walker's step box without touching it, and a sweep ruled out here costs nothing more.
bool TriangleTouchesBox(const FVector& Centre, const FVector& HalfSize, const FVector& A, const FVector& B,
                        const FVector& C)
{
    const FVector Corners[3] = {A - Centre, B - Centre, C - Centre};
    // The box's own faces first, by plain comparisons: most triangles near a box fail here.
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        if (std::min({Corners[0][Axis], Corners[1][Axis], Corners[2][Axis]}) > HalfSize[Axis] ||
            std::max({Corners[0][Axis], Corners[1][Axis], Corners[2][Axis]}) < -HalfSize[Axis])
        {
            return false;
        }
    }
    const auto Separates = [&](const FVector& Axis)
    {
        const double Reach =
            HalfSize.X * std::fabs(Axis.X) + HalfSize.Y * std::fabs(Axis.Y) + HalfSize.Z * std::fabs(Axis.Z);
        const double P0 = Corners[0] | Axis;
        const double P1 = Corners[1] | Axis;
        const double P2 = Corners[2] | Axis;
        return std::min({P0, P1, P2}) > Reach || std::max({P0, P1, P2}) < -Reach;
    };
    const FVector Edges[3] = {Corners[1] - Corners[0], Corners[2] - Corners[1], Corners[0] - Corners[2]};
    if (Separates(Edges[0] ^ Edges[1]))
    {
        return false;
    }
    for (const FVector& Edge : Edges)
    {
        if (Separates(FVector(0.0, -Edge.Z, Edge.Y)) || Separates(FVector(Edge.Z, 0.0, -Edge.X)) ||
            Separates(FVector(-Edge.Y, Edge.X, 0.0)))
        {
            return false;
        }
    }
    return true;
}

// Whether any triangle meets the world box, looked up in the mesh's columns: it can
// stop at the first, where the tree reports every triangle in the box.
bool AnyTriangleInBox(const FCollisionTriangleMesh& Mesh, const FTriangleColumnGrid& Columns, const FElementPose& Pose,
                      const btVector3& Min, const btVector3& Max)
{
    const FVector WorldMin = FromBullet(Min);
    const FVector WorldMax = FromBullet(Max);
    const FVector WorldCenter = (WorldMin + WorldMax) * 0.5;
    const FVector WorldExtent = (WorldMax - WorldMin) * 0.5;
    FVector LocalExtent = FVector::ZeroVector;
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        FVector Along = FVector::ZeroVector;
        Along[Axis] = WorldExtent[Axis];
        const FVector Turned = Pose.Rotation.UnrotateVector(Along);
        LocalExtent += FVector(std::fabs(Turned.X), std::fabs(Turned.Y), std::fabs(Turned.Z));
    }
    const FVector InverseScale(1.0 / Pose.MeshScale.X, 1.0 / Pose.MeshScale.Y, 1.0 / Pose.MeshScale.Z);
    const FVector LocalCenter = Pose.Rotation.UnrotateVector(WorldCenter - Pose.Location) * InverseScale;
    LocalExtent *= FVector(std::fabs(InverseScale.X), std::fabs(InverseScale.Y), std::fabs(InverseScale.Z));
    const FVector LocalMin = LocalCenter - LocalExtent;
    const FVector LocalMax = LocalCenter + LocalExtent;
    const std::vector<FVector>& Vertices = Mesh.GetVertices();
    const std::vector<int32>& Indices = Mesh.GetIndices();
    return Columns.AnyInRect(LocalMin.X, LocalMin.Y, LocalMax.X, LocalMax.Y,
                             [&](int32 Triangle)
                             {
                                 return TriangleTouchesBox(LocalCenter, LocalExtent, Vertices[Indices[3 * Triangle]],
                                                           Vertices[Indices[3 * Triangle + 1]],
                                                           Vertices[Indices[3 * Triangle + 2]]);
                             });
}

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

// The element has a part inside the box, as far as its broadphase bounds and its triangles tell.
bool MayElementMeet(const FSceneElement& Element, const btVector3& Min, const btVector3& Max,
                    const FCollisionQueryFilter& Filter)
{
    const FElementColumnSlot& Slot = Element.ColumnSlot;
    if (!TestAabbAgainstAabb2(ToBullet(Slot.Min), ToBullet(Slot.Max), Min, Max) ||
        Filter.GetResponse(*Element.Body->Component, *Element.Body->Body, *Element.Element) == ECR_Ignore)
    {
        return false;
    }
    const btCollisionObject& Object = Element.Object;
    const btCollisionShape* Shape = Object.getCollisionShape();
    if (!Shape->isConcave())
    {
        return true;
    }
    const FCollisionElement& Description = *Element.Element;
    if (Description.Shape == ECollisionElementShape::TriangleMesh && Description.Mesh && Description.Mesh->GetColumns())
    {
        return AnyTriangleInBox(*Description.Mesh, *Description.Mesh->GetColumns(), Element.Pose, Min, Max);
    }
    btVector3 LocalMin;
    btVector3 LocalMax;
    btTransformAabb(Min, Max, btScalar(0.0), Object.getWorldTransform().inverse(), LocalMin, LocalMax);
    FAnyTriangleCallback Triangles;
    static_cast<const btConcaveShape*>(Shape)->processAllTriangles(&Triangles, LocalMin, LocalMax);
    return Triangles.bFound;
}
} // namespace

bool MayMeetWithinBounds(const FElementColumnIndex& Columns, const btVector3& Min, const btVector3& Max,
                         const FCollisionQueryFilter& Filter)
{
    return Columns.AnyInRect(Min.x(), Min.y(), Max.x(), Max.y(),
                             [&](const FSceneElement& Element) { return MayElementMeet(Element, Min, Max, Filter); });
}
