#include "UI/FrontEnd/SVertigyroHollowHighlight.h"

#include "Slate/Rendering/PaintArgs.h"
#include "Slate/Styling/SlateBrush.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr double SoftEdgeHalfWidth = 2.0;

std::array<uint16, SVertigyroHollowHighlight::IndexCount> BuildIndices()
{
    constexpr int32 C = SVertigyroHollowHighlight::Columns;
    std::array<uint16, SVertigyroHollowHighlight::IndexCount> Indices{};
    std::size_t At = 0;
    for (int32 Row = 0; Row + 1 < SVertigyroHollowHighlight::Rows; ++Row)
    {
        for (int32 Column = 0; Column + 1 < C; ++Column)
        {
            const int32 V = C * Row + Column;
            for (const int32 Index : {V, V + C, V + 1, V + 1, V + C, V + C + 1})
            {
                Indices[At++] = static_cast<uint16>(Index);
            }
        }
    }
    return Indices;
}
} // namespace

void SVertigyroHollowHighlight::Construct(const FArguments& InArgs)
{
    Brush = InArgs._Brush;
    HoleRect = InArgs._HoleRect;
    bHasAlpha = InArgs._Alpha.IsSet();
    Alpha = InArgs._Alpha;
    if (bHasAlpha)
    {
        LastAlpha = Alpha.Get();
    }
}

FVector2D SVertigyroHollowHighlight::ComputeDesiredSize(float) const
{
    return Brush ? Brush->ImageSize : FVector2D::ZeroVector;
}

const uint16* SVertigyroHollowHighlight::GetIndices()
{
    static const std::array<uint16, IndexCount> Indices = BuildIndices();
    return Indices.data();
}

double SVertigyroHollowHighlight::SignedDistance(double X, double Y, double CentreX, double CentreY, double HalfX,
                                                 double HalfY, double Radius)
{
    const double Dx = std::abs(X - CentreX) - (HalfX - Radius);
    const double Dy = std::abs(Y - CentreY) - (HalfY - Radius);
    const double Px = std::max(Dx, 0.0);
    const double Py = std::max(Dy, 0.0);
    return std::sqrt(Px * Px + Py * Py) + std::min(std::max(Dx, Dy), 0.0) - Radius;
}

double SVertigyroHollowHighlight::Coverage(double Distance)
{
    if (Distance < -SoftEdgeHalfWidth)
    {
        return 0.0;
    }
    if (Distance >= SoftEdgeHalfWidth)
    {
        return 1.0;
    }
    const double Z = Distance + SoftEdgeHalfWidth;
    return Z * Z * (0.1875 - 0.03125 * Z);
}

float SVertigyroHollowHighlight::GetCurrentAlpha() const
{
    if (!bHasAlpha)
    {
        return 1.0f;
    }
    if (Alpha.IsBound())
    {
        LastAlpha = Alpha.Get();
    }
    return std::clamp(LastAlpha, 0.0f, 1.0f);
}

int32 SVertigyroHollowHighlight::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                                         FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                         const FWidgetStyle& InWidgetStyle, bool) const
{
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    const UTexture* const Texture = Brush ? Brush->GetTexture() : nullptr;
    if (!Texture || Size.X <= 0.0 || Size.Y <= 0.0)
    {
        return LayerId;
    }
    // The engine's brushes always carry their region; a whole-texture brush has the unit one.
    const FBox2D& Region = Brush->UVRegion;
    const FVector2D RegionSize = Region.Max - Region.Min;
    const double CentreX = (HoleRect.Left + HoleRect.Right) / 2.0;
    const double CentreY = (HoleRect.Top + HoleRect.Bottom) / 2.0;
    const double HalfX = (HoleRect.Right - HoleRect.Left) / 2.0;
    const double HalfY = (HoleRect.Bottom - HoleRect.Top) / 2.0;
    const double Radius = std::min({HalfY, HalfX, MaxCornerRadius});
    const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
    const double Opacity = Tint.A * GetCurrentAlpha();
    // The grid and its coverage depend only on the size, hole and region: a fading frame only
    // recolours the vertices it already has.
    if (Vertices.size() != VertexCount || CachedSize != Size || CachedRegion != Region)
    {
        Vertices.resize(VertexCount);
        Coverages.resize(VertexCount);
        for (int32 Row = 0; Row < Rows; ++Row)
        {
            const double V = static_cast<double>(Row) / (Rows - 1);
            const double Y = Size.Y * V;
            for (int32 Column = 0; Column < Columns; ++Column)
            {
                const double U = static_cast<double>(Column) / (Columns - 1);
                const double X = Size.X * U;
                const int32 Index = Row * Columns + Column;
                Coverages[Index] = Coverage(SignedDistance(X, Y, CentreX, CentreY, HalfX, HalfY, Radius));
                Vertices[Index].Position = FVector2D(X, Y);
                Vertices[Index].TexCoords = Region.Min + FVector2D(U * RegionSize.X, V * RegionSize.Y);
            }
        }
        CachedSize = Size;
        CachedRegion = Region;
    }
    FLinearColor Opaque = Tint;
    Opaque.A = 1.0f;
    const FColor Base = Opaque.ToFColor(true);
    for (int32 Index = 0; Index < VertexCount; ++Index)
    {
        FColor Color = Base;
        Color.A = static_cast<uint8>(std::lround(std::clamp(Opacity * Coverages[Index], 0.0, 1.0) * 255.0));
        Vertices[Index].Color = Color;
    }
    FSlateDrawElement::MakeCustomVerts(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Texture, Vertices,
                                       std::span<const uint16>(GetIndices(), IndexCount));
    return LayerId;
}
