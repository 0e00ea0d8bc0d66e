// The on-screen mission message log and the career log lines of mission messages.
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"
#include "Missions/Director/VertigyroMissionCatalogue.h"
#include "Missions/Faces/VertigyroMissionGameFlow.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "World/Engine.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32 MessageLogZOrder = 20;
constexpr float LineFontSize = 14.0f;
constexpr const char* UnnamedEventPattern = "Mission #%d";
// The career line of a start names no delay; the word is the original's.
constexpr const char* StartedCareerWord = "Delayed";

const FLinearColor StartedColour(0.65f, 0.9f, 1.0f, 1.0f);
const FLinearColor LossColour(1.0f, 0.38f, 0.32f, 1.0f);
const FLinearColor GainColour(0.55f, 1.0f, 0.55f, 1.0f);
const FLinearColor CashGainColour(1.0f, 0.86f, 0.34f, 1.0f);
const FLinearColor BackdropColour(0.0f, 0.0f, 0.0f, 0.58f);
const FLinearColor LineShadowColour(0.0f, 0.0f, 0.0f, 0.8f);
const FVector2D LineShadowOffset(1.0, 1.0);
const FMargin BackdropPadding(10.0f, 8.0f, 10.0f, 8.0f);
const FMargin LinePadding(0.0f, 1.5f, 0.0f, 1.5f);

UGameViewportClient* GetMessageLogViewport()
{
    return GEngine ? GEngine->GameViewport : nullptr;
}

// An event without a name goes by its id, so id 7 reads "Mission #7".
std::string FormatEventName(const FVertigyroMissionMessage& Message)
{
    return Message.EventName.empty() ? Printf(UnnamedEventPattern, Message.EventId) : Message.EventName;
}

// The plus flag always writes a sign: 50 gives "+50 points" and 0 gives "+0 points".
std::string FormatAmount(int32 Amount, const char* Unit)
{
    return Printf("%+d %s", Amount, Unit);
}

// Text alone decides, without regard to case; colour and remaining time play no part.
bool IsSameLine(const FVertigyroMessageLogEntry& Entry, const std::string& Text)
{
    return EqualsIgnoreCase(Entry.Text, Text);
}
} // namespace

std::string AVertigyroMissionSystemActor::FormatMissionMessage(const FVertigyroMissionMessage& Message,
                                                               FLinearColor& OutColour)
{
    // An unknown kind leaves this white and returns an empty string.
    OutColour = FLinearColor::White;
    // Zero counts as a gain.
    const bool bLoss = Message.Value < 0;
    switch (Message.Kind)
    {
    case EVertigyroMissionMessageKind::Started:
        OutColour = StartedColour;
        return Printf("Mission started: %s", FormatEventName(Message).c_str());
    case EVertigyroMissionMessageKind::Ended:
        // The points alone pick the colour: an end with -10 points and +500 cash is shown as a
        // loss.
        OutColour = bLoss ? LossColour : GainColour;
        return Printf("Mission ended: %s (%s, %s)", FormatEventName(Message).c_str(),
                      FormatAmount(Message.Value, "points").c_str(), FormatAmount(Message.Value2, "cash").c_str());
    case EVertigyroMissionMessageKind::Points:
        OutColour = bLoss ? LossColour : GainColour;
        // The text is copied into a std::string for its terminator; that temporary lives until
        // Printf has returned.
        return Printf("%s: %s (%s)", std::string(FVertigyroMissionDirector::GetMessageText(Message.Code)).c_str(),
                      FormatAmount(Message.Value, "points").c_str(), FormatEventName(Message).c_str());
    case EVertigyroMissionMessageKind::Cash:
        OutColour = bLoss ? LossColour : CashGainColour;
        return Printf("%s: %s (%s)", std::string(FVertigyroMissionDirector::GetMessageText(Message.Code)).c_str(),
                      FormatAmount(Message.Value, "cash").c_str(), FormatEventName(Message).c_str());
    default:
        return std::string();
    }
}

void AVertigyroMissionSystemActor::AddMessageLogEntry(const std::string& Text, const FLinearColor& Colour,
                                                      bool bExpires)
{
    // Comes before the check on the log setting, so the replay gets the message even when the log
    // is switched off.
    RecordReplayEvent(EVertigyroReplayEventKindValue::Mission, Text, this, -1);
    if (!bShowMissionMessageLog)
    {
        return;
    }
    const auto Existing =
        std::find_if(MessageLogEntries.begin(), MessageLogEntries.end(),
                     [&Text](const FVertigyroMessageLogEntry& Entry) { return IsSameLine(Entry, Text); });
    // A repeated message refreshes its line where it stands: new colour, full time, no second copy
    // and no move to the top.
    if (Existing != MessageLogEntries.end())
    {
        Existing->Colour = Colour;
        Existing->RemainingSeconds = MessageLogDurationSeconds;
        Existing->bExpires = bExpires;
        UpdateMessageLogLine(static_cast<int32>(Existing - MessageLogEntries.begin()));
        return;
    }
    FVertigyroMessageLogEntry Entry;
    Entry.Text = Text;
    Entry.Colour = Colour;
    Entry.RemainingSeconds = MessageLogDurationSeconds;
    Entry.bExpires = bExpires;
    // Newest first. The entry goes in before its line because InsertMessageLogLine reads the entry
    // at that index.
    MessageLogEntries.insert(MessageLogEntries.begin(), std::move(Entry));
    InsertMessageLogLine(0);
    // A negative setting counts as zero, which removes even the entry just added.
    const size_t MaxEntries = static_cast<size_t>(std::max(MaxMessageLogEntries, 0));
    while (MessageLogEntries.size() > MaxEntries)
    {
        MessageLogEntries.pop_back();
        RemoveMessageLogLine(static_cast<int32>(MessageLogEntries.size()));
    }
    UpdateMessageLogVisibility();
}

