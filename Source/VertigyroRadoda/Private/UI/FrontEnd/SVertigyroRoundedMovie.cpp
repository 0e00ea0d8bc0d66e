/*
 * Draws a brush's texture as a mesh with rounded corners and a soft edge: a centre point, an
 * opaque inner ring and a transparent outer ring. OnPaint rebuilds the vertices through
 * MakePositions only when the size or texture region changes, and otherwise reuses the cached
 * buffer. The order of centre, inner ring, outer ring is shared by MakePositions, BuildIndices and
 * the alpha test in OnPaint, so the three must change together.
 */
#include "UI/FrontEnd/SVertigyroRoundedMovie.h"

#include "Slate/Rendering/PaintArgs.h"
#include "Slate/Styling/SlateBrush.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// Four corners of 8 points must add up to RingPointCount, because the index list and the vertex
// array are sized from it.
constexpr int32 PointsPerCorner = 8;
// Top-left, top-right, bottom-right, bottom-left; y points down.
constexpr double CornerStartAngles[4] = {std::numbers::pi, -std::numbers::pi / 2.0, 0.0, std::numbers::pi / 2.0};

void MakeRing(double Left, double Top, double Right, double Bottom, double Radius, FVector2D* OutPoints)
{
    const FVector2D Centres[4] = {{Left + Radius, Top + Radius},
                                  {Right - Radius, Top + Radius},
                                  {Right - Radius, Bottom - Radius},
                                  {Left + Radius, Bottom - Radius}};
    for (int32 Corner = 0; Corner < 4; ++Corner)
    {
        for (int32 Point = 0; Point < PointsPerCorner; ++Point)
        {
            // With y pointing down, growing angles run clockwise on screen. The top-left corner
            // starts at pi, its leftmost point, and heads for the top edge.
            const double Angle = CornerStartAngles[Corner] + Point * std::numbers::pi / 16.0;
            OutPoints[Corner * PointsPerCorner + Point] =
                Centres[Corner] + FVector2D(Radius * std::cos(Angle), Radius * std::sin(Angle));
        }
    }
}

std::array<uint16, SVertigyroRoundedMovie::IndexCount> BuildIndices()
{
    constexpr int32 N = SVertigyroRoundedMovie::RingPointCount;
    std::array<uint16, SVertigyroRoundedMovie::IndexCount> Indices{};
    std::size_t At = 0;
    for (int32 I = 0; I < N; ++I)
    {
        const int32 Next = (I + 1) % N;
        // Each step adds one triangle from the centre and two that join the rings. For I = 0 they
        // are (0, 1, 2), (1, 33, 34) and (1, 34, 2); at I = 31 the modulo leads back to the first
        // point and closes the ring.
        for (const int32 Index : {0, I + 1, Next + 1, I + 1, I + 1 + N, Next + 1 + N, I + 1, Next + 1 + N, Next + 1})
        {
            Indices[At++] = static_cast<uint16>(Index);
        }
    }
    return Indices;
}
} // namespace

void SVertigyroRoundedMovie::Construct(const FArguments& InArgs)
{
    Brush = InArgs._Brush;
}

FVector2D SVertigyroRoundedMovie::ComputeDesiredSize(float) const
{
    return Brush ? Brush->ImageSize : FVector2D::ZeroVector;
}

const uint16* SVertigyroRoundedMovie::GetIndices()
{
    // Built on the first call and shared by all instances, as the indices do not depend on the
    // widget's size.
    static const std::array<uint16, IndexCount> Indices = BuildIndices();
    return Indices.data();
}

void SVertigyroRoundedMovie::MakePositions(double Width, double Height, FVector2D* OutPositions)
{
    // Half of each side caps the radius so that corners cannot overlap. A 200 x 100 widget gets
    // radius 10, edge 8 and inner radius 2; a 12 x 100 one gets 6, 6 and 0, and its inner ring
    // collapses to a line.
    const double OuterRadius = std::min({Width / 2.0, Height / 2.0, MaxCornerRadius});
    const double Edge = std::min(OuterRadius, MaxEdgeWidth);
    const double InnerRadius = std::max(OuterRadius - Edge, 0.0);
    OutPositions[0] = FVector2D(Width / 2.0, Height / 2.0);
    MakeRing(Edge, Edge, Width - Edge, Height - Edge, InnerRadius, OutPositions + 1);
    MakeRing(0.0, 0.0, Width, Height, OuterRadius, OutPositions + 1 + RingPointCount);
}

int32 SVertigyroRoundedMovie::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                                      FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                      const FWidgetStyle& InWidgetStyle, bool) const
{
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    const UTexture* const Texture = Brush ? Brush->GetTexture() : nullptr;
    // The size test also protects the divisions by Size further down.
    if (!Texture || Size.X <= 0.0 || Size.Y <= 0.0)
    {
        return LayerId;
    }
    const FBox2D& Region = Brush->UVRegion;
    // The texture is not part of this test because it is passed with every draw, so a new one
    // needs no rebuild.
    if (!Rings || CachedSize != Size || CachedRegion != Region)
    {
        FVector2D Positions[VertexCount];
        MakePositions(Size.X, Size.Y, Positions);
        const FVector2D RegionSize = Region.Max - Region.Min;
        std::vector<FSlateVertex> Vertices(VertexCount);
        for (int32 Index = 0; Index < VertexCount; ++Index)
        {
            const FVector2D& Position = Positions[Index];
            // Indices 0 to 32 are opaque and 33 to 64 transparent, and blending between them makes
            // the fade. Texture coordinates follow the position: x = 50 of 200 in a region from
            // 0.5 to 1.0 gives 0.625.
            Vertices[Index] = FSlateVertex{
                Position,
                Region.Min + FVector2D(Position.X / Size.X * RegionSize.X, Position.Y / Size.Y * RegionSize.Y),
                FColor(255, 255, 255, Index <= RingPointCount ? 255 : 0)};
        }
        Rings =
            FSlateCustomVertexBuffer::Create(std::move(Vertices), std::span<const uint16>(GetIndices(), IndexCount));
        CachedSize = Size;
        CachedRegion = Region;
    }
    FSlateDrawElement::MakeCustomVerts(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Texture, Rings,
                                       ESlateDrawEffect::None, InWidgetStyle.GetColorAndOpacityTint());
    return LayerId;
}
