/*
 * Builds and paints a ring of labelled sectors around a centre disc. Construct goes through
 * SetItems to BuildGeometry, which makes the triangles and measures the texts once; OnPaint then
 * only picks colours and fades. Those depend on the selection attribute until SetHighlightedIndex
 * stores a start time, and on the time since then afterwards. A negative start time means no
 * commit yet, and SetItems does not reset it, so a wheel without a pulse after a commit has to be
 * a new widget.
 */
#include "UI/Gamepad/SVertigyroRadialWheel.h"

#include "Core/Time/PlatformTime.h"
#include "Flight/Controls/VertigyroRadialSelection.h"
#include "Slate/Fonts/FontMeasure.h"
#include "Slate/Rendering/PaintArgs.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Styling/SlateBrush.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace
{
constexpr double TwoPi = 2.0 * std::numbers::pi;
// Radians cut from both sides of a sector, so neighbours are 0.03 apart: about 3 units at the
// inner radius and 7 at the outer.
constexpr double SectorGap = 0.015;
constexpr double StepsPerRadian = 32.0;
constexpr double BackgroundRadius = 246.0;
constexpr double SectorInner = 108.0;
constexpr double SectorOuter = 239.0;
// The rim is the outermost three units of the sector's own band, painted over its fill.
constexpr double SectorRimInner = 236.0;
constexpr double CentreRadius = 99.0;
constexpr double CentreRimInner = 98.0;
constexpr double CentreRimOuter = 100.0;
constexpr double LabelLineOffset = 10.0;
constexpr float LabelFontSize = 13.0f;
constexpr float TitleFontSize = 16.0f;
constexpr float CaptionFontSize = 10.0f;
constexpr float HintFontSize = 12.0f;
constexpr double TitleY = 245.0;
constexpr double CaptionY = 275.0;
constexpr double HintTop = 530.0;
constexpr double HintSpacing = 22.0;
// The whole wheel is gone a quarter second after a commit, the committed sector after 0.75 s.
constexpr double WheelFadeRate = 4.0;
constexpr double PulseFadeRate = 4.0 / 3.0;
constexpr const char* CaptionText = "RIGHT STICK";

const FLinearColor BackgroundColor(0.0f, 0.0f, 0.0f, 0.4f);
const FLinearColor SectorFill(0.025f, 0.035f, 0.045f, 0.96f);
const FLinearColor SectorFillHighlighted(0.22f, 0.14f, 0.055f, 0.98f);
const FLinearColor SectorFillPulse(0.72f, 0.43f, 0.045f, 0.98f);
const FLinearColor SectorRim(0.25f, 0.29f, 0.3f, 0.8f);
const FLinearColor SectorRimLit(1.0f, 0.67f, 0.23f, 1.0f);
const FLinearColor CentreFill(0.025f, 0.035f, 0.045f, 0.96f);
const FLinearColor CentreRimColor(0.3f, 0.34f, 0.34f, 1.0f);
const FLinearColor AmberText(1.0f, 0.67f, 0.23f, 1.0f);
const FLinearColor LightText(0.91f, 0.93f, 0.91f, 1.0f);

// Angle 0 is straight up and angles grow clockwise, with Y pointing down: radius 174 at a quarter
// turn gives (454, 260).
FVector2D PointAt(double Radius, double Angle)
{
    return FVector2D(SVertigyroRadialWheel::CentreX + Radius * std::sin(Angle),
                     SVertigyroRadialWheel::CentreY - Radius * std::cos(Angle));
}

// White triangles: the colour of a segment travels in its element's tint, so a wheel whose
// highlight or fade changes keeps its geometry.
FSlateCustomVertexBufferRef MakeRingSegment(double Inner, double Outer, double Start, double End)
{
    // An inner and an outer vertex are made for each angle, so inner ones have even numbers and
    // outer ones odd. An inner radius of 0 puts the inner vertices on the centre, which makes a
    // disc. Over a full turn the last pair lands on the first and closes the ring.
    const int32 Steps = SVertigyroRadialWheel::CountSegmentSteps(Start, End);
    std::vector<FSlateVertex> Vertices;
    Vertices.reserve(static_cast<std::size_t>(Steps + 1) * 2);
    std::vector<uint16> Indices;
    Indices.reserve(static_cast<std::size_t>(Steps) * 6);
    for (int32 Step = 0; Step <= Steps; ++Step)
    {
        const double Angle = Start + (End - Start) * Step / Steps;
        Vertices.push_back({PointAt(Inner, Angle), FVector2D(0.0, 0.0), FColor(255, 255, 255, 255)});
        Vertices.push_back({PointAt(Outer, Angle), FVector2D(0.0, 0.0), FColor(255, 255, 255, 255)});
        if (Step > 0)
        {
            // Two triangles join this pair to the one before; step 1 adds 0, 1, 3 and 0, 3, 2. The
            // indices are 16 bits wide, which a full turn of 202 steps, ending at vertex 405, fits
            // easily.
            const auto InnerBefore = static_cast<uint16>(2 * (Step - 1));
            const auto OuterBefore = static_cast<uint16>(InnerBefore + 1);
            const auto InnerNow = static_cast<uint16>(2 * Step);
            const auto OuterNow = static_cast<uint16>(InnerNow + 1);
            for (const uint16 Index : {InnerBefore, OuterBefore, OuterNow, InnerBefore, OuterNow, InnerNow})
            {
                Indices.push_back(Index);
            }
        }
    }
    return FSlateCustomVertexBuffer::Create(std::move(Vertices), Indices);
}

uint8 ToByte(double Value)
{
    // Rounds to the nearest byte: 0.5 becomes 128. Values outside 0 to 1 are clamped first, so the
    // cast cannot overflow.
    return static_cast<uint8>(std::floor(std::clamp(Value, 0.0, 1.0) * 255.0 + 0.5));
}

// Empty parts are dropped, so doubled separators leave no blank entries and an empty text gives an
// empty list.
std::vector<std::string> SplitOn(const std::string& Text, char Separator)
{
    std::vector<std::string> Parts;
    std::string Part;
    std::istringstream Stream(Text);
    while (std::getline(Stream, Part, Separator))
    {
        if (!Part.empty())
        {
            Parts.push_back(Part);
        }
    }
    return Parts;
}
} // namespace

