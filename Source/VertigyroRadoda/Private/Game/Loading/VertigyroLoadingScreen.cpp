/*
 * Paints a black screen with a looping hourglass and one line of text for the current loading
 * step. Construct does the slow work once: it loads the atlas, copies the brush, and measures each
 * caption. OnPaint then only computes positions from those stored values, the clock and
 * LoadingStep. Sizes are given in a 640 by 480 design space and scaled to fit the widget, so the
 * picture keeps its proportions on a screen of another shape.
 */
#include "Game/Loading/VertigyroLoadingScreen.h"

#include "Core/Files/Paths.h"
#include "Core/Time/PlatformTime.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Fonts/FontMeasure.h"
#include "Slate/Layout/Geometry.h"
#include "Slate/Rendering/DrawElements.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Styling/SlateDynamicImageBrush.h"

#include <algorithm>
#include <cmath>

#define LOCTEXT_NAMESPACE "VertigyroLoadingScreen"

namespace
{
// The grid has 10 * 8 = 80 cells but only the first 75 are frames, so the last five are never
// drawn. At 10 frames per second the loop lasts 7.5 seconds.
constexpr int32 AtlasColumns = 10;
constexpr int32 AtlasRows = 8;
constexpr int32 HourglassFrames = 75;
constexpr double HourglassFramesPerSecond = 10.0;
// Atlas size and cell size must agree with the grid: 10 columns of 300 make 3000, 8 rows of 200
// make 1600.
constexpr double AtlasWidth = 3000.0;
constexpr double AtlasHeight = 1600.0;
constexpr double HourglassWidth = 300.0;
constexpr double HourglassHeight = 200.0;
// In design units. The centred hourglass reaches 100 below the centre, which leaves a gap of 12
// above the caption.
constexpr double CaptionTopBelowCentre = 112.0;
constexpr float CaptionScale = 0.5f;
constexpr float CaptionFontSize = 10.0f;

// Neighbouring steps may share a caption, which is why the text keys skip numbers: steps 6, 7 and
// 8 all show the one keyed Step6. Construct asks for each caption, so the table is already built
// before the first paint.
const std::array<FText, NumLoadingScreenSteps>& GetCaptionTable()
{
    static const std::array<FText, NumLoadingScreenSteps> Table = []
    {
        const FText Lights = LOCTEXT("Step0", "Switching on the hangar lights");
        const FText Map = LOCTEXT("Step1", "Unfolding the city map");
        const FText Blades = LOCTEXT("Step3", "Counting the rotor blades");
        const FText Fuel = LOCTEXT("Step4", "Topping up the fuel tank");
        const FText Windscreen = LOCTEXT("Step6", "Polishing the windscreen");
        const FText Streets = LOCTEXT("Step9", "Waking up the traffic");
        const FText Radio = LOCTEXT("Step11", "Testing the radio");
        const FText TailRotor = LOCTEXT("Step12", "Tightening the tail rotor");
        const FText Skids = LOCTEXT("Step13", "Kicking the skids");
        const FText Ready = LOCTEXT("Step14", "Cleared for take-off");
        return std::array<FText, NumLoadingScreenSteps>{Lights,  Map,        Map,        Blades,     Fuel,
                                                        Fuel,    Windscreen, Windscreen, Windscreen, Streets,
                                                        Streets, Radio,      TailRotor,  Skids,      Ready};
    }();
    return Table;
}
} // namespace

const FText& GetLoadingScreenCaption(int32 Step)
{
    // The clamp keeps the index inside the table: -3 gives the first caption, 20 the last.
    return GetCaptionTable()[static_cast<std::size_t>(std::clamp(Step, 0, NumLoadingScreenSteps - 1))];
}

// Constructor and destructor are defined here because the header only forward-declares
// FSlateDynamicImageBrush, and the unique_ptr needs the full type to delete it.
SVertigyroLoadingScreen::SVertigyroLoadingScreen() = default;

SVertigyroLoadingScreen::~SVertigyroLoadingScreen() = default;

std::string SVertigyroLoadingScreen::GetDefaultHourglassPath()
{
    return FPaths::ConvertRelativePathToFull(FPaths::ProjectContentDir() + "Generated/Loading/HRGLASS.png");
}

