/*
 * Turns one tile size into the measurements of a gabled shed, and those into vertex data for its
 * walls, roof, floor and stripe. MakeHangarShellDimensions comes first: the mesh builder and the
 * trigger box both work from its result, which keeps the entry volume in proportion to the visible
 * walls. The builder lists the corners of a face in order around its edge, and AddFace derives
 * normal, tangent and triangles from that order. No state is kept between calls.
 */
#include "City/Hangar/HangarShell.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double TextureRepeatCm = 170.0;
constexpr double StripeOffsetCm = 2.0;
constexpr double FloorHeightCm = 2.0;
constexpr double MinTriggerExtentCm = 10.0;
const FLinearColor Amber(0.72f, 0.55f, 0.16f, 1.0f);

// A vector shorter than 0.0001 gives zero instead of a division by almost nothing, so a collapsed
// face gets a zero normal.
FVector SafeNormal(const FVector& Vector)
{
    const double SquaredLength = Vector.SizeSquared();
    return SquaredLength < 1e-8 ? FVector::ZeroVector : Vector / std::sqrt(SquaredLength);
}

struct FCorner
{
    FVector Position;
    FVector2D UV;
};

// Both windings over the same vertices, so the face shows from either side.
template <std::size_t CornerCount>
void AddFace(FCityMeshBuffer& Buffer, const std::array<FCorner, CornerCount>& Corners, const FLinearColor& Color)
{
    const FVector& P0 = Corners[0].Position;
    // The second edge runs from the first corner to the last one, so the corners must go around
    // the face in order and a quad must be flat.
    const FVector& Across = CornerCount == 4 ? Corners[3].Position : Corners[2].Position;
    const FVector Normal = SafeNormal(FVector::CrossProduct(Corners[1].Position - P0, Across - P0));
    const FProcMeshTangent Tangent(SafeNormal(Corners[1].Position - P0), false);
    // Taken before the corners are appended: the indices below count from the first vertex of this
    // face.
    const int32 K = static_cast<int32>(Buffer.Positions.size());
    for (const FCorner& Corner : Corners)
    {
        Buffer.Positions.push_back(Corner.Position);
        Buffer.UV0.push_back(Corner.UV);
        Buffer.Normals.push_back(Normal);
        Buffer.Tangents.push_back(Tangent);
        Buffer.Colors.push_back(Color);
    }
    if constexpr (CornerCount == 4)
    {
        Buffer.Triangles.insert(Buffer.Triangles.end(),
                                {K, K + 1, K + 2, K, K + 2, K + 3, K, K + 2, K + 1, K, K + 3, K + 2});
        Buffer.TriangleCount += 4;
    }
    else
    {
        Buffer.Triangles.insert(Buffer.Triangles.end(), {K, K + 1, K + 2, K, K + 2, K + 1});
        Buffer.TriangleCount += 2;
    }
}

using FQuad = std::array<FCorner, 4>;
using FTriangle = std::array<FCorner, 3>;
} // namespace

// With T = 400 the walls stand 380 from the centre and 200 high, the ridge is at 320, and the door
// is 500 wide and 168 high.
FHangarShellDimensions MakeHangarShellDimensions(float TileSizeCm)
{
    const double T = TileSizeCm;
    FHangarShellDimensions Shell;
    Shell.HalfSide = 0.95 * T;
    Shell.WallHeight = 0.5 * T;
    Shell.RidgeHeight = 0.8 * T;
    // Keeps at least 1 cm of wall beside the door, and the next line does the same above it; the
    // limits bite only on tiny tiles, below about 3 cm and 12.5 cm.
    Shell.HalfDoorWidth = std::min(0.625 * T, Shell.HalfSide - 1.0);
    Shell.DoorHeight = std::min(0.42 * T, Shell.WallHeight - 1.0);
    const double AboveDoor = Shell.WallHeight - Shell.DoorHeight;
    Shell.StripeBottom = Shell.DoorHeight + 0.35 * AboveDoor;
    // At T = 400 there are 32 cm above the door, so the stripe runs from 179.2 to 188.8; on tiles
    // below 250 cm the 6 cm minimum takes over.
    Shell.StripeTop = Shell.StripeBottom + std::max(0.3 * AboveDoor, 6.0);
    Shell.VHeight = std::max(Shell.WallHeight, 1.0);
    Shell.WallU = 1.9 * T / TextureRepeatCm;
    Shell.LeftJambU = (Shell.HalfSide - Shell.HalfDoorWidth) / TextureRepeatCm;
    Shell.RightJambU = Shell.LeftJambU + 2.0 * Shell.HalfDoorWidth / TextureRepeatCm;
    const double Rise = Shell.RidgeHeight - Shell.WallHeight;
    // 0.9025 is 0.95 squared, so this is the slope's length from eave to ridge: 398.5 cm at T =
    // 400, or about 2.34 repeats.
    Shell.SlopeV = std::sqrt(0.9025 * T * T + Rise * Rise) / TextureRepeatCm;
    return Shell;
}

