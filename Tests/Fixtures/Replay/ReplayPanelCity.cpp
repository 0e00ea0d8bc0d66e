/*
 * Drives the replay panel through queued input: mouse, key and text events wait in the city's back
 * end until Frame pumps the engine and then Slate. Start must succeed first, because it sets the
 * Replay and Car that Record uses. Buttons are looked up afresh by their text, so a lookup needs
 * the panel to be open.
 */
#include "Fixtures/Replay/ReplayPanelCity.h"

#include "Core/Strings/Utf.h"
#include "Fixtures/Replay/FakeReplayRecordable.h"
#include "Fixtures/UI/WidgetSearch.h"
#include "Game/VertigyroPlayerController.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Rendering/DrawElements.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/SVertigyroReplayPanel.h"
#include "World/Engine.h"
#include "World/World.h"

// Members are built in declaration order: the folder first, then the variable that points into it,
// then the city, which thus finds the variable already set.
FReplayPanelCity::FReplayPanelCity() : SavedDir("VERTIGYRO_SAVED_DIR", Folder.File("Saved")) {}

bool FReplayPanelCity::Start(std::string& OutError)
{
    if (!City.Start(OutError))
    {
        return false;
    }
    Replay = UVertigyroReplaySubsystem::Get(City.Controller);
    if (!Replay)
    {
        OutError = "the city has no replay";
        return false;
    }
    Car = GEngine->GetGameWorld()->SpawnActor<AFakeReplayRecordable>();
    return true;
}

const std::shared_ptr<SVertigyroReplayPanel>& FReplayPanelCity::Panel() const
{
    return City.Controller->ReplayPanelWidget;
}

std::shared_ptr<SButton> FReplayPanelCity::FindButton(const std::string& Label) const
{
    for (const std::shared_ptr<SButton>& Button : FindWidgetsOfType<SButton>(Panel(), "SButton"))
    {
        const auto Texts = FindWidgetsOfType<STextBlock>(Button, "STextBlock");
        // Only the button's first text block counts as its label.
        if (!Texts.empty() && Texts.front()->GetText().ToString() == Label)
        {
            return Button;
        }
    }
    return nullptr;
}

FLinearColor FReplayPanelCity::PaintedTint(const std::shared_ptr<SButton>& Button)
{
    FSlateWindowElementList List;
    FSlateApplication::PaintWidget(Button, FVector2D(80.0, 24.0), 1.0f, List);
    // The first element painted is taken as the background; a button that paints nothing gives the
    // default colour.
    return List.GetDrawElements().empty() ? FLinearColor() : List.GetDrawElements().front().Tint;
}

void FReplayPanelCity::ClickAt(const FVector2D& Position)
{
    City.Backend.QueueMouseMove(Position, FVector2D());
    City.Backend.QueueMouseButton(EKeys::LeftMouseButton, true, Position);
    City.Backend.QueueMouseButton(EKeys::LeftMouseButton, false, Position);
    Frame();
}

void FReplayPanelCity::Click(const std::shared_ptr<SWidget>& Widget)
{
    // A rect at (100, 40) of size 80 by 24 is clicked at (140, 52). The geometry comes from the
    // last layout, so a new widget needs a Frame first.
    const FSlateRect Rect = Widget->GetCachedGeometry().GetRenderBoundingRect();
    ClickAt(Rect.GetTopLeft() + Rect.GetSize() * 0.5);
}

void FReplayPanelCity::PressKey(const FKey& Key)
{
    City.Backend.QueueKey(Key, true);
    City.Backend.QueueKey(Key, false);
    Frame();
}

void FReplayPanelCity::Type(const std::string& Text)
{
    // Sent by code point, not by byte: a two-byte "é" arrives as one character.
    for (const char32_t Character : Utf8ToCodepoints(Text))
    {
        City.Backend.QueueText(Character);
    }
    Frame();
}

void FReplayPanelCity::Frame()
{
    City.Pump(FVertigyroReplayClip::DefaultFrameIntervalSeconds);
    City.SlateFrame();
}

void FReplayPanelCity::Record(int32 Frames)
{
    Replay->StartRecording();
    // Ticks the replay Frames - 1 times, moving the car before each tick: Record(4) puts X at 100,
    // 200 and 300. The take is left running.
    for (int32 Step = 1; Step < Frames; ++Step)
    {
        Car->MoveTo(100.0f * static_cast<float>(Step));
        Replay->Tick(FVertigyroReplayClip::DefaultFrameIntervalSeconds);
    }
}