void SVertigyroRadialWheel::Construct(const FArguments& InArgs)
{
    SetItems(InArgs);
}

void SVertigyroRadialWheel::SetItems(const FArguments& InArgs)
{
    Items = InArgs._Items;
    Title = InArgs._Title;
    Hint = InArgs._Hint;
    SelectedIndex = InArgs._SelectedIndex;
    SetVisibility(EVisibility::HitTestInvisible);
    // Comes last because it reads the items, title and hint stored above.
    BuildGeometry();
}

void SVertigyroRadialWheel::BuildGeometry()
{
    const FSlateFontMeasure Measure;
    // Keeps the size at scale 1 with the text, so PaintText can centre it without measuring on
    // each frame.
    const auto MakeText = [&Measure](std::string Text, const char* Face, float Size, FVector2D Centre)
    {
        FCentredText Made{std::move(Text), FCoreStyle::GetDefaultFontStyle(Face, Size), FVector2D(), Centre, LightText};
        Made.Size = Measure.Measure(Made.Text, Made.Font, 1.0f);
        return Made;
    };
    BackgroundDisc = MakeRingSegment(0.0, BackgroundRadius, 0.0, TwoPi);
    CentreDisc = MakeRingSegment(0.0, CentreRadius, 0.0, TwoPi);
    CentreRim = MakeRingSegment(CentreRimInner, CentreRimOuter, 0.0, TwoPi);
    const int32 Count = static_cast<int32>(Items.size());
    Sectors.clear();
    Sectors.reserve(Items.size());
    for (int32 Item = 0; Item < Count; ++Item)
    {
        // Sector Item is centred on Item / Count of a turn, so item 0 straddles the top. With four
        // items it runs from -0.770 to 0.770 and item 1 is centred on the right. With no items the
        // loop does not run, so Count is not a zero divisor here.
        const double Start = (TwoPi * Item - std::numbers::pi) / Count + SectorGap;
        const double End = (TwoPi * Item + std::numbers::pi) / Count - SectorGap;
        FSectorGeometry Sector{MakeRingSegment(SectorInner, SectorOuter, Start, End),
                               MakeRingSegment(SectorRimInner, SectorOuter, Start, End),
                               {}};
        // LabelRadius is close to the middle of the band from 108 to 239. The direction helper
        // must number sectors as the angles above do, or labels would land in the wrong sector.
        const FVector2D Point = FVector2D(CentreX, CentreY) + GetRadialSectorDirection(Item, Count) * LabelRadius;
        const std::vector<std::string> Lines = SplitLabel(Items[Item]);
        for (std::size_t Line = 0; Line < Lines.size(); ++Line)
        {
            // One line sits on the label point; two lines go 10 units above and below it.
            // SplitLabel returns no more than two.
            const double Offset = Lines.size() == 1 ? 0.0 : (Line == 0 ? -LabelLineOffset : LabelLineOffset);
            Sector.Label.push_back(MakeText(Lines[Line], "Bold", LabelFontSize, Point + FVector2D(0.0, Offset)));
        }
        Sectors.push_back(std::move(Sector));
    }
    TitleText = MakeText(Title.ToString(), "Bold", TitleFontSize, FVector2D(CentreX, TitleY));
    TitleText.Color = AmberText;
    // The leading :: reaches the constant, which the member of the same name hides inside this
    // method.
    CaptionText = MakeText(::CaptionText, "Regular", CaptionFontSize, FVector2D(CentreX, CaptionY));
    HintLines.clear();
    const std::vector<std::string> Lines = SplitOn(Hint.ToString(), '\n');
    // The first hint line is bold and the rest regular. Three lines are centred at 530, 552 and
    // 574, within the height of 600.
    for (std::size_t Line = 0; Line < Lines.size(); ++Line)
    {
        HintLines.push_back(MakeText(Lines[Line], Line == 0 ? "Bold" : "Regular", HintFontSize,
                                     FVector2D(CentreX, HintTop + HintSpacing * static_cast<double>(Line))));
    }
}

