// The building blocks every flap is made of: art brushes and pictures, canvas slots in art
// pixels, labels, the flap box, the fallback strip and the art buttons.
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Styling/SlateTypes.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/Flaps/SVertigyroCalibratableBox.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"

#include <algorithm>
#include <cmath>

namespace
{
// Palette index 254 is drawn clear in every flap picture.
constexpr bool bFlapArtKeyed = true;
constexpr bool bFlapArtPointFiltered = false;

const FLinearColor LabelColor(0.94f, 0.94f, 0.90f, 1.0f);
const FLinearColor LabelShadowColor(0.0f, 0.0f, 0.0f, 0.9f);

// The fallback strip: the harness flap's left cap, a tiled piece of its middle and its right cap.
constexpr const char* StripBitmap = "FLAP2.BMP";
constexpr FVertigyroArtRect StripLeftCap{0, 0, 12, 58};
constexpr FVertigyroArtRect StripMiddle{12, 0, 18, 58};
constexpr FVertigyroArtRect StripRightCap{98, 0, 138, 58};

// Both anchors sit at the canvas's top left corner, so the offset is read as x, y, width and
// height and not as four margins. Alignment says which point of the widget lies on x, y: (0, 0)
// its corner, (0.5, 0.5) its centre.
FConstraintCanvasSlot& AddCanvasSlot(SConstraintCanvas& Canvas, const FMargin& Offset, const FVector2D& Alignment,
                                     const std::shared_ptr<SWidget>& Widget)
{
    FConstraintCanvasSlot& Slot = Canvas.AddSlot();
    Slot.Offset(Offset).Anchors(FAnchors(0.0, 0.0)).Alignment(Alignment).AutoSize(false)[Widget];
    return Slot;
}
} // namespace

// Null when the art object is gone, and callers must also expect null for a picture it can't
// supply.
const FSlateBrush* SVertigyroToolFlaps::GetArtBrush(const std::string& File, const FVertigyroArtRect& Rect,
                                                    int32 Rotation) const
{
    UVertigyroHangarArt* const Pictures = Art.Get();
    return Pictures ? Pictures->GetSubRectBrush(File, Rect, bFlapArtKeyed, Rotation, bFlapArtPointFiltered) : nullptr;
}

// Gives the null widget instead of a null pointer when there is no brush, so the result can go
// straight into a slot.
std::shared_ptr<SWidget> SVertigyroToolFlaps::MakeArtImage(const std::string& File, const FVertigyroArtRect& Rect) const
{
    const FSlateBrush* const Brush = GetArtBrush(File, Rect, VertigyroArtRotation::None);
    return Brush ? std::shared_ptr<SWidget>(SNew(SImage).Image(Brush)) : SNullWidget::NullWidget;
}

void SVertigyroToolFlaps::AddFixedSlot(SConstraintCanvas& Canvas, float X, float Y, float W, float H,
                                       const std::shared_ptr<SWidget>& Widget) const
{
    AddCanvasSlot(Canvas, FMargin(X * LayoutScale, Y * LayoutScale, W * LayoutScale, H * LayoutScale),
                  FVector2D(0.0, 0.0), Widget);
}

// The position follows LayoutScale but the size follows TextScale. Because the widget is centred
// on the point, the label stays over its place when the two scales differ. The slot is returned so
// that the caller can set its z-order.
FConstraintCanvasSlot& SVertigyroToolFlaps::AddCenteredLabelSlot(SConstraintCanvas& Canvas, float X, float Y, float W,
                                                                 float H, const std::shared_ptr<SWidget>& Widget) const
{
    return AddCanvasSlot(Canvas, FMargin(X * LayoutScale, Y * LayoutScale, W * TextScale, H * TextScale),
                         FVector2D(0.5, 0.5), Widget);
}

void SVertigyroToolFlaps::AddCalibratableElement(SConstraintCanvas& Canvas, const std::string& Name, float X, float Y,
                                                 float W, float H, const std::shared_ptr<SWidget>& Widget)
{
    // Keeps the unscaled base rectangle under the element's name. Names must be unique, since the
    // slot map below holds a single slot for each.
    ElementRects.push_back({Name, {X, Y, W, H}});
    FConstraintCanvasSlot& Slot = Canvas.AddSlot();
    Slot.Anchors(FAnchors(0.0, 0.0))
        .Alignment(FVector2D(0.0, 0.0))
        .AutoSize(false)[SNew(SVertigyroCalibratableBox).Name(Name).Owner(this)[Widget]];
    // A raw pointer to a slot the canvas owns, so it must not be used after the canvas is gone.
    ElementSlots[Name] = &Slot;
    // Must come last: no offset was set on the slot above, and PlaceElement is given only the
    // name, so the rectangle and slot have to be registered first.
    PlaceElement(Name);
}

std::shared_ptr<STextBlock> SVertigyroToolFlaps::MakeFlapLabel(const FText& Text, float Size) const
{
    // Rounds to the nearest whole size: 11 at a TextScale of 1.5 is 16.5, plus 0.5 is 17. The
    // lower bound of 1 keeps a very small scale from giving a font of size 0.
    const float FontSize = std::max(1.0f, std::floor(Size * TextScale + 0.5f));
    return SNew(STextBlock)
        .Text(Text)
        .Justification(ETextJustify::Center)
        .ColorAndOpacity(FSlateColor(LabelColor))
        .ShadowOffset(FVector2D(TextScale, TextScale))
        .ShadowColorAndOpacity(LabelShadowColor)
        .Font(FCoreStyle::GetDefaultFontStyle("Bold", FontSize));
}

