#pragma once

#include "Core/Strings/Text.h"
#include "Slate/Layout/SlateRect.h"
#include "Slate/Types/SlateDelegates.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"

#include <memory>

class SConstraintCanvas;
class SWidget;
class UVertigyroHangarArt;

// The frame both front-end pickers share on the original dialog art: its title, the list area,
// the open and cancel buttons and the text shown when there is nothing to list.
namespace VertigyroPickerFrame
{
inline constexpr const char* ArtName = "MENU4.BMP";
inline const FSlateRect ListRect(129, 117, 515, 355);
} // namespace VertigyroPickerFrame

void AddPickerFrame(SConstraintCanvas& Canvas, UVertigyroHangarArt* Art, const FText& Title);
void AddPickerOpenButton(SConstraintCanvas& Canvas, UVertigyroHangarArt* Art, const FText& Caption, FOnClicked OnOpen,
                         FVertigyroButtonStyleList& ButtonStyles);
void AddPickerCancelButton(SConstraintCanvas& Canvas, UVertigyroHangarArt* Art, FOnClicked OnCancel,
                           FVertigyroButtonStyleList& ButtonStyles);
// Dark on the dialog art, pale yellow on the plain panel that stands in for it.
std::shared_ptr<SWidget> MakePickerEmptyText(UVertigyroHangarArt* Art, const FText& Text);