void AVertigyroMissionSystemActor::RemoveLogEntriesWithText(const std::string& Text)
{
    bool bRemoved = false;
    // Runs from the back so that an erase shifts only entries already visited. The decrement sits
    // in the condition because the index is unsigned and could never fall below zero.
    for (size_t Index = MessageLogEntries.size(); Index-- > 0;)
    {
        if (IsSameLine(MessageLogEntries[Index], Text))
        {
            MessageLogEntries.erase(MessageLogEntries.begin() + static_cast<std::ptrdiff_t>(Index));
            RemoveMessageLogLine(static_cast<int32>(Index));
            bRemoved = true;
        }
    }
    if (bRemoved)
    {
        UpdateMessageLogVisibility();
    }
}

void AVertigyroMissionSystemActor::AgeMessageLog(float DeltaSeconds)
{
    // One NaN would stick in every remaining time it touched, and those lines would never run out;
    // a negative step would lengthen them.
    if (!std::isfinite(DeltaSeconds) || DeltaSeconds < 0.0f)
    {
        return;
    }
    bool bRemoved = false;
    for (size_t Index = MessageLogEntries.size(); Index-- > 0;)
    {
        FVertigyroMessageLogEntry& Entry = MessageLogEntries[Index];
        // Such a line stays until its text is removed or newer entries push it past the limit.
        if (!Entry.bExpires)
        {
            continue;
        }
        Entry.RemainingSeconds -= DeltaSeconds;
        // An entry with 0.1 seconds left goes on a step of 0.25.
        if (Entry.RemainingSeconds <= 0.0f)
        {
            MessageLogEntries.erase(MessageLogEntries.begin() + static_cast<std::ptrdiff_t>(Index));
            RemoveMessageLogLine(static_cast<int32>(Index));
            bRemoved = true;
        }
    }
    if (bRemoved)
    {
        UpdateMessageLogVisibility();
    }
}

void AVertigyroMissionSystemActor::AddMissionCareerLogLine(const FVertigyroMissionMessage& Message)
{
    IVertigyroMissionGameFlow* const GameFlow = UWorld::FindSubsystemFace<IVertigyroMissionGameFlow>(this);
    if (!GameFlow)
    {
        return;
    }
    // An unnamed event is called by its mission type here, where the on-screen log uses its id.
    const std::string Name =
        Message.EventName.empty() ? std::string(MissionTypeNameForFlags(Message.EventFlags)) : Message.EventName;
    const std::string CodeText(FVertigyroMissionDirector::GetMessageText(Message.Code));
    // Already the right kind for a start; the other cases replace it.
    EVertigyroCareerLogKind Kind = EVertigyroCareerLogKind::MissionStarted;
    std::string Line;
    switch (Message.Kind)
    {
    case EVertigyroMissionMessageKind::Started:
        Line = Printf("%s: Started %s", Name.c_str(), StartedCareerWord);
        break;
    case EVertigyroMissionMessageKind::Ended:
        Kind = EVertigyroCareerLogKind::MissionEnded;
        Line = Printf("%s: Ended, Award: %d Points, %d Bucks", Name.c_str(), Message.Value, Message.Value2);
        break;
    case EVertigyroMissionMessageKind::Points:
        Kind = EVertigyroCareerLogKind::PointsAward;
        Line = Printf("%s: %s %d Points", Name.c_str(), CodeText.c_str(), Message.Value);
        break;
    case EVertigyroMissionMessageKind::Cash:
        Kind = EVertigyroCareerLogKind::CashAward;
        Line = Printf("%s: %s %d Bucks", Name.c_str(), CodeText.c_str(), Message.Value);
        break;
    default:
        // An unknown kind writes no career line.
        return;
    }
    GameFlow->AddCareerLogEntry(Kind, Line, Message.EventFlags, ElapsedSeconds);
}

// Section: the overlay

