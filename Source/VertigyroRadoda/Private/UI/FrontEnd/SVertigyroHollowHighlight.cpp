#include "UI/FrontEnd/SVertigyroHollowHighlight.h"

#include "Slate/Rendering/PaintArgs.h"
#include "Slate/Styling/SlateBrush.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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
    // The grid and its coverage depend only on the size, hole and region: a fading frame keeps the
    // buffer and only changes the element's tint.
    if (!Grid || CachedSize != Size || CachedRegion != Region)
    {
        std::vector<FSlateVertex> Vertices(VertexCount);
        for (int32 Row = 0; Row < Rows; ++Row)
        {
            const double V = static_cast<double>(Row) / (Rows - 1);
            const double Y = Size.Y * V;
            for (int32 Column = 0; Column < Columns; ++Column)
            {
                const double U = static_cast<double>(Column) / (Columns - 1);
                const double X = Size.X * U;
                const double Covered = Coverage(SignedDistance(X, Y, CentreX, CentreY, HalfX, HalfY, Radius));
                FSlateVertex& Vertex = Vertices[Row * Columns + Column];
                Vertex.Position = FVector2D(X, Y);
                Vertex.TexCoords = Region.Min + FVector2D(U * RegionSize.X, V * RegionSize.Y);
                Vertex.Color.A = static_cast<uint8>(std::lround(std::clamp(Covered, 0.0, 1.0) * 255.0));
            }
        }
        Grid = FSlateCustomVertexBuffer::Create(std::move(Vertices), std::span<const uint16>(GetIndices(), IndexCount));
        CachedSize = Size;
        CachedRegion = Region;
    }
    FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
    Tint.A *= GetCurrentAlpha();
    FSlateDrawElement::MakeCustomVerts(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Texture, Grid,
                                       ESlateDrawEffect::None, Tint);
    return LayerId;
}
