/*
 * Describes widget looks as plain data: brushes, fonts, colours, paddings and thicknesses, with no
 * drawing code. The styles share a polymorphic base so that FCoreStyle can keep them in one map
 * and recover the concrete type with dynamic_cast. A lookup with an unknown name or the wrong type
 * returns a default-made style, so the member defaults here are what such a widget gets. A brush
 * left unset is not empty: FSlateBrush starts as a white 32 x 32 image.
 */
#pragma once

#include "Slate/Fonts/SlateFontInfo.h"
#include "Slate/Styling/SlateBrush.h"

// The looks of the standard widgets; FCoreStyle holds the defaults under their names.
struct FSlateWidgetStyle
{
    // FCoreStyle deletes styles through a pointer to this base, and its dynamic_cast needs at
    // least one virtual function.
    virtual ~FSlateWidgetStyle() = default;
};

struct FTextBlockStyle : FSlateWidgetStyle
{
    FSlateFontInfo Font;
    FSlateColor ColorAndOpacity = FLinearColor::White;
    FVector2D ShadowOffset = FVector2D::ZeroVector;
    FLinearColor ShadowColorAndOpacity = FLinearColor::Black;

    // Changes this style in place and returns it, so setters can be chained on one object.
    FTextBlockStyle& SetFont(const FSlateFontInfo& InFont)
    {
        Font = InFont;
        return *this;
    }
    FTextBlockStyle& SetColorAndOpacity(const FSlateColor& InColor)
    {
        ColorAndOpacity = InColor;
        return *this;
    }
};

struct FButtonStyle : FSlateWidgetStyle
{
    FSlateBrush Normal;
    FSlateBrush Hovered;
    FSlateBrush Pressed;
    FSlateBrush Disabled;
    FMargin NormalPadding = FMargin(4.0f, 2.0f);
    // Top and bottom still add up to 4, as in NormalPadding, so pressing shifts the content down
    // by one unit without changing the button's size.
    FMargin PressedPadding = FMargin(4.0f, 3.0f, 4.0f, 1.0f);
};

struct FCheckBoxStyle : FSlateWidgetStyle
{
    FSlateBrush UncheckedImage;
    FSlateBrush UncheckedHoveredImage;
    FSlateBrush CheckedImage;
    FSlateBrush CheckedHoveredImage;
    // The undetermined state has no hovered variant, unlike the other two.
    FSlateBrush UndeterminedImage;
    FMargin Padding = FMargin(2.0f, 0.0f, 0.0f, 0.0f);
};

struct FProgressBarStyle : FSlateWidgetStyle
{
    FSlateBrush BackgroundImage;
    FSlateBrush FillImage;
    FSlateBrush MarqueeImage;
};

struct FSliderStyle : FSlateWidgetStyle
{
    FSlateBrush NormalBarImage;
    FSlateBrush HoveredBarImage;
    FSlateBrush DisabledBarImage;
    FSlateBrush NormalThumbImage;
    FSlateBrush HoveredThumbImage;
    FSlateBrush DisabledThumbImage;
    float BarThickness = 2.0f;
};

struct FEditableTextBoxStyle : FSlateWidgetStyle
{
    FSlateBrush BackgroundImageNormal;
    FSlateBrush BackgroundImageHovered;
    FSlateBrush BackgroundImageFocused;
    FSlateBrush BackgroundImageReadOnly;
    FMargin Padding = FMargin(4.0f, 2.0f);
    FSlateFontInfo Font;
    // Black here, while FTextBlockStyle defaults to white text.
    FSlateColor ForegroundColor = FLinearColor::Black;
    FSlateColor HintColor = FLinearColor(0.3f, 0.3f, 0.3f, 1.0f);
    FLinearColor ErrorColor = FLinearColor(0.9f, 0.1f, 0.1f, 1.0f);
};

struct FComboBoxStyle : FSlateWidgetStyle
{
    // Held by value, so copying a combo box style copies its whole button look too.
    FButtonStyle ButtonStyle;
    FSlateBrush MenuBackground;
};

// A list's own looks: the brush behind its rows.
struct FTableViewStyle : FSlateWidgetStyle
{
    FSlateBrush BackgroundBrush;
};

// Selected rows show the active brushes while their list has keyboard focus, the inactive ones
// otherwise.
struct FTableRowStyle : FSlateWidgetStyle
{
    FSlateBrush SelectorFocusedBrush;
    FSlateBrush ActiveHoveredBrush;
    FSlateBrush ActiveBrush;
    FSlateBrush InactiveBrush;
    FSlateBrush InactiveHoveredBrush;
    FSlateBrush EvenRowBackgroundBrush;
    FSlateBrush EvenRowBackgroundHoveredBrush;
    FSlateBrush OddRowBackgroundBrush;
    FSlateBrush OddRowBackgroundHoveredBrush;
    FSlateColor TextColor = FLinearColor::White;
    FSlateColor SelectedTextColor = FLinearColor::White;
};

struct FScrollBoxStyle : FSlateWidgetStyle
{
    FSlateBrush ThumbImage;
    float ScrollBarThickness = 6.0f;
};