void AVertigyroMissionSystemActor::BuildMessageLogOverlay()
{
    UGameViewportClient* const Viewport = GetMessageLogViewport();
    // The overlay is built at most once until RemoveMessageLogOverlay lets it go.
    if (!bShowMissionMessageLog || !Viewport || MessageLogOverlay)
    {
        return;
    }
    MessageLogLines = SNew(SVerticalBox);
    const std::shared_ptr<SBorder> Backdrop = SNew(SBorder)
                                                  .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
                                                  .BorderBackgroundColor(FSlateColor(BackdropColour))
                                                  .Padding(BackdropPadding)[MessageLogLines];
    MessageLogOverlay = SNew(SBox)
                            .HAlign(HAlign_Left)
                            .VAlign(VAlign_Top)
                            .Padding(FMargin(static_cast<float>(MessageLogScreenPadding.X),
                                             static_cast<float>(MessageLogScreenPadding.Y), 0.0f, 0.0f))
                            .Visibility(EVisibility::Collapsed)[Backdrop];
    Viewport->AddViewportWidgetContent(MessageLogOverlay, MessageLogZOrder);
    // Entries can arrive before the overlay exists; this gives them their lines and sets the
    // visibility.
    RefreshMessageLogWidget();
}

void AVertigyroMissionSystemActor::RemoveMessageLogOverlay()
{
    if (UGameViewportClient* const Viewport = GetMessageLogViewport(); Viewport && MessageLogOverlay)
    {
        Viewport->RemoveViewportWidgetContent(MessageLogOverlay);
    }
    // Only the widgets go. The entries stay, and a later build shows them again.
    MessageLogOverlay.reset();
    MessageLogLines.reset();
}

void AVertigyroMissionSystemActor::RefreshMessageLogWidget()
{
    if (!MessageLogLines)
    {
        return;
    }
    MessageLogLines->ClearChildren();
    for (int32 Index = 0; Index < static_cast<int32>(MessageLogEntries.size()); ++Index)
    {
        InsertMessageLogLine(Index);
    }
    UpdateMessageLogVisibility();
}

// The lines mirror the entries slot for slot, so a change touches only its own line and an entry
// that expires costs no new widget.
void AVertigyroMissionSystemActor::InsertMessageLogLine(int32 Index)
{
    // Without an overlay the entries are kept on their own.
    if (!MessageLogLines)
    {
        return;
    }
    const FVertigyroMessageLogEntry& Entry = MessageLogEntries[static_cast<size_t>(Index)];
    MessageLogLines->InsertSlot(Index).AutoHeight().Padding(
        LinePadding)[SNew(STextBlock)
                         .Text(FText::FromString(Entry.Text))
                         .ColorAndOpacity(FSlateColor(Entry.Colour))
                         .Font(FCoreStyle::GetDefaultFontStyle("Regular", LineFontSize))
                         .ShadowOffset(LineShadowOffset)
                         .ShadowColorAndOpacity(LineShadowColour)];
}

void AVertigyroMissionSystemActor::UpdateMessageLogLine(int32 Index)
{
    // Also covers an entry that has no line.
    if (!MessageLogLines || Index >= MessageLogLines->NumSlots())
    {
        return;
    }
    // The cast is unchecked and relies on InsertMessageLogLine putting a text block directly into
    // each slot. Wrapping the line in another widget there would break it.
    const auto Line = std::static_pointer_cast<STextBlock>(MessageLogLines->GetSlot(Index).GetWidget());
    // Only the colour can differ, since a refreshed entry was found by its text.
    Line->SetColorAndOpacity(FSlateColor(MessageLogEntries[static_cast<size_t>(Index)].Colour));
}

void AVertigyroMissionSystemActor::RemoveMessageLogLine(int32 Index)
{
    if (!MessageLogLines || Index >= MessageLogLines->NumSlots())
    {
        return;
    }
    // The slot is removed through its widget, so the index is first turned into one. Callers erase
    // the entry beforehand, but the lines have not shifted yet and the old index still fits.
    MessageLogLines->RemoveSlot(MessageLogLines->GetSlot(Index).GetWidget());
}

void AVertigyroMissionSystemActor::UpdateMessageLogVisibility()
{
    if (!MessageLogOverlay)
    {
        return;
    }
    // A review or a hidden HUD keeps the log collapsed even while lines arrive.
    const bool bCollapsed = bOverlaysHidden || MessageLogEntries.empty();
    // When shown, it still lets the mouse through to what lies beneath.
    MessageLogOverlay->SetVisibility(bCollapsed ? EVisibility::Collapsed : EVisibility::HitTestInvisible);
}

void AVertigyroMissionSystemActor::SetOverlaysVisible(bool bHidden)
{
    // True hides both overlays. It has to be stored first, because the visibility update reads it,
    // and UpdateMissionMarkers reads it on each later frame.
    bOverlaysHidden = bHidden;
    UpdateMessageLogVisibility();
    // The markers come back with the next frame's cards.
    if (bHidden && MarkerOverlay)
    {
        MarkerOverlay->SetVisibility(EVisibility::Collapsed);
    }
}
