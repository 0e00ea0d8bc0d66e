/*
 * Paints a full-window backdrop in layers, starting with a solid fill. When a movie brush was
 * given, Construct has already cropped it into a plain and a mirrored tile, and OnPaint lays those
 * side by side with the whole movie centred above them. Otherwise the sky bitmap, if there is one,
 * is drawn at a scroll offset that Tick moves on. Tick also asks for a repaint each time, and
 * OnPaint returns the highest layer it used.
 */
#include "UI/FrontEnd/SVertigyroMenuCloudBackdrop.h"

#include "Slate/Rendering/DrawElements.h"
#include "Slate/Rendering/PaintArgs.h"
#include "Slate/Styling/CoreStyle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
const FLinearColor SkyFillColor(0.28f, 0.58f, 0.72f, 1.0f);
// The part of the 640 x 480 movie the original page shows through its window right of the main art.
constexpr double WindowMinU = 427.0 / 640.0;
constexpr double WindowMinV = 29.0 / 480.0;
// Rows 29 to 315 are 286 units high and columns 427 to 640 are 213 wide. TileAspect is built from
// the same two sizes, so change them together or the tiles will look stretched.
constexpr double WindowMaxV = 315.0 / 480.0;
// A tile keeps the window's shape (213 x 286 page units).
constexpr double TileAspect = 213.0 / 286.0;
constexpr double PageWidth = 640.0;
constexpr double PageHeight = 480.0;

// Works on a copy, so the caller's brush keeps its own region. A minimum larger than its maximum
// is allowed and flips the picture along that axis.
FSlateBrush WithUV(const FSlateBrush& Brush, double MinU, double MinV, double MaxU, double MaxV)
{
    FSlateBrush Copy = Brush;
    Copy.SetUVRegion(FBox2D(FVector2D(MinU, MinV), FVector2D(MaxU, MaxV)));
    return Copy;
}

FLinearColor WithAlphaScaled(FLinearColor Tint, double Factor)
{
    Tint.A = static_cast<float>(Tint.A * Factor);
    return Tint;
}
} // namespace

void SVertigyroMenuCloudBackdrop::Construct(const FArguments& InArgs)
{
    MovieBrush = InArgs._MovieBrush;
    SkyBrush = InArgs._SkyBrush;
    if (MovieBrush)
    {
        WindowBrush = WithUV(*MovieBrush, WindowMinU, WindowMinV, 1.0, WindowMaxV);
        // The U limits are swapped, so this tile is sampled right to left. Where it touches a
        // plain tile, both show the same picture column and no seam appears.
        MirroredWindowBrush = WithUV(*MovieBrush, 1.0, WindowMinV, WindowMinU, WindowMaxV);
    }
    SetCanTick(true);
}

double SVertigyroMenuCloudBackdrop::GetTileWidth(double Height)
{
    // A height of 1080 gives about 804.3. The floor of 1 keeps the division by tile width in
    // PaintMovie finite when the height is zero.
    return std::max(Height * TileAspect, 1.0);
}

FVector2D SVertigyroMenuCloudBackdrop::ComputeDesiredSize(float) const
{
    return FVector2D(PageWidth, PageHeight);
}

void SVertigyroMenuCloudBackdrop::Tick(const FGeometry&, double, float InDeltaTime)
{
    if (!MovieBrush)
    {
        ScrollOffset = std::fmod(ScrollOffset + ScrollSpeed * InDeltaTime, ScrollPeriod);
    }
    // The movie's frames and the scroll change under the widget every frame.
    Invalidate(EInvalidateWidgetReason::Paint);
}

int32 SVertigyroMenuCloudBackdrop::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                                           FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                           const FWidgetStyle& InWidgetStyle, bool) const
{
    // The fill does not take the widget's tint, so it stays opaque behind a picture that is being
    // faded.
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(),
                               FCoreStyle::Get().GetBrush("WhiteBrush"), ESlateDrawEffect::None, SkyFillColor);
    const FLinearColor& Tint = InWidgetStyle.GetColorAndOpacityTint();
    if (MovieBrush)
    {
        PaintMovie(AllottedGeometry, OutDrawElements, LayerId, Tint);
        // PaintMovie draws on LayerId + 1 and LayerId + 2, so this must grow if it ever uses
        // another layer.
        return LayerId + 2;
    }
    if (SkyBrush)
    {
        PaintSky(AllottedGeometry, OutDrawElements, LayerId, Tint);
        return LayerId + 1;
    }
    return LayerId;
}

