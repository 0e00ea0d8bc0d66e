/*
 * Finds where a segment first meets one collision element, with an exact test chosen by the
 * element's shape. RaycastElement resets the result and dispatches: boxes are solved slab by slab
 * in their own frame, spheres and capsules by quadratics in world space, and meshes by handing
 * candidate triangles to a callback that keeps the nearest. Time is a fraction of Delta
 * throughout, and the changes of frame are linear, so a time found in local space holds in world
 * space. Convex shapes check for a start inside first, because their entry formulas reject an
 * entry that lies behind the start.
 */
#include "Collision/Scene/ElementRaycast.h"

#include "Collision/Scene/CollisionTriangleMesh.h"
#include "Collision/Scene/TriangleColumnGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Barycentric slack so a segment through a shared edge or corner never slips between triangles.
constexpr double BarycentricToleranceFraction = 1e-10;

void FillStartInside(const FVector& Start, const FVector& Delta, FElementRayHit& OutHit)
{
    // There is no surface crossing to take a normal from, so the reversed direction of travel
    // stands in for one.
    OutHit.Time = 0.0;
    OutHit.ImpactPoint = Start;
    OutHit.ImpactNormal = -Delta.GetSafeNormal();
    OutHit.bStartPenetrating = true;
}

// Solves |FromCenter + Delta * t| = Radius as A*t*t + 2*B*t + C = 0. With radius 1 at the origin,
// Start (-3,0,0) and Delta (4,0,0), A = 16, B = -12, C = 8 and the discriminant is 16, so t = (12
// - 4) / 16 = 0.5, which is the point X = -1.
bool RaycastSphere(const FVector& Center, double Radius, const FVector& Start, const FVector& Delta, double MaxTime,
                   double& OutTime)
{
    const FVector FromCenter = Start - Center;
    const double A = Delta | Delta;
    const double B = FromCenter | Delta;
    const double C = (FromCenter | FromCenter) - Radius * Radius;
    const double Discriminant = B * B - A * C;
    // A zero-length segment gives A = 0 and must leave before the division below.
    if (A <= 0.0 || Discriminant < 0.0)
    {
        return false;
    }
    // Only the nearer root is tried. It is negative for a start inside the sphere, so callers have
    // to deal with that case beforehand.
    const double Time = (-B - std::sqrt(Discriminant)) / A;
    if (Time < 0.0 || Time > MaxTime)
    {
        return false;
    }
    OutTime = Time;
    return true;
}

bool RaycastBox(const FElementPose& Pose, const FVector& Start, const FVector& Delta, double MaxTime,
                FElementRayHit& OutHit)
{
    const FVector LocalStart = Pose.Rotation.UnrotateVector(Start - Pose.Location);
    const FVector LocalDelta = Pose.Rotation.UnrotateVector(Delta);
    const FVector& Extent = Pose.BoxExtent;
    // The comparisons are strict: a start exactly on a face goes on to the slab test, which hits
    // at time 0 if the segment heads inward.
    if (std::fabs(LocalStart.X) < Extent.X && std::fabs(LocalStart.Y) < Extent.Y && std::fabs(LocalStart.Z) < Extent.Z)
    {
        FillStartInside(Start, Delta, OutHit);
        return true;
    }
    double Enter = -std::numeric_limits<double>::infinity();
    double Exit = std::numeric_limits<double>::infinity();
    FVector EnterNormal = FVector::ZeroVector;
    // The line is inside the box from its latest slab entry to its earliest slab exit. On one axis
    // with S = -3, D = 4 and E = 1, Near is 0.5 and Far is 1.
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        const double S = LocalStart[Axis];
        const double D = LocalDelta[Axis];
        const double E = Extent[Axis];
        // A line parallel to this slab never crosses its faces, and dividing by D would give
        // infinities, or NaN for a start on a face.
        if (D == 0.0)
        {
            if (S < -E || S > E)
            {
                return false;
            }
            continue;
        }
        double Near = (-E - S) / D;
        double Far = (E - S) / D;
        if (Near > Far)
        {
            std::swap(Near, Far);
        }
        if (Near > Enter)
        {
            Enter = Near;
            // The normal belongs to the slab entered last. On an exact tie at an edge the earlier
            // axis keeps it.
            EnterNormal = FVector::ZeroVector;
            EnterNormal[Axis] = D > 0.0 ? -1.0 : 1.0;
        }
        Exit = std::min(Exit, Far);
    }
    // A zero Delta leaves Enter at minus infinity, so it is turned away here too.
    if (Enter > Exit || Enter < 0.0 || Enter > MaxTime)
    {
        return false;
    }
    OutHit.Time = Enter;
    OutHit.ImpactPoint = Start + Delta * Enter;
    OutHit.ImpactNormal = Pose.Rotation.RotateVector(EnterNormal);
    return true;
}

