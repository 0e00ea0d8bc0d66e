/*
 * Draws a ring of message names that slides sideways behind a fixed underline and then fades away.
 * ScrollTo only records a start time, a start position and a target; painting works out position
 * and opacity from the clock, so nothing has to advance between frames. Construct has to run
 * first, because it fills the names and sizes that painting reads. Until the first ScrollTo the
 * start time of -100 keeps the strip hidden.
 */
#include "UI/Gamepad/SVertigyroMegaphoneCarousel.h"

#include "Core/Time/PlatformTime.h"
#include "Flight/Registry/VertigyroHelicopterTools.h"
#include "Slate/Fonts/FontMeasure.h"
#include "Slate/Rendering/PaintArgs.h"
#include "Slate/Styling/CoreStyle.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double FullOpacitySeconds = 3.0;
// Together with FullOpacitySeconds this makes 3.75, the header's VisibleSeconds. ScrollTo uses
// that sum to tell whether the strip still shows, so the three values must change together.
constexpr double FadeSeconds = 0.75;
// The strip is laid out on a 720 x 600 design, drawn at half the scale that fits the viewport.
constexpr double DesignWidth = 720.0;
constexpr double DesignHeight = 600.0;
constexpr double DesignScaleFactor = 0.5;
constexpr double BandWidth = 640.0;
constexpr double BandTop = 40.0;
constexpr double BandHeight = 48.0;
constexpr int32 BandStops = 25;
// Each end of the band fades out over this share of its half.
constexpr double BandFadeShare = 0.3;
constexpr double UnderlineWidth = 100.0;
// The band's bottom edge, 40 + 48.
constexpr double UnderlineTop = 88.0;
constexpr double MessageSpacing = 210.0;
// Less than MessageSpacing, so neighbouring names keep at least 22 design units between them.
constexpr double MaxMessageWidth = 188.0;
// Messages fully shown up to this distance from the middle, gone at 2.
constexpr double MessageFadeStart = 1.2;
// MessageFadeStart plus this length is MessageReach, so a name has faded to nothing where the
// paint loop starts skipping it.
constexpr double MessageFadeLength = 0.8;
constexpr double MessageReach = 2.0;
constexpr float MessageFontSize = 13.0f;
const FLinearColor BandColor(0.025f, 0.03f, 0.035f, 1.0f);
const FLinearColor UnderlineColor(1.0f, 0.72f, 0.15f, 0.8f);

double EaseOutCubic(double Q)
{
    const double Rest = 1.0 - Q;
    return 1.0 - Rest * Rest * Rest;
}

double SmoothStep(double X)
{
    return (3.0 - 2.0 * X) * X * X;
}

// C++ keeps the sign in a remainder, hence the second step: -1 % 5 is -1, plus 5 is 4, the last
// message. Ring position 7 gives 2.
int32 WrapMessage(int64 RingPosition)
{
    const int64 Count = SVertigyroMegaphoneCarousel::MessageCount;
    return static_cast<int32>(((RingPosition % Count) + Count) % Count);
}
} // namespace

void SVertigyroMegaphoneCarousel::Construct(const FArguments&)
{
    SetVisibility(EVisibility::HitTestInvisible);
    // Position and opacity follow the clock without any property being set, so a cached painting
    // would freeze the strip.
    ForceVolatile(true);
    MessageFont = FCoreStyle::GetDefaultFontStyle("Bold", MessageFontSize);
    WhiteBrush = *FCoreStyle::Get().GetBrush("WhiteBrush");
    const FSlateFontMeasure Measure;
    for (int32 Message = 0; Message < MessageCount; ++Message)
    {
        MessageNames[Message] = std::string(GetMegaphoneMessageName(static_cast<uint8>(Message)));
        // Measured at scale 1; OnPaint multiplies these sizes by its own scale instead of
        // measuring again.
        MessageSizes[Message] = Measure.Measure(MessageNames[Message], MessageFont, 1.0f);
    }
}

double SVertigyroMegaphoneCarousel::Now() const
{
    return Clock ? Clock() : FPlatformTime::Seconds();
}

double SVertigyroMegaphoneCarousel::PositionAt(double Elapsed) const
{
    // The clamp holds the position at ScrollTarget once ScrollSeconds have passed. Halfway
    // through, the cubic has already covered 1 - 0.125 = 0.875 of the way.
    const double Q = std::clamp(Elapsed / ScrollSeconds, 0.0, 1.0);
    return ScrollFrom + (ScrollTarget - ScrollFrom) * EaseOutCubic(Q);
}

double SVertigyroMegaphoneCarousel::GetCurrentPosition() const
{
    return PositionAt(Now() - ShownTime);
}

void SVertigyroMegaphoneCarousel::ScrollTo(uint8 From, uint8 To)
{
    // Steps of more than two places go round the other way: from 4 to 0 is -4, which becomes +1,
    // and from 0 to 4 becomes -1.
    int32 Step = static_cast<int32>(To) - static_cast<int32>(From);
    if (Step > 2)
    {
        Step -= MessageCount;
    }
    if (Step < -2)
    {
        Step += MessageCount;
    }
    const double Time = Now();
    const double Elapsed = Time - ShownTime;
    double Base = From;
    if (Elapsed >= VisibleSeconds)
    {
        // With the strip gone nobody sees a jump, so the ring position drops back to the plain
        // message index.
        ScrollFrom = From;
    }
    else
    {
        // Read before ScrollTarget is replaced, since PositionAt uses the old scroll. The new one
        // starts where the strip is drawn now but counts from the old target: 4 to 0 and then 0 to
        // 1 in quick succession gives targets 5 and 6, showing messages 0 and 1.
        ScrollFrom = PositionAt(Elapsed);
        Base = ScrollTarget;
    }
    ShownTime = Time;
    ScrollTarget = Base + Step;
}