void SVertigyroLoadingScreen::Construct(const FArguments& InArgs)
{
    // The hourglass changes with time alone, so the widget must be painted anew each frame; a
    // cached painting would freeze it.
    ForceVolatile(true);
    const std::string Path = InArgs._HourglassPath.empty() ? GetDefaultHourglassPath() : InArgs._HourglassPath;
    // A missing or unreadable atlas warns once (naming it) and leaves the screen without hourglass.
    HourglassBrush = std::make_unique<FSlateDynamicImageBrush>(Path, FVector2D(AtlasWidth, AtlasHeight));
    if (HourglassBrush->IsLoaded())
    {
        // A plain pointer to the texture of HourglassBrush, which therefore has to stay alive as
        // long as the screen is painted.
        HourglassTexture = HourglassBrush->GetOwnedTexture();
        HourglassFrameBrush.ImageSize = HourglassBrush->ImageSize;
        HourglassFrameBrush.TintColor = FLinearColor::White;
    }
    else
    {
        // HourglassTexture stays null on this path, and that is what OnPaint tests.
        HourglassBrush.reset();
    }
    FillBrush = *FCoreStyle::Get().GetBrush("WhiteBrush");
    CaptionFont = FCoreStyle::GetDefaultFontStyle("Regular", CaptionFontSize);
    const FSlateFontMeasure Measure;
    // Widths are kept per caption for centring, while the tallest caption sets one height for all.
    for (int32 Step = 0; Step < NumLoadingScreenSteps; ++Step)
    {
        const FVector2D Measured = Measure.Measure(GetLoadingScreenCaption(Step).ToString(), CaptionFont, 1.0f);
        CaptionWidths[static_cast<std::size_t>(Step)] = static_cast<float>(Measured.X);
        CaptionHeight = std::max(CaptionHeight, static_cast<float>(Measured.Y));
    }
    ConstructTimeSeconds = FPlatformTime::Seconds();
}

FVector2D SVertigyroLoadingScreen::ComputeDesiredSize(float) const
{
    return FVector2D(DesignWidth, DesignHeight);
}

int32 SVertigyroLoadingScreen::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                                       FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle&,
                                       bool) const
{
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &FillBrush,
                               ESlateDrawEffect::None, FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
    // The smaller ratio wins so that the whole design fits: 1920 by 1080 gives min(3, 2.25) =
    // 2.25, hence an hourglass of 675 by 450 at (622.5, 315).
    const double Scale = std::min(Size.X / DesignWidth, Size.Y / DesignHeight);

    const int32 HourglassLayer = LayerId + 1;
    if (HourglassTexture)
    {
        const double Elapsed = FPlatformTime::Seconds() - ConstructTimeSeconds;
        // Counted in 64 bits and wrapped only afterwards. After 8.34 seconds, 83 % 75 gives frame
        // 8; a clock that runs backwards holds frame 0.
        const int64 Tenths = static_cast<int64>(std::max(0.0, Elapsed) * HourglassFramesPerSecond);
        const int32 Frame = static_cast<int32>(Tenths % HourglassFrames);
        const double Column = Frame % AtlasColumns;
        // Integer division, so Row is whole: frame 37 is column 7, row 3, and covers U 0.7 to 0.8
        // and V 0.375 to 0.5.
        const double Row = Frame / AtlasColumns;
        FSlateBrush FrameBrush = HourglassFrameBrush;
        FrameBrush.SetUVRegion(FBox2D(FVector2D(Column / AtlasColumns, Row / AtlasRows),
                                      FVector2D((Column + 1.0) / AtlasColumns, (Row + 1.0) / AtlasRows)));
        const FVector2D HourglassSize(HourglassWidth * Scale, HourglassHeight * Scale);
        FSlateDrawElement::MakeTexturedBox(
            OutDrawElements, HourglassLayer,
            AllottedGeometry.ToPaintGeometry((Size - HourglassSize) * 0.5, HourglassSize), FrameBrush,
            HourglassTexture);
    }

    const int32 CaptionLayer = HourglassLayer + 1;
    // The step is read once, so the width and the text below belong to the same caption even if
    // the game thread stores a new step meanwhile. The stored value is not range-checked, hence
    // the clamp.
    const int32 Step = std::clamp(LoadingStep.load(), 0, NumLoadingScreenSteps - 1);
    const float TextScale = CaptionScale * static_cast<float>(Scale);
    const double Width = CaptionWidths[static_cast<std::size_t>(Step)];
    // Widths were measured at scale 1, so they are scaled here to centre the line. At scale 2.25
    // the text scale is 1.125, and a width of 200 takes 225 units.
    const FVector2D CaptionOrigin((Size.X - TextScale * Width) * 0.5, Size.Y * 0.5 + CaptionTopBelowCentre * Scale);
    FSlateDrawElement::MakeText(
        OutDrawElements, CaptionLayer,
        AllottedGeometry.ToPaintGeometry(CaptionOrigin, FVector2D(Width, CaptionHeight), TextScale),
        GetLoadingScreenCaption(Step).ToString(), CaptionFont);
    return CaptionLayer;
}

#undef LOCTEXT_NAMESPACE