// Treats the capsule as a cylinder side plus two cap spheres and takes the earliest entry into any
// of them.
bool RaycastCapsule(const FElementPose& Pose, const FVector& Start, const FVector& Delta, double MaxTime,
                    FElementRayHit& OutHit)
{
    const FVector Axis = Pose.Rotation.RotateVector(FVector::UpVector);
    // HalfHeight includes the cap: 90 with a radius of 30 puts the cap centres 60 from the middle.
    // A half height below the radius collapses to a single sphere.
    const double HalfSegment = std::max(0.0, Pose.HalfHeight - Pose.Radius);
    const double Radius = Pose.Radius;
    const FVector FromCenter = Start - Pose.Location;

    // The closest point to the start on the line between the cap centres; the start is inside when
    // it is nearer to it than Radius.
    const double StartAlong = std::clamp(FromCenter | Axis, -HalfSegment, HalfSegment);
    if ((FromCenter - Axis * StartAlong).SizeSquared() < Radius * Radius)
    {
        FillStartInside(Start, Delta, OutHit);
        return true;
    }

    double BestTime = std::numeric_limits<double>::infinity();
    FVector BestNormal = FVector::ZeroVector;

    // The side: the infinite cylinder, kept where the point lies between the cap centres.
    const FVector DeltaAcross = Delta - Axis * (Delta | Axis);
    const FVector StartAcross = FromCenter - Axis * (FromCenter | Axis);
    const double A = DeltaAcross | DeltaAcross;
    // Travel along the axis has no movement across it, so only the caps can be entered.
    if (A > 0.0)
    {
        const double B = StartAcross | DeltaAcross;
        const double C = (StartAcross | StartAcross) - Radius * Radius;
        const double Discriminant = B * B - A * C;
        if (Discriminant >= 0.0)
        {
            const double Time = (-B - std::sqrt(Discriminant)) / A;
            // The line may enter the infinite cylinder beyond the cap centres. That crossing is
            // dropped and the spheres below decide.
            const double Along = (FromCenter + Delta * Time) | Axis;
            if (Time >= 0.0 && Time <= MaxTime && std::fabs(Along) <= HalfSegment)
            {
                BestTime = Time;
                BestNormal = (StartAcross + DeltaAcross * Time).GetSafeNormal();
            }
        }
    }
    for (const double Side : {-1.0, 1.0})
    {
        const FVector CapCenter = Pose.Location + Axis * (Side * HalfSegment);
        double Time = 0.0;
        // Each cap sphere lies wholly within the capsule, so a hit on its buried half cannot come
        // before the true entry through the side.
        if (RaycastSphere(CapCenter, Radius, Start, Delta, MaxTime, Time) && Time < BestTime)
        {
            BestTime = Time;
            BestNormal = (Start + Delta * Time - CapCenter).GetSafeNormal();
        }
    }
    if (BestTime > MaxTime)
    {
        return false;
    }
    OutHit.Time = BestTime;
    OutHit.ImpactPoint = Start + Delta * BestTime;
    OutHit.ImpactNormal = BestNormal;
    return true;
}

