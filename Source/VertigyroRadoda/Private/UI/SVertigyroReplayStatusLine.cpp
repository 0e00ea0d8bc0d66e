/*
 * Draws the small replay note in the top-right corner: a tinted border around one text block. The
 * text and colour are bound as lambdas, so Slate asks for them again as it draws and no change
 * notification is needed. Both getters read the replay subsystem through a weak pointer and cope
 * with its absence. The panel's key label is the exception: it is read once in Construct and then
 * reused.
 */
#include "UI/SVertigyroReplayStatusLine.h"

#include "Core/Strings/Printf.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/SVertigyroReplayPanel.h"
#include "UI/VertigyroReplayKeyLabels.h"

namespace
{
const FLinearColor LineBackground(0.02f, 0.03f, 0.05f, 0.72f);
// Tints the text while a take is being recorded; ReplayColor covers the rest, including a missing
// subsystem.
const FLinearColor RecordingColor(0.92f, 0.24f, 0.24f, 1.0f);
const FLinearColor ReplayColor(0.98f, 0.72f, 0.22f, 1.0f);
constexpr float LineFontSize = 12.0f;
} // namespace

void SVertigyroReplayStatusLine::Construct(const FArguments& InArgs)
{
    Replay = InArgs._Replay;
    PanelKeyLabel = FVertigyroReplayKeyLabels::FromInputSettings().Panel;
    SetVisibility(EVisibility::HitTestInvisible);
    ChildSlot.HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(0.0f, 18.0f, 18.0f, 0.0f);
    // The widget must already be owned by a shared pointer here, or shared_from_this fails. The
    // lambdas below are stored in child widgets that this widget owns, so they capture a weak
    // pointer; a shared one would form a cycle and keep the line alive for good.
    const auto Self = std::static_pointer_cast<SVertigyroReplayStatusLine>(shared_from_this());
    const std::weak_ptr<SVertigyroReplayStatusLine> Weak = Self;
    SetContent(SNew(SBorder)
                   .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
                   .BorderBackgroundColor(LineBackground)
                   .Padding(FMargin(10.0f, 5.0f, 10.0f,
                                    5.0f))[SNew(STextBlock)
                                               .Font(FCoreStyle::GetDefaultFontStyle("Bold", LineFontSize))
                                               .Text_Lambda(
                                                   [Weak]
                                                   {
                                                       const auto Line = Weak.lock();
                                                       return Line ? Line->GetStatusText() : FText::GetEmpty();
                                                   })
                                               .ColorAndOpacity_Lambda(
                                                   [Weak]
                                                   {
                                                       const auto Line = Weak.lock();
                                                       return Line ? Line->GetStatusColor() : FSlateColor(ReplayColor);
                                                   })]);
}

FText SVertigyroReplayStatusLine::GetStatusText() const
{
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    if (!Subsystem)
    {
        return FText::GetEmpty();
    }
    if (Subsystem->GetState() == EVertigyroReplayState::Recording)
    {
        // The strings behind these c_str() calls live until the end of the full expression, so
        // Printf can still read them. Don't move the pointers into variables of their own.
        return FText::FromString(Printf("● REC  %s      %s for controls",
                                        FormatReplayTime(Subsystem->GetRecordedDuration()).ToString().c_str(),
                                        PanelKeyLabel.c_str()));
    }
    // Any state other than Recording ends up here. A take paused at 4 s of 75.5 s reads "‖ REPLAY
    // 0:04.00 / 1:15.50".
    return FText::FromString(Printf("%s REPLAY  %s / %s      %s for controls", Subsystem->IsPlaying() ? "▶" : "‖",
                                    FormatReplayTime(Subsystem->GetPlayhead()).ToString().c_str(),
                                    FormatReplayTime(Subsystem->GetClip().GetDuration()).ToString().c_str(),
                                    PanelKeyLabel.c_str()));
}

FSlateColor SVertigyroReplayStatusLine::GetStatusColor() const
{
    const UVertigyroReplaySubsystem* const Subsystem = Replay.Get();
    // The null test comes first, so GetState is not called without a subsystem.
    const bool bRecording = Subsystem && Subsystem->GetState() == EVertigyroReplayState::Recording;
    return FSlateColor(bRecording ? RecordingColor : ReplayColor);
}