void BuildHangarShellBuffers(const FHangarShellDimensions& Shell, FHangarShellBuffers& OutBuffers)
{
    // AddFace only appends, so without this a second build would pile its faces on top of the
    // first.
    for (FCityMeshBuffer& Buffer : OutBuffers)
    {
        Buffer = FCityMeshBuffer();
    }
    const double H = Shell.HalfSide;
    const double W = Shell.WallHeight;
    const double R = Shell.RidgeHeight;
    const double D = Shell.HalfDoorWidth;
    const double E = Shell.DoorHeight;
    const double U = Shell.WallU;
    const double J1 = Shell.LeftJambU;
    const double J2 = Shell.RightJambU;
    const double S = Shell.SlopeV;
    const auto V = [&Shell](double Z) { return 1.0 - Z / Shell.VHeight; };
    const FLinearColor White = FLinearColor::White;

    FCityMeshBuffer& Walls = OutBuffers[static_cast<int32>(EHangarShellSection::Walls)];
    for (const double Y : {-H, H})
    {
        AddFace(Walls,
                FQuad{{{{-H, Y, 0}, {0, 1}}, {{H, Y, 0}, {U, 1}}, {{H, Y, W}, {U, V(W)}}, {{-H, Y, W}, {0, V(W)}}}},
                White);
    }
    AddFace(Walls,
            FQuad{{{{-H, -H, 0}, {0, 1}}, {{-H, H, 0}, {U, 1}}, {{-H, H, W}, {U, V(W)}}, {{-H, -H, W}, {0, V(W)}}}},
            White);
    // The gable carries on the wall's v scale, so v goes below 0 above the eaves: at T = 400 the
    // ridge gets 1 - 320 / 200 = -0.6.
    AddFace(Walls, FTriangle{{{{-H, -H, W}, {0, V(W)}}, {{-H, H, W}, {U, V(W)}}, {{-H, 0, R}, {U / 2, V(R)}}}}, White);
    // The door side is three quads around the opening. Their u values are measured along the whole
    // wall, so the texture runs on across the jambs as if the wall were one piece.
    AddFace(Walls,
            FQuad{{{{H, -H, 0}, {0, 1}}, {{H, -D, 0}, {J1, 1}}, {{H, -D, W}, {J1, V(W)}}, {{H, -H, W}, {0, V(W)}}}},
            White);
    AddFace(Walls, FQuad{{{{H, D, 0}, {J2, 1}}, {{H, H, 0}, {U, 1}}, {{H, H, W}, {U, V(W)}}, {{H, D, W}, {J2, V(W)}}}},
            White);
    AddFace(
        Walls,
        FQuad{{{{H, -D, E}, {J1, V(E)}}, {{H, D, E}, {J2, V(E)}}, {{H, D, W}, {J2, V(W)}}, {{H, -D, W}, {J1, V(W)}}}},
        White);
    AddFace(Walls, FTriangle{{{{H, -H, W}, {0, V(W)}}, {{H, H, W}, {U, V(W)}}, {{H, 0, R}, {U / 2, V(R)}}}}, White);

    FCityMeshBuffer& Roof = OutBuffers[static_cast<int32>(EHangarShellSection::Roof)];
    AddFace(Roof, FQuad{{{{-H, -H, W}, {0, 0}}, {{H, -H, W}, {U, 0}}, {{H, 0, R}, {U, S}}, {{-H, 0, R}, {0, S}}}},
            White);
    AddFace(Roof, FQuad{{{{-H, 0, R}, {0, 0}}, {{H, 0, R}, {U, 0}}, {{H, H, W}, {U, S}}, {{-H, H, W}, {0, S}}}}, White);

    const double F = FloorHeightCm;
    AddFace(OutBuffers[static_cast<int32>(EHangarShellSection::Floor)],
            FQuad{{{{-H, -H, F}, {0, 0}}, {{H, -H, F}, {U, 0}}, {{H, H, F}, {U, U}}, {{-H, H, F}, {0, U}}}}, White);

    // Held 2 cm in front of the door wall, as two faces in the same plane would flicker.
    const double X = H + StripeOffsetCm;
    const double Z1 = Shell.StripeBottom;
    const double Z2 = Shell.StripeTop;
    AddFace(OutBuffers[static_cast<int32>(EHangarShellSection::Stripe)],
            FQuad{{{{X, -D, Z1}, {0, 0}}, {{X, D, Z1}, {1, 0}}, {{X, D, Z2}, {1, 1}}, {{X, -D, Z2}, {0, 1}}}}, Amber);
}

FLinearColor GetHangarFlatColor(EHangarShellSection Section)
{
    switch (Section)
    {
    case EHangarShellSection::Walls:
        return FLinearColor(0.52f, 0.56f, 0.50f, 1.0f);
    case EHangarShellSection::Roof:
        return FLinearColor(0.33f, 0.35f, 0.36f, 1.0f);
    case EHangarShellSection::Floor:
        return FLinearColor(0.22f, 0.22f, 0.23f, 1.0f);
    case EHangarShellSection::Stripe:
        break;
    }
    return Amber;
}

FHangarTriggerBox MakeHangarTriggerBox(const FHangarShellDimensions& Shell, float TileSizeCm)
{
    // At T = 400 the inset is 80, the half side 300 and the centre x = -40, so the box spans x
    // from -340 to 260: 40 cm short of the back wall and 120 cm short of the door plane at 380.
    const double Inset = std::min(0.2 * TileSizeCm, 0.4 * Shell.HalfSide);
    const double Side = std::max(Shell.HalfSide - Inset, MinTriggerExtentCm);
    const double Height = std::max(Shell.WallHeight / 2.0, MinTriggerExtentCm);
    return {FVector(Side, Side, Height), FVector(-Inset / 2.0, 0.0, Shell.WallHeight / 2.0)};
}