std::vector<std::string> SVertigyroRadialWheel::SplitLabel(const std::string& Label)
{
    // "Water Bucket Drop" has 17 characters, so Half is 8: "Water" is still shorter and takes
    // "Bucket" too, then "Drop" goes to the second line. Words are not broken. For a single
    // character Half is 0 and the word lands in Second, which still gives one line.
    const std::size_t Half = Label.size() / 2;
    std::string First;
    std::string Second;
    for (const std::string& Word : SplitOn(Label, ' '))
    {
        std::string& Line = First.size() < Half ? First : Second;
        Line += Line.empty() ? Word : " " + Word;
    }
    std::vector<std::string> Lines;
    for (std::string* Line : {&First, &Second})
    {
        if (!Line->empty())
        {
            Lines.push_back(std::move(*Line));
        }
    }
    return Lines;
}

int32 SVertigyroRadialWheel::CountSegmentSteps(double StartAngle, double EndAngle)
{
    // At least two steps, so a very narrow segment still has a middle pair of vertices. The
    // four-item sector above spans 1.54 radians and gets 50.
    return std::max(static_cast<int32>(std::ceil((EndAngle - StartAngle) * StepsPerRadian)), 2);
}

double SVertigyroRadialWheel::Now() const
{
    return Clock ? Clock() : FPlatformTime::Seconds();
}

void SVertigyroRadialWheel::SetHighlightedIndex(int32 Index)
{
    // An index outside the items still starts the fade, but with no sector singled out.
    PulseIndex = Index >= 0 && Index < static_cast<int32>(Items.size()) ? Index : -1;
    PulseStartTime = Now();
}

double SVertigyroRadialWheel::GetWheelFade() const
{
    // Full strength before a commit. After 0.1 s the wheel is at 0.6 while the pulse is at about
    // 0.87; at 0.25 s the wheel is gone and the pulse at about 0.67.
    return PulseStartTime < 0.0 ? 1.0 : std::clamp(1.0 - WheelFadeRate * (Now() - PulseStartTime), 0.0, 1.0);
}

double SVertigyroRadialWheel::GetPulseFade() const
{
    return PulseStartTime < 0.0 ? 1.0 : std::clamp(1.0 - PulseFadeRate * (Now() - PulseStartTime), 0.0, 1.0);
}

bool SVertigyroRadialWheel::IsHighlightPulseActive() const
{
    if (PulseStartTime < 0.0)
    {
        return false;
    }
    // Asks the fade that ends last: with a committed sector that is the slower pulse, without one
    // the wheel itself.
    return (PulseIndex == -1 ? GetWheelFade() : GetPulseFade()) > 0.0;
}

int32 SVertigyroRadialWheel::GetHighlightedSector() const
{
    if (PulseStartTime >= 0.0)
    {
        // From the commit on the stick no longer moves the light, even after the fade has ended,
        // because the start time stays set.
        return PulseIndex;
    }
    return SelectedIndex.IsSet() ? SelectedIndex.Get() : -1;
}

