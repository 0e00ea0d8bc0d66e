/*
 * Builds the local axes of a part and applies its scale and offset to points and normals.
 * MakePartFrame lays the axes along a segment; AdjustPartPoint converts into them, scales and
 * converts back, while AdjustPartNormal applies the inverse scale so that normals stay
 * perpendicular to the scaled surface. Both solve a three-by-three system with Determinant,
 * because the axes may be skewed.
 */
#include "OriginalData/Figures/FigurePartFrame.h"

#include "OriginalData/Figures/FigureAdjustments.h"

namespace
{
constexpr float MinSegmentLength = 1e-4f;
constexpr double MinSquaredLength = 1e-8;

double Determinant(const FVector& A, const FVector& B, const FVector& C)
{
    return FVector::DotProduct(A, FVector::CrossProduct(B, C));
}
} // namespace

FVector FPartFrame::ToWorld(const FVector& Local) const
{
    return X * Local.X + Y * Local.Y + Z * Local.Z;
}

FVector FPartFrame::ToLocal(const FVector& World) const
{
    const double Whole = Determinant(X, Y, Z);
    return FVector(Determinant(World, Y, Z) / Whole, Determinant(X, World, Z) / Whole,
                   Determinant(X, Y, World) / Whole);
}

FPartFrame MakePartFrame(const FVector& A, const FVector& B, float WidthFactor)
{
    const FVector Up(0.0, 0.0, 1.0);
    const FVector Segment = B - A;
    FPartFrame Frame;
    Frame.Z = Segment.Size() > double(MinSegmentLength) ? SafeUnit(Segment) : Up;
    FVector Side = FVector::CrossProduct(Frame.Z, Up);
    if (Side.SizeSquared() > MinSquaredLength)
    {
        // Strictly above the limit; a segment within about 1e-4 radians of vertical takes the
        // world x axis instead.
        Side = Side / Side.Size();
    }
    else
    {
        Side = SafeUnit(FVector::CrossProduct(Frame.Z, FVector(1.0, 0.0, 0.0)));
    }
    // Y is brought back to unit length after the squash and only changes direction, whereas X
    // below keeps its shortened length. Across is built from the unsquashed Side. For a vertical
    // segment and a factor of 0.5, Y is (0,1,0) and X is (-0.5,0,0).
    Frame.Y = SafeUnit(FVector(WidthFactor * Side.X, Side.Y, Side.Z));
    FVector Across = SafeUnit(FVector::CrossProduct(Frame.Z, Side));
    Across.X *= WidthFactor;
    Frame.X = Across;
    return Frame;
}

FVector AdjustPartPoint(const FFigurePartAdjustment& Adjustment, const FVector& Point, const FVector& Centre,
                        double OffsetFactor, const FPartFrame& Frame)
{
    // In a vertical frame of width 1, a point (1,0,0) from the centre has local x -1; a Scale.X of
    // 2 makes it -2, which is (2,0,0) back in the world.
    FVector Local = Frame.ToLocal(Point - Centre);
    Local.X *= Adjustment.Scale.X;
    Local.Y *= Adjustment.Scale.Y;
    Local.Z *= Adjustment.Scale.Z;
    return Centre + Frame.ToWorld(Local) + Adjustment.Offset * OffsetFactor;
}

FVector AdjustPartNormal(const FPartFrame& Frame, const FVector& Normal, const FVector& Scale)
{
    // Solve X.n' = (X.n) / sx, Y.n' = (Y.n) / sy, Z.n' = (Z.n) / sz: the rows of the system are the
    // frame's axes, so Cramer's rule runs on its transpose.
    const FVector Right(FVector::DotProduct(Frame.X, Normal) / Scale.X, FVector::DotProduct(Frame.Y, Normal) / Scale.Y,
                        FVector::DotProduct(Frame.Z, Normal) / Scale.Z);
    const FVector Column0(Frame.X.X, Frame.Y.X, Frame.Z.X);
    const FVector Column1(Frame.X.Y, Frame.Y.Y, Frame.Z.Y);
    const FVector Column2(Frame.X.Z, Frame.Y.Z, Frame.Z.Z);
    const double Whole = Determinant(Column0, Column1, Column2);
    const FVector Solved(Determinant(Right, Column1, Column2) / Whole, Determinant(Column0, Right, Column2) / Whole,
                         Determinant(Column0, Column1, Right) / Whole);
    return SafeUnit(Solved);
}