FVector2D SVertigyroMegaphoneCarousel::ComputeDesiredSize(float) const
{
    return FVector2D::ZeroVector;
}

int32 SVertigyroMegaphoneCarousel::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                                           FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle&,
                                           bool) const
{
    // Returned on the hidden paths too, so the layer handed back does not depend on the fade. The
    // band, underline, shadow and text take LayerId to LayerId + 3.
    const int32 TopLayer = LayerId + 3;
    const double Elapsed = Now() - ShownTime;
    const double FadeT = std::clamp((Elapsed - FullOpacitySeconds) / FadeSeconds, 0.0, 1.0);
    if (FadeT >= 1.0)
    {
        return TopLayer;
    }
    const double Alpha = 1.0 - SmoothStep(FadeT);
    if (Alpha <= 0.0)
    {
        return TopLayer;
    }
    const double Position = PositionAt(Elapsed);
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    // On a 1280 x 720 area the smaller ratio is 720 / 600 = 1.2, so S is 0.6 and the band is 384
    // wide.
    const double S = DesignScaleFactor * std::min(Size.X / DesignWidth, Size.Y / DesignHeight);
    const double W = Size.X;

    // The band: solid in the middle, fading to nothing over the outer part of each half.
    const FVector2D BandSize(BandWidth * S, BandHeight * S);
    std::vector<FSlateGradientStop> Stops;
    Stops.reserve(BandStops);
    for (int32 Stop = 0; Stop < BandStops; ++Stop)
    {
        const double Along = static_cast<double>(Stop) / (BandStops - 1);
        // U is 0 at both ends of the band and 1 in its middle. Stop 2 has Along 0.083 and U 0.167,
        // below the fade share, so its alpha is about 0.58.
        const double U = 1.0 - std::abs(Along * 2.0 - 1.0);
        const double StopAlpha = U >= BandFadeShare ? 1.0 : SmoothStep(U / BandFadeShare);
        FLinearColor Color = BandColor;
        Color.A = static_cast<float>(StopAlpha * Alpha);
        Stops.push_back({FVector2D(Along * BandSize.X, 0.0), Color});
    }
    FSlateDrawElement::MakeGradient(
        OutDrawElements, LayerId,
        AllottedGeometry.ToPaintGeometry(FVector2D((W - BandSize.X) / 2.0, BandTop * S), BandSize), std::move(Stops),
        Orient_Vertical);

    FLinearColor Underline = UnderlineColor;
    Underline.A = static_cast<float>(UnderlineColor.A * Alpha);
    FSlateDrawElement::MakeBox(
        OutDrawElements, LayerId + 1,
        AllottedGeometry.ToPaintGeometry(FVector2D(W / 2.0 - UnderlineWidth / 2.0 * S, UnderlineTop * S),
                                         FVector2D(UnderlineWidth * S, S)),
        &WhiteBrush, ESlateDrawEffect::None, Underline);

    // Two places beyond either side take in whatever lies within MessageReach. At position 1.5 the
    // loop runs from -1 to 4; -1 and 4 are 2.5 away and are skipped.
    const int64 First = static_cast<int64>(std::floor(Position)) - 2;
    const int64 Last = static_cast<int64>(std::ceil(Position)) + 2;
    for (int64 Ring = First; Ring <= Last; ++Ring)
    {
        const double Distance = std::abs(static_cast<double>(Ring) - Position);
        if (Distance >= MessageReach)
        {
            continue;
        }
        const double Weight =
            Distance < MessageFadeStart ? 1.0 : 1.0 - SmoothStep((Distance - MessageFadeStart) / MessageFadeLength);
        if (Weight <= 0.0)
        {
            continue;
        }
        const int32 Message = WrapMessage(Ring);
        const FVector2D& Text = MessageSizes[Message];
        // The middle name is at full strength and falls to 0.8 one place away; Weight then handles
        // the outer fade.
        const double Opacity = (0.8 + 0.2 * std::clamp(1.0 - Distance, 0.0, 1.0)) * Weight * Alpha;
        // Long names shrink to fit and short ones are not enlarged: a width of 235 gives 0.8. The
        // floor of 1 avoids dividing by zero for an empty name.
        const double K = std::min(MaxMessageWidth / std::max(Text.X, 1.0), 1.0) * S;
        const double X = W / 2.0 + (static_cast<double>(Ring) - Position) * MessageSpacing * S - K * Text.X / 2.0;
        const double Y = BandTop * S + (BandHeight * S - K * Text.Y) / 2.0;
        FSlateDrawElement::MakeText(
            OutDrawElements, LayerId + 2,
            AllottedGeometry.ToPaintGeometry(FVector2D(X + 1.5 * S, Y + 2.0 * S), Text, static_cast<float>(K)),
            MessageNames[Message], MessageFont, ESlateDrawEffect::None,
            FLinearColor(0.0f, 0.0f, 0.0f, static_cast<float>(0.9 * Opacity)));
        FSlateDrawElement::MakeText(OutDrawElements, TopLayer,
                                    AllottedGeometry.ToPaintGeometry(FVector2D(X, Y), Text, static_cast<float>(K)),
                                    MessageNames[Message], MessageFont, ESlateDrawEffect::None,
                                    FLinearColor(1.0f, 1.0f, 1.0f, static_cast<float>(Opacity)));
    }
    return TopLayer;
}