// Visits the triangles the tree finds along the segment and keeps the nearest exact hit.
class FTriangleRayCallback : public btTriangleCallback
{
public:
    // Starting BestTime at the segment's limit lets one comparison reject both hits past the end
    // and hits behind a nearer one. Mesh is held by reference and must outlive the callback.
    FTriangleRayCallback(const FCollisionTriangleMesh& InMesh, const FVector& InStart, const FVector& InDelta,
                         double InMaxTime)
        : Mesh(InMesh), Start(InStart), Delta(InDelta), BestTime(InMaxTime)
    {
    }

    // The Möller–Trumbore test, on the mesh's own double-precision vertices; the Triangle argument
    // is ignored, so callers may pass null. For the triangle (0,0,0), (1,0,0), (0,1,0), Start
    // (0.25,0.25,1) and Delta (0,0,-2), the determinant is 2, U and V are 0.25 and Time is 0.5.
    void processTriangle(btVector3* Triangle, int PartId, int TriangleIndex) override
    {
        (void)Triangle;
        (void)PartId;
        const std::vector<FVector>& Vertices = Mesh.GetVertices();
        const std::vector<int32>& Indices = Mesh.GetIndices();
        const FVector& V0 = Vertices[Indices[3 * TriangleIndex]];
        const FVector& V1 = Vertices[Indices[3 * TriangleIndex + 1]];
        const FVector& V2 = Vertices[Indices[3 * TriangleIndex + 2]];
        const FVector Edge1 = V1 - V0;
        const FVector Edge2 = V2 - V0;
        const FVector P = Delta ^ Edge2;
        const double Determinant = Edge1 | P;
        const double Scale = Edge1.Size() * Edge2.Size() * Delta.Size();
        // Scaling the limit by the lengths makes it a test of angle, not of size. The negated form
        // also rejects NaN and triangles with a zero-length edge, and the absolute value keeps
        // both sides hittable.
        if (!(std::fabs(Determinant) > 1e-14 * Scale))
        {
            return;
        }
        const double InverseDeterminant = 1.0 / Determinant;
        const FVector FromV0 = Start - V0;
        const double U = (FromV0 | P) * InverseDeterminant;
        if (U < -BarycentricToleranceFraction || U > 1.0 + BarycentricToleranceFraction)
        {
            return;
        }
        const FVector Q = FromV0 ^ Edge1;
        const double V = (Delta | Q) * InverseDeterminant;
        if (V < -BarycentricToleranceFraction || U + V > 1.0 + BarycentricToleranceFraction)
        {
            return;
        }
        const double Time = (Edge2 | Q) * InverseDeterminant;
        // Until something is hit, a time equal to BestTime is the segment's very end and still
        // counts; afterwards equality goes to the tie rule.
        if (Time < 0.0 || Time > BestTime || (bHit && Time == BestTime && !WinsTie(TriangleIndex, V0 + V1 + V2)))
        {
            return;
        }
        bHit = true;
        BestTime = Time;
        BestTriangle = TriangleIndex;
        // The sum orders triangles just as the centroid would, without the division.
        BestCentroidSum = V0 + V1 + V2;
        BestLocalNormal = Edge1 ^ Edge2;
    }

    // A hit exactly on a shared edge or corner must not depend on the order the tree visits the
    // triangles in: the one lying furthest along +X, then +Y, takes it, as a cell owns its lower edges.
    bool WinsTie(int32 TriangleIndex, const FVector& CentroidSum) const
    {
        if (CentroidSum.X != BestCentroidSum.X)
        {
            return CentroidSum.X > BestCentroidSum.X;
        }
        if (CentroidSum.Y != BestCentroidSum.Y)
        {
            return CentroidSum.Y > BestCentroidSum.Y;
        }
        // Equal sums in X and Y fall back to the index, so the winner is still the same in any
        // visiting order.
        return TriangleIndex < BestTriangle;
    }

    const FCollisionTriangleMesh& Mesh;
    const FVector Start;
    const FVector Delta;
    double BestTime;
    int32 BestTriangle = INDEX_NONE;
    FVector BestCentroidSum = FVector::ZeroVector;
    FVector BestLocalNormal = FVector::ZeroVector;
    bool bHit = false;
};