void SVertigyroMenuCloudBackdrop::PaintMovie(const FGeometry& Geometry, FSlateWindowElementList& OutDrawElements,
                                             int32 LayerId, const FLinearColor& Tint) const
{
    const double W = Geometry.GetLocalSize().X;
    const double H = Geometry.GetLocalSize().Y;
    const double T = GetTileWidth(H);
    // Rounding up covers the right edge: at 1920 x 1080, 1920 / 804.3 is 2.39, so three tiles are
    // drawn and the last runs past the window.
    const int32 TileCount = std::max(static_cast<int32>(std::ceil(W / T)), 1);
    for (int32 Tile = 0; Tile < TileCount; ++Tile)
    {
        FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1,
                                   Geometry.ToPaintGeometry(FVector2D(Tile * T, 0.0), FVector2D(T, H)),
                                   Tile % 2 == 0 ? &WindowBrush : &MirroredWindowBrush, ESlateDrawEffect::None, Tint);
    }

    // The smaller ratio fits the whole page inside the window. At 1920 x 1080 the scale is 2.25,
    // the page is 1440 x 1080, and X0 is 240 with Y0 at 0.
    const double Scale = std::min(W / PageWidth, H / PageHeight);
    const double P = PageWidth * Scale;
    const double Q = PageHeight * Scale;
    const double X0 = (W - P) / 2.0;
    const double Y0 = (H - Q) / 2.0;
    const int32 MovieLayer = LayerId + 2;
    // Left and Width place a vertical slice, while MinU and MaxU pick its picture columns. Both
    // must describe the same share of the page, or neighbouring slices will not line up.
    const auto DrawPart = [&](double Left, double Width, double MinU, double MaxU, double AlphaFactor)
    {
        const FSlateBrush Part = WithUV(*MovieBrush, MinU, 0.0, MaxU, 1.0);
        FSlateDrawElement::MakeBox(OutDrawElements, MovieLayer,
                                   Geometry.ToPaintGeometry(FVector2D(Left, Y0), FVector2D(Width, Q)), &Part,
                                   ESlateDrawEffect::None, WithAlphaScaled(Tint, AlphaFactor));
    };
    // A window no wider than 4:3 has no tiles showing beside the page, so no fade is needed.
    if (X0 <= 0.0)
    {
        DrawPart(X0, P, 0.0, 1.0, 1.0);
        return;
    }
    // The page's sides fade into the tiles so the seam does not show.
    const double F = std::min(P / 4.0, MaxFadeWidth);
    const double Strip = F / FadeStripCount;
    for (int32 Index = 0; Index < FadeStripCount; ++Index)
    {
        // Alpha follows half a cosine wave, taken at the middle of each strip. It climbs from
        // about 0.0006 on the first strip to 0.9994 on the last, so neither end of the fade shows
        // a step.
        const double Angle = (Index + 0.5) * std::numbers::pi / FadeStripCount;
        const double Offset = Index * Strip;
        DrawPart(X0 + Offset, Strip, Offset / P, (Offset + Strip) / P, (1.0 - std::cos(Angle)) / 2.0);
    }
    if (P - 2.0 * F > 0.0)
    {
        DrawPart(X0 + F, P - 2.0 * F, F / P, 1.0 - F / P, 1.0);
    }
    for (int32 Index = 0; Index < FadeStripCount; ++Index)
    {
        const double Angle = (Index + 0.5) * std::numbers::pi / FadeStripCount;
        // The right side starts at P - F and uses the opposite sign on the cosine, so it falls
        // along the same curve as the left side rises.
        const double Offset = P - F + Index * Strip;
        DrawPart(X0 + Offset, Strip, Offset / P, (Offset + Strip) / P, (1.0 + std::cos(Angle)) / 2.0);
    }
}

void SVertigyroMenuCloudBackdrop::PaintSky(const FGeometry& Geometry, FSlateWindowElementList& OutDrawElements,
                                           int32 LayerId, const FLinearColor& Tint) const
{
    const FVector2D Size = Geometry.GetLocalSize();
    const double Step = std::max(Size.X, 1.0);
    const FSlateBrush Mirrored = WithUV(*SkyBrush, 1.0, 0.0, 0.0, 1.0);
    // The outer copies are mirrored so that they meet the middle one at matching edges. In a
    // window 1280 wide with an offset of 320, the copies start at -1600, -320 and 960.
    for (int32 Copy = -1; Copy <= 1; ++Copy)
    {
        FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1,
                                   Geometry.ToPaintGeometry(FVector2D(Copy * Step - ScrollOffset, 0.0), Size),
                                   Copy == 0 ? SkyBrush : &Mirrored, ESlateDrawEffect::None, Tint);
    }
}