std::shared_ptr<SBox> SVertigyroToolFlaps::MakeFlapBox(float Width, const std::shared_ptr<SWidget>& Content) const
{
    return SNew(SBox).WidthOverride(Width * LayoutScale).HeightOverride(FlapArtHeight * LayoutScale)[Content];
}

// The caps keep their widths of 12 and 40 and the middle fills the rest, so a flap 138 wide gets a
// middle of 86. Width must be more than 52 for any middle to remain. MiddleBrushHolder must
// outlive the canvas's image, which points at the brush it holds.
void SVertigyroToolFlaps::AddFlapStrip(SConstraintCanvas& Canvas, float Width,
                                       std::shared_ptr<FSlateBrush>& MiddleBrushHolder)
{
    const auto Fixed = [&](const FVertigyroArtRect& Rect, float X, float W, const std::shared_ptr<SWidget>& Widget)
    { AddFixedSlot(Canvas, X, 0.0f, W, static_cast<float>(Rect.Height()), Widget); };
    Fixed(StripLeftCap, 0.0f, static_cast<float>(StripLeftCap.Width()), MakeArtImage(StripBitmap, StripLeftCap));
    // Without a middle brush only this piece is skipped and the holder stays as it was; both caps
    // are still placed.
    if (const FSlateBrush* const Middle = GetArtBrush(StripBitmap, StripMiddle, VertigyroArtRotation::None))
    {
        // A copy of its own: the art's cached brush is shared and must not tile.
        MiddleBrushHolder = std::make_shared<FSlateBrush>(*Middle);
        MiddleBrushHolder->Tiling = ESlateBrushTileType::Horizontal;
        // One tile is 6 art pixels wide, scaled like the slots, so the pattern repeats at the size
        // of the caps beside it.
        MiddleBrushHolder->SetImageSize(FVector2D(StripMiddle.Width() * LayoutScale, FlapArtHeight * LayoutScale));
        const float MiddleWidth =
            Width - static_cast<float>(StripLeftCap.Width()) - static_cast<float>(StripRightCap.Width());
        Fixed(StripMiddle, static_cast<float>(StripLeftCap.Width()), MiddleWidth,
              SNew(SImage).Image(MiddleBrushHolder.get()));
    }
    const float RightCapWidth = static_cast<float>(StripRightCap.Width());
    // Placed from the right edge, so it ends exactly at Width.
    Fixed(StripRightCap, Width - RightCapWidth, RightCapWidth, MakeArtImage(StripBitmap, StripRightCap));
}

// A button is given only a raw pointer to its style, so ButtonStyles keeps every style alive. It
// holds them by pointer, which means adding more doesn't move earlier ones. Both paddings are zero
// so that the content doesn't shift when the button is pressed.
std::shared_ptr<FButtonStyle> SVertigyroToolFlaps::KeepButtonStyle()
{
    std::shared_ptr<FButtonStyle> Style = std::make_shared<FButtonStyle>();
    Style->NormalPadding = FMargin(0.0f);
    Style->PressedPadding = FMargin(0.0f);
    ButtonStyles.push_back(Style);
    return Style;
}

void SVertigyroToolFlaps::ApplyArtButtonStyle(SButton& Button, const std::string& File,
                                              const FVertigyroArtRect& NormalRect, const FVertigyroArtRect& PressedRect,
                                              int32 Rotation)
{
    const FSlateBrush* const Normal = GetArtBrush(File, NormalRect, Rotation);
    // Without the normal picture the button keeps its default style and still works. Leaving
    // before KeepButtonStyle also avoids storing a style nobody uses.
    if (!Normal)
    {
        return;
    }
    const FSlateBrush* const Pressed = GetArtBrush(File, PressedRect, Rotation);
    const std::shared_ptr<FButtonStyle> Style = KeepButtonStyle();
    // The brushes are copied into the style. Hovered and disabled look the same as normal; only a
    // press changes the picture, and only if the pressed one was found.
    Style->Normal = *Normal;
    Style->Hovered = *Normal;
    Style->Disabled = *Normal;
    Style->Pressed = Pressed ? *Pressed : *Normal;
    Button.SetButtonStyle(Style.get());
}

// For actions that happen once per click. The style is applied after construction because it needs
// the finished button to set it on.
std::shared_ptr<SButton> SVertigyroToolFlaps::MakeArtButton(const std::string& File,
                                                            const FVertigyroArtRect& NormalRect,
                                                            const FVertigyroArtRect& PressedRect, int32 Rotation,
                                                            FOnClicked OnClicked, const FText& Tooltip)
{
    const std::shared_ptr<SButton> Button =
        SNew(SButton).ToolTipText(Tooltip).IsFocusable(false).ContentPadding(FMargin(0.0f)).OnClicked(OnClicked);
    ApplyArtButtonStyle(*Button, File, NormalRect, PressedRect, Rotation);
    return Button;
}

// For tools that must know how long they are held: the same handler maker is called with true for
// the press and false for the release, and no click handler is set. The art is never rotated here.
std::shared_ptr<SButton> SVertigyroToolFlaps::MakeToolArtButton(const std::string& File,
                                                                const FVertigyroArtRect& NormalRect,
                                                                const FVertigyroArtRect& PressedRect,
                                                                EVertigyroFlapButton Kind, const FText& Tooltip)
{
    const std::shared_ptr<SButton> Button = SNew(SButton)
                                                .ToolTipText(Tooltip)
                                                .IsFocusable(false)
                                                .ContentPadding(FMargin(0.0f))
                                                .OnPressed(MakeToolButtonHandler(Kind, true))
                                                .OnReleased(MakeToolButtonHandler(Kind, false));
    ApplyArtButtonStyle(*Button, File, NormalRect, PressedRect, VertigyroArtRotation::None);
    return Button;
}
