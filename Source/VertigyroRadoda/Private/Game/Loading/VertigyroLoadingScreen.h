#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/Text.h"
#include "Slate/Fonts/SlateFontInfo.h"
#include "Slate/Styling/SlateBrush.h"
#include "Slate/Widgets/DeclarativeSyntax.h"
#include "Slate/Widgets/SLeafWidget.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>

struct FSlateDynamicImageBrush;
class UTexture;

// The loading steps that have a caption.
inline constexpr int32 NumLoadingScreenSteps = 15;

// The caption of Step, clamped to 0..NumLoadingScreenSteps - 1.
const FText& GetLoadingScreenCaption(int32 Step);

// The black loading screen: an animated hourglass and the caption of the current loading step.
// The movie player may paint it on its own thread, so painting touches only what construction
// prepared, reads the step atomically and looks no object up.
class SVertigyroLoadingScreen : public SLeafWidget
{
public:
    static constexpr double DesignWidth = 640.0;
    static constexpr double DesignHeight = 480.0;

    SLATE_BEGIN_ARGS(SVertigyroLoadingScreen) {}
    // Empty: the shipped hourglass atlas under the content folder.
    SLATE_ARGUMENT(std::string, HourglassPath)
    SLATE_END_ARGS()

    SVertigyroLoadingScreen();
    ~SVertigyroLoadingScreen() override;
    void Construct(const FArguments& InArgs);

    static std::string GetDefaultHourglassPath();

    // Written from the game thread, read by the painter.
    std::atomic<int32> LoadingStep{0};
    // Null when the atlas could not be loaded: no hourglass, the caption still shows.
    std::unique_ptr<FSlateDynamicImageBrush> HourglassBrush;
    // The animation's origin.
    double ConstructTimeSeconds = 0.0;

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    // The hourglass brush without its weak resource link, and the texture it draws.
    FSlateBrush HourglassFrameBrush;
    const UTexture* HourglassTexture = nullptr;
    FSlateBrush FillBrush;
    FSlateFontInfo CaptionFont;
    // Each caption's width at scale 1, measured once so painting never measures.
    std::array<float, NumLoadingScreenSteps> CaptionWidths{};
    float CaptionHeight = 0.0f;
};
