#include "UI/FrontEnd/SVertigyroIntro.h"

#include "Slate/Input/Events.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SScaleBox.h"

void SVertigyroIntro::Construct(const FArguments& InArgs)
{
    OnSkip = InArgs._OnSkip;
    SetContent(
        SNew(SBorder)
            .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
            .BorderBackgroundColor(FSlateColor(FLinearColor(0.0f, 0.0f, 0.0f, 1.0f)))
            .Padding(FMargin(0.0f))[SNew(SScaleBox).Stretch(
                EStretch::ScaleToFit)[SNew(SBox)
                                          .WidthOverride(std::optional<float>(640.0f))
                                          .HeightOverride(std::optional<float>(480.0f))
                                          .HAlign(HAlign_Center)
                                          .VAlign(VAlign_Center)[SNew(SBox)
                                                                     .WidthOverride(std::optional<float>(640.0f))
                                                                     .HeightOverride(std::optional<float>(280.0f))
                                                                         [SNew(SImage).Image(InArgs._Brush)]]]]);
}

FReply SVertigyroIntro::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    if (!InKeyEvent.IsRepeat())
    {
        OnSkip.ExecuteIfBound();
    }
    return FReply::Handled();
}

FReply SVertigyroIntro::OnKeyUp(const FGeometry&, const FKeyEvent&)
{
    return FReply::Handled();
}

FReply SVertigyroIntro::OnKeyChar(const FGeometry&, const FCharacterEvent&)
{
    return FReply::Handled();
}

FReply SVertigyroIntro::OnMouseButtonDown(const FGeometry&, const FPointerEvent&)
{
    OnSkip.ExecuteIfBound();
    return FReply::Handled();
}

FReply SVertigyroIntro::OnMouseButtonUp(const FGeometry&, const FPointerEvent&)
{
    return FReply::Handled();
}

FReply SVertigyroIntro::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    return OnMouseButtonDown(MyGeometry, MouseEvent);
}