bool RaycastTriangleMesh(const FCollisionElement& Element, const FElementPose& Pose, const FVector& Start,
                         const FVector& Delta, double MaxTime, FElementRayHit& OutHit)
{
    const FCollisionTriangleMesh& Mesh = *Element.Mesh;
    // Every component of the scale must be nonzero.
    const FVector InverseScale(1.0 / Pose.MeshScale.X, 1.0 / Pose.MeshScale.Y, 1.0 / Pose.MeshScale.Z);
    // The segment's parameter is the same in the mesh's own space.
    const FVector LocalStart = Pose.Rotation.UnrotateVector(Start - Pose.Location) * InverseScale;
    const FVector LocalDelta = Pose.Rotation.UnrotateVector(Delta) * InverseScale;
    FTriangleRayCallback Callback(Mesh, LocalStart, LocalDelta, MaxTime);
    // A line straight down or up the mesh's own Z meets only the triangles of one column; the tie
    // rule above makes the answer independent of the order either way visits them.
    const FTriangleColumnGrid* const Columns = Mesh.GetColumns();
    if (Columns && LocalDelta.X == 0.0 && LocalDelta.Y == 0.0)
    {
        Columns->ForEachAt(LocalStart.X, LocalStart.Y,
                           [&Callback](int32 TriangleIndex) { Callback.processTriangle(nullptr, 0, TriangleIndex); });
    }
    else
    {
        // The tree is given the segment only up to MaxTime, while the callback keeps the whole
        // LocalDelta, so its times remain fractions of the full Delta.
        Mesh.GetBullet().Shape->performRaycast(&Callback, ToBullet(LocalStart),
                                               ToBullet(LocalStart + LocalDelta * MaxTime));
    }
    if (!Callback.bHit)
    {
        return false;
    }
    // Normals go through the inverse transpose of the scale.
    FVector Normal = Pose.Rotation.RotateVector(Callback.BestLocalNormal * InverseScale).GetSafeNormal();
    // Winding or a mirroring scale can leave the normal pointing along the travel; flipping it
    // makes it face the start.
    if ((Normal | Delta) > 0.0)
    {
        Normal = -Normal;
    }
    OutHit.Time = Callback.BestTime;
    OutHit.ImpactPoint = Start + Delta * Callback.BestTime;
    OutHit.ImpactNormal = Normal;
    // The callback's index counts the mesh's stored triangles, so it is mapped back to the source
    // numbering before the element's base is added.
    OutHit.FaceIndex = Element.FaceIndexBase + Mesh.GetSourceTriangleIndex(Callback.BestTriangle);
    return true;
}
} // namespace

bool RaycastElement(const FCollisionElement& Element, const FElementPose& Pose, const FVector& Start,
                    const FVector& Delta, double MaxTime, FElementRayHit& OutHit)
{
    // An invalid pose leaves OutHit as the caller passed it; any later miss leaves it reset to
    // defaults.
    if (!Pose.bValid)
    {
        return false;
    }
    OutHit = FElementRayHit();
    switch (Element.Shape)
    {
    case ECollisionElementShape::Box:
        return RaycastBox(Pose, Start, Delta, MaxTime, OutHit);
    case ECollisionElementShape::Sphere:
    {
        const FVector FromCenter = Start - Pose.Location;
        if ((FromCenter | FromCenter) < Pose.Radius * Pose.Radius)
        {
            FillStartInside(Start, Delta, OutHit);
            return true;
        }
        double Time = 0.0;
        if (!RaycastSphere(Pose.Location, Pose.Radius, Start, Delta, MaxTime, Time))
        {
            return false;
        }
        OutHit.Time = Time;
        OutHit.ImpactPoint = Start + Delta * Time;
        OutHit.ImpactNormal = (OutHit.ImpactPoint - Pose.Location).GetSafeNormal();
        return true;
    }
    case ECollisionElementShape::Capsule:
        return RaycastCapsule(Pose, Start, Delta, MaxTime, OutHit);
    case ECollisionElementShape::TriangleMesh:
        // A mesh element without a mesh is a plain miss.
        return Element.Mesh && RaycastTriangleMesh(Element, Pose, Start, Delta, MaxTime, OutHit);
    }
    return false;
}
