// The menu that drops down under the megaphone button: the five messages with the keys that send
// them in flight.
#include "Core/Strings/Printf.h"
#include "Flight/Registry/VertigyroHelicopterTools.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Input/SMenuAnchor.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"

#include <array>
#include <string>

namespace
{
// The keys the flight controls bind to the messages, in message order.
constexpr std::array<const char*, static_cast<std::size_t>(EVertigyroMegaphoneMessage::Count)> MessageKeyNames = {
    "F6", "F7", "F8", "F9", "F10"};
constexpr float RowFontSize = 11.0f;
const FMargin RowPadding(8.0f, 2.0f, 8.0f, 2.0f);
const FLinearColor MenuBackgroundColor(0.05f, 0.06f, 0.08f, 0.95f);
constexpr float MenuPadding = 2.0f;
} // namespace

// Builds one button row per message. The labels are fixed here, while the click handlers reach the
// flaps through a weak pointer, so an open menu doesn't keep them alive.
std::shared_ptr<SWidget> SVertigyroToolFlaps::BuildMegaphoneMenu()
{
    const std::shared_ptr<SVerticalBox> Rows = SNew(SVerticalBox);
    const std::weak_ptr<SVertigyroToolFlaps> Weak = GetWeakSelf();
    // The array's size follows the message enum, so a new message needs its key name added too; an
    // entry left out would be a null pointer in the label's format call.
    for (std::size_t Message = 0; Message < MessageKeyNames.size(); ++Message)
    {
        const int32 Index = static_cast<int32>(Message);
        // The temporary string ends the name with a null for %s and lives until the whole Printf
        // expression is done, so its c_str() stays valid for the call.
        const std::string Label =
            Printf("%s   %s", std::string(GetMegaphoneMessageName(static_cast<uint8>(Message))).c_str(),
                   MessageKeyNames[Message]);
        // Not focusable, so clicking a row doesn't take keyboard focus away from the flight keys.
        Rows->AddSlot().AutoHeight()[SNew(SButton)
                                         .IsFocusable(false)
                                         .ContentPadding(RowPadding)
                                         .HAlign(HAlign_Left)
                                         .OnClicked(FOnClicked::CreateLambda(
                                             [Weak, Index]
                                             {
                                                 // Index was captured by value; each row keeps its
                                                 // own message number after the loop has moved on.
                                                 const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
                                                 return Flaps ? Flaps->SendMegaphoneFromMenu(Index) : FReply::Handled();
                                             }))[SNew(STextBlock)
                                                     .Text(FText::FromString(Label))
                                                     .Font(FCoreStyle::GetDefaultFontStyle("Regular", RowFontSize))]];
    }
    return SNew(SBorder)
        .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
        .BorderBackgroundColor(FSlateColor(MenuBackgroundColor))
        .Padding(FMargin(MenuPadding))[Rows];
}

// Sends first, then closes the menu. The menu closes even when there is no pawn to send the
// message, so a click never leaves it hanging open.
FReply SVertigyroToolFlaps::SendMegaphoneFromMenu(int32 Index)
{
    if (AVertigyroHelicopterPawn* const Owner = Pawn.Get())
    {
        Owner->SendMegaphoneMessage(Index);
    }
    if (MegaphoneMenuAnchor)
    {
        MegaphoneMenuAnchor->SetIsOpen(false, false);
    }
    return FReply::Handled();
}
