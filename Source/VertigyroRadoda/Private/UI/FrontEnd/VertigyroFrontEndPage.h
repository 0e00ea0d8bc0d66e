#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Strings/Text.h"
#include "Slate/Fonts/SlateFontInfo.h"
#include "Slate/Layout/SlateRect.h"
#include "Slate/Types/SlateDelegates.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FKey;
class FVertigyroMenuFocusOutline;
class SButton;
class SConstraintCanvas;
class SImage;
class SWidget;
class UVertigyroAudioSubsystem;
class UVertigyroHangarArt;
struct FButtonStyle;
struct FSlateBrush;

// Every screen keeps the styles its buttons point at for as long as it lives.
using FVertigyroButtonStyleList = std::vector<std::shared_ptr<FButtonStyle>>;

// The step a key asks of a list of rows.
enum class EVertigyroListNavigation : uint8
{
    None = 0,
    Next = 1,
    Previous = 2,
    PreviousNoWrap = 3,
    First = 4,
    Last = 5,
};

// The shared kit of every menu page: widgets placed on the original 640 x 480 screen at its
// rectangles (left, top, right, bottom), the page scaled into the window, original art with plain
// stand-ins for an install that lacks it, the page fonts, row stepping and the front-end sounds.
// Makers that take the art accept null and then use their stand-in.
namespace VertigyroFrontEndPage
{
inline constexpr float PageWidth = 640.0f;
inline constexpr float PageHeight = 480.0f;
inline constexpr const char* ButtonArtName = "BUTTON.BMP";
} // namespace VertigyroFrontEndPage

void AddPageSlot(SConstraintCanvas& Canvas, const FSlateRect& Rect, const std::shared_ptr<SWidget>& Widget);
// Keeps the 640 x 480 page's shape, centred in whatever it is given.
std::shared_ptr<SWidget> MakeScaledPage(const std::shared_ptr<SWidget>& Content);
std::shared_ptr<SWidget> MakeArtImage(UVertigyroHangarArt* Art, const std::string& BitmapName);
bool HasOriginalArt(UVertigyroHangarArt* Art, const std::string& BitmapName);
std::shared_ptr<SWidget> MakeFallbackPanel(const std::shared_ptr<SWidget>& Content);
std::shared_ptr<SImage> MakeColorBlock(const FLinearColor& Color);
// The looks of an art button from the three frames of the button strip (pressed, hovered,
// normal); a missing hovered or pressed frame shows the normal one, a missing normal frame gives
// the flat colours.
FButtonStyle MakeArtButtonStyle(const FSlateBrush* PressedFrame, const FSlateBrush* HoveredFrame,
                                const FSlateBrush* NormalFrame);
std::shared_ptr<SButton> MakeArtButton(UVertigyroHangarArt* Art, const FText& Caption, int32 FontSizePx,
                                       FOnClicked OnClicked, FVertigyroButtonStyleList& ButtonStyles);
// The same on any three-frame strip with the caption in Font; a disabled button keeps the normal
// frame and greys its caption.
std::shared_ptr<SButton> MakeStripArtButton(UVertigyroHangarArt* Art, const std::string& StripName,
                                            const FText& Caption, const FSlateFontInfo& Font, bool bEnabled,
                                            FOnClicked OnClicked, FVertigyroButtonStyleList& ButtonStyles);
// Draws nothing: a click and hover area over art. The tag, when given, shapes the gamepad outline.
std::shared_ptr<SButton> MakeHotspotButton(FOnClicked OnClicked, FSimpleDelegate OnHovered,
                                           FVertigyroButtonStyleList& ButtonStyles,
                                           std::shared_ptr<FVertigyroMenuFocusOutline> OutlineTag);
// Sizes are the original screen's pixels, drawn at three quarters.
FSlateFontInfo MakePageFont(int32 SizePx, bool bBold);
EVertigyroListNavigation GetListNavigation(const FKey& Key);
// The row a step leads to among Count rows; -1 for no change.
int32 StepListIndex(EVertigyroListNavigation Step, int32 Index, int32 Count);
// The first of Count rows whose label starts with the key's one-character name (ASCII letters
// compared upper-cased); -1 for a longer name or when no label starts with it.
int32 FindRowByInitial(const FKey& Key, int32 Count, const std::function<const FText&(int32)>& RowLabel);

// The audio of the world the game viewport shows; null without one.
UVertigyroAudioSubsystem* GetFrontEndAudio();
bool PlayFrontEndUiSound(const std::string& SoundName);
void PlayFrontEndMusic(const std::string& SoundName);
void StopFrontEndMusic();
