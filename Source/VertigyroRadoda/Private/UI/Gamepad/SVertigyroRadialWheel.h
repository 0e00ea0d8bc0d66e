#pragma once

#include "Core/Math/Color.h"
#include "Core/Strings/Text.h"
#include "Slate/Fonts/SlateFontInfo.h"
#include "Slate/Rendering/DrawElements.h"
#include "Slate/Types/Attribute.h"
#include "Slate/Widgets/SLeafWidget.h"

#include <functional>
#include <string>
#include <vector>

// The ring menu of the gamepad overlay: one sector per item around a centre disc, the title and
// "RIGHT STICK" in the middle and hint lines below. It lights the sector the stick points at and,
// on a commit, pulses the committed sector while the rest fades out. Drawn on a 560 x 600 design.
class SVertigyroRadialWheel : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroRadialWheel) {}
    SLATE_ARGUMENT(std::vector<std::string>, Items)
    SLATE_ARGUMENT(FText, Title)
    SLATE_ARGUMENT(FText, Hint)
    SLATE_ATTRIBUTE(int32, SelectedIndex)
    SLATE_END_ARGS()

    static constexpr double Width = 560.0;
    static constexpr double Height = 600.0;
    static constexpr double CentreX = 280.0;
    static constexpr double CentreY = 260.0;
    static constexpr double LabelRadius = 174.0;

    void Construct(const FArguments& InArgs);
    // As Construct: the items, texts and the selection attribute (value, or getter).
    void SetItems(const FArguments& InArgs);
    // Starts the commit pulse on Index, or on no sector when Index is not one of the items.
    void SetHighlightedIndex(int32 Index);
    // While the committed sector (or, for no sector, the wheel) is still fading.
    bool IsHighlightPulseActive() const;
    // The wheel's fade F and the pulse's fade P now.
    double GetWheelFade() const;
    double GetPulseFade() const;
    // The sector lit now: the committed one during a pulse, else the selection; -1 for none.
    int32 GetHighlightedSector() const;
    int32 GetPulseIndex() const { return PulseIndex; }
    // The label's one or two lines: words join the first line while it is shorter than half the
    // label's length, the rest go to the second.
    static std::vector<std::string> SplitLabel(const std::string& Label);
    // A ring segment's vertex count for the angles (radians from straight up, clockwise).
    static int32 CountSegmentSteps(double StartAngle, double EndAngle);
    // Platform seconds by default.
    void SetClockForTesting(std::function<double()> InClock) { Clock = std::move(InClock); }

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    // A text measured once, drawn centred on its point.
    struct FCentredText
    {
        std::string Text;
        FSlateFontInfo Font;
        FVector2D Size;
        FVector2D Centre;
        FLinearColor Color;
    };
    struct FSectorGeometry
    {
        FSlateCustomVertexBufferRef Fill;
        FSlateCustomVertexBufferRef Rim;
        // Each line of the label, centred on its point.
        std::vector<FCentredText> Label;
    };

    double Now() const;
    void BuildGeometry();
    void PaintSegment(FSlateWindowElementList& OutDrawElements, int32 LayerId, const FGeometry& AllottedGeometry,
                      const FSlateCustomVertexBufferRef& Segment, const FLinearColor& Color, const FLinearColor& Tint,
                      double Fade) const;
    void PaintText(FSlateWindowElementList& OutDrawElements, int32 LayerId, const FGeometry& AllottedGeometry,
                   const FCentredText& Text, const FLinearColor& Color, const FLinearColor& Tint, double Fade) const;

    double PulseStartTime = -1.0;
    int32 PulseIndex = -1;
    std::vector<std::string> Items;
    FText Title;
    FText Hint;
    TAttribute<int32> SelectedIndex;
    std::function<double()> Clock;
    // Made when the items are set, so painting only chooses colours.
    FSlateCustomVertexBufferRef BackgroundDisc;
    FSlateCustomVertexBufferRef CentreDisc;
    FSlateCustomVertexBufferRef CentreRim;
    std::vector<FSectorGeometry> Sectors;
    FCentredText TitleText;
    FCentredText CaptionText;
    std::vector<FCentredText> HintLines;
};