FVector2D SVertigyroRadialWheel::ComputeDesiredSize(float) const
{
    return FVector2D(Width, Height);
}

void SVertigyroRadialWheel::PaintSegment(FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                         const FGeometry& AllottedGeometry, const FSlateCustomVertexBufferRef& Segment,
                                         const FLinearColor& Color, const FLinearColor& Tint, double Fade) const
{
    // The vertex colour the wheel stands for, in 8 bits without gamma, handed over as the tint
    // that turns the white triangles into it.
    const FColor Bytes(ToByte(Color.R * Tint.R), ToByte(Color.G * Tint.G), ToByte(Color.B * Tint.B),
                       ToByte(Color.A * Tint.A * Fade));
    FSlateDrawElement::MakeCustomVerts(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(),
                                       FCoreStyle::Get().GetBrush("WhiteBrush")->GetTexture(), Segment,
                                       ESlateDrawEffect::None, FLinearColor::FromSRGBColor(Bytes));
}

void SVertigyroRadialWheel::PaintText(FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                      const FGeometry& AllottedGeometry, const FCentredText& Text,
                                      const FLinearColor& Color, const FLinearColor& Tint, double Fade) const
{
    const FLinearColor Shown(Color.R * Tint.R, Color.G * Tint.G, Color.B * Tint.B,
                             static_cast<float>(Color.A * Tint.A * Fade));
    // Text is placed by its top left corner, so half the measured size is taken off the centre.
    FSlateDrawElement::MakeText(OutDrawElements, LayerId,
                                AllottedGeometry.ToPaintGeometry(Text.Centre - Text.Size / 2.0, Text.Size), Text.Text,
                                Text.Font, ESlateDrawEffect::None, Shown);
}

int32 SVertigyroRadialWheel::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                                     FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                     const FWidgetStyle& InWidgetStyle, bool) const
{
    const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
    const int32 TextLayer = LayerId + 1;
    const bool bPulse = PulseStartTime >= 0.0;
    const double WheelFade = GetWheelFade();
    const double PulseFade = GetPulseFade();
    const int32 Lit = GetHighlightedSector();
    // The shapes share one layer and are added from back to front: background, sector fill, its
    // rim, centre disc, centre rim. Texts go one layer up, so a later shape cannot cover a label.
    PaintSegment(OutDrawElements, LayerId, AllottedGeometry, BackgroundDisc, BackgroundColor, Tint, WheelFade);
    for (int32 Item = 0; Item < static_cast<int32>(Sectors.size()); ++Item)
    {
        const FSectorGeometry& Sector = Sectors[Item];
        const bool bLit = Item == Lit;
        // Only the committed sector gets the slow fade, and its rim and label share it, so the
        // choice stays readable while the rest disappears.
        const double Fade = bPulse && bLit ? PulseFade : WheelFade;
        const FLinearColor& Fill = bLit ? (bPulse ? SectorFillPulse : SectorFillHighlighted) : SectorFill;
        PaintSegment(OutDrawElements, LayerId, AllottedGeometry, Sector.Fill, Fill, Tint, Fade);
        PaintSegment(OutDrawElements, LayerId, AllottedGeometry, Sector.Rim, bLit ? SectorRimLit : SectorRim, Tint,
                     Fade);
        for (const FCentredText& Line : Sector.Label)
        {
            PaintText(OutDrawElements, TextLayer, AllottedGeometry, Line, bLit ? AmberText : LightText, Tint, Fade);
        }
    }
    PaintSegment(OutDrawElements, LayerId, AllottedGeometry, CentreDisc, CentreFill, Tint, WheelFade);
    PaintSegment(OutDrawElements, LayerId, AllottedGeometry, CentreRim, CentreRimColor, Tint, WheelFade);
    PaintText(OutDrawElements, TextLayer, AllottedGeometry, TitleText, TitleText.Color, Tint, WheelFade);
    PaintText(OutDrawElements, TextLayer, AllottedGeometry, CaptionText, CaptionText.Color, Tint, WheelFade);
    for (const FCentredText& Line : HintLines)
    {
        PaintText(OutDrawElements, TextLayer, AllottedGeometry, Line, Line.Color, Tint, WheelFade);
    }
    return LayerId + 2;
}
