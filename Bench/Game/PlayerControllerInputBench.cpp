// The city player controller's pre-processor under a stream of input: 10,000 mixed events (keys
// and pad buttons pressed and released, stick moves, mouse jitter and sweeps, clicks) and 1,000
// Slate ticks, with a HUD button deep in a 150-widget tree clicked (given the keyboard focus)
// every 100 events, so the focus is handed back a hundred times a pass and found in place the
// rest of the time. Reported as nanoseconds per event or tick and allocations after the first
// thousand events.

#include "Support/CountingAllocator.h"
#include "Support/PerItemTiming.h"

#include "Game/VertigyroKeyboardFocusProcessor.h"
#include "Game/VertigyroPlayerController.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "World/Engine.h"
#include "World/Viewport/GameViewportClient.h"

#include "Fixtures/Cities/PlayerControllerInputCity.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <variant>
#include <vector>

namespace
{
constexpr int32 EventCount = 10000;
constexpr int32 EventsPerTick = 10;
constexpr int32 WarmUpEvents = 1000;
constexpr int32 TreeRows = 37;
// The player clicks the HUD button now and then, so the focus is handed back again and again.
constexpr int32 EventsPerHudClick = 100;

struct FKeyDown
{
    FKeyEvent Event;
};
struct FKeyUp
{
    FKeyEvent Event;
};
struct FAnalog
{
    FAnalogInputEvent Event;
};
struct FMouseMove
{
    FPointerEvent Event;
};
struct FMouseDown
{
    FPointerEvent Event;
};
using FBenchEvent = std::variant<FKeyDown, FKeyUp, FAnalog, FMouseMove, FMouseDown>;

// A HUD of 150 widgets: 37 rows of a box, a text and a spacer box, and the button in the last row.
std::shared_ptr<SWidget> BuildHud(std::shared_ptr<SButton>& OutButton)
{
    std::shared_ptr<SVerticalBox> Rows = SNew(SVerticalBox);
    for (int32 Row = 0; Row < TreeRows; ++Row)
    {
        std::shared_ptr<SHorizontalBox> Line = SNew(SHorizontalBox);
        Line->AddSlot().AutoWidth()[SNew(SBox).WidthOverride(20.0f)[SNew(STextBlock).Text(FText::FromString("HUD"))]];
        if (Row + 1 == TreeRows)
        {
            Line->AddSlot()
                .AutoWidth()[SNew(SBox).WidthOverride(60.0f).HeightOverride(16.0f)[SAssignNew(OutButton, SButton)]];
        }
        Rows->AddSlot().AutoHeight()[Line];
    }
    return SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[Rows];
}

std::vector<FBenchEvent> BuildEvents(FInputDeviceId PadId)
{
    const FModifierKeysState NoModifiers;
    const FKey Keys[] = {EKeys::W, EKeys::A, EKeys::SpaceBar, EKeys::V};
    const FKey PadKeys[] = {EKeys::Gamepad_FaceButton_Bottom, EKeys::Gamepad_DPad_Up, EKeys::Gamepad_RightShoulder};
    const FKey Sticks[] = {EKeys::Gamepad_LeftX, EKeys::Gamepad_LeftY, EKeys::Gamepad_RightX};
    std::vector<FBenchEvent> Events;
    Events.reserve(EventCount);
    FVector2D Cursor(400.0, 300.0);
    for (int32 Index = 0; Events.size() < static_cast<std::size_t>(EventCount); ++Index)
    {
        const FKey& Key = Keys[Index % 4];
        const FKey& PadKey = PadKeys[Index % 3];
        switch (Index % 8)
        {
        case 0:
            Events.push_back(FKeyDown{FKeyEvent(Key, NoModifiers, 0, false, 0, KeyboardMouseInputDeviceId)});
            Events.push_back(FKeyUp{FKeyEvent(Key, NoModifiers, 0, false, 0, KeyboardMouseInputDeviceId)});
            break;
        case 1:
            Events.push_back(FKeyDown{FKeyEvent(PadKey, NoModifiers, 0, false, 0, PadId)});
            Events.push_back(FKeyDown{FKeyEvent(PadKey, NoModifiers, 0, true, 0, PadId)});
            Events.push_back(FKeyUp{FKeyEvent(PadKey, NoModifiers, 0, false, 0, PadId)});
            break;
        case 2:
        case 3:
        {
            // Sticks sweep through rest, the band and full travel, so the hysteresis sees every case.
            const float Value = static_cast<float>((Index * 37) % 21 - 10) / 10.0f;
            Events.push_back(FAnalog{FAnalogInputEvent(Sticks[Index % 3], NoModifiers, 0, false, Value, PadId)});
            break;
        }
        case 4:
        case 5:
        {
            const FVector2D Step(Index % 16 == 4 ? 12.0 : 1.0, 1.0);
            Events.push_back(FMouseMove{FPointerEvent(0, Cursor + Step, Cursor, {}, FKey(), 0.0f, NoModifiers)});
            Cursor += Step;
            break;
        }
        case 6:
            Events.push_back(
                FMouseDown{FPointerEvent(0, Cursor, Cursor, {}, EKeys::LeftMouseButton, 0.0f, NoModifiers)});
            break;
        default:
            Events.push_back(FKeyDown{FKeyEvent(EKeys::Gamepad_LeftThumbstick, NoModifiers, 0, false, 0, PadId)});
            break;
        }
    }
    Events.resize(EventCount);
    return Events;
}

void BM_PlayerControllerInput(benchmark::State& State)
{
    FPlayerControllerInputCity City;
    std::string Error;
    if (!City.Start(Error))
    {
        State.SkipWithError(Error.c_str());
        return;
    }
    City.Backend.QueueGamepadConnect(City.PadId, "Wireless Controller PlayStation VID_054C&PID_0CE6");
    City.Pump();
    std::shared_ptr<SButton> Button;
    GEngine->GameViewport->AddViewportWidgetContent(BuildHud(Button), 25);
    City.SlateFrame();
    FSlateApplication& App = City.App();
    IInputProcessor& Processor = *City.Controller->InputProcessor;
    const std::vector<FBenchEvent> Events = BuildEvents(City.PadId);
    int32 Consumed = 0;
    const auto Send = [&](const FBenchEvent& Event)
    {
        Consumed += std::visit(
            [&](const auto& E) -> bool
            {
                using T = std::decay_t<decltype(E)>;
                if constexpr (std::is_same_v<T, FKeyDown>)
                {
                    return Processor.HandleKeyDownEvent(App, E.Event);
                }
                else if constexpr (std::is_same_v<T, FKeyUp>)
                {
                    return Processor.HandleKeyUpEvent(App, E.Event);
                }
                else if constexpr (std::is_same_v<T, FAnalog>)
                {
                    return Processor.HandleAnalogInputEvent(App, E.Event);
                }
                else if constexpr (std::is_same_v<T, FMouseMove>)
                {
                    return Processor.HandleMouseMoveEvent(App, E.Event);
                }
                else
                {
                    return Processor.HandleMouseButtonDownEvent(App, E.Event);
                }
            },
            Event);
    };
    const auto Play = [&](int32 First, int32 Last)
    {
        for (int32 Index = First; Index < Last; ++Index)
        {
            if (Index % EventsPerHudClick == 0)
            {
                App.SetKeyboardFocus(Button);
            }
            Send(Events[static_cast<std::size_t>(Index)]);
            if ((Index + 1) % EventsPerTick == 0)
            {
                Processor.Tick(FPlayerControllerInputCity::FrameSeconds, App, nullptr);
            }
        }
    };
    // The first thousand events meet every key once; what they add to the processor stays.
    Play(0, WarmUpEvents);
    const FTimedPasses Passes = TimePasses(
        State, [&] { Play(0, EventCount); }, FNoPreparation{}, &GAllocationCount);
    benchmark::DoNotOptimize(Consumed);
    const double ItemsPerPass = EventCount + EventCount / EventsPerTick;
    State.counters["ns_per_event_or_tick"] = Passes.PerItem(State, ItemsPerPass, NanosecondsPerSecond);
    State.counters["Allocations"] = static_cast<double>(Passes.Allocations);
    std::printf("PlayerControllerInput: %.1f ns per event or tick, %lld allocations after warm-up\n",
                Passes.PerItem(State, ItemsPerPass, NanosecondsPerSecond), static_cast<long long>(Passes.Allocations));
}
BENCHMARK(BM_PlayerControllerInput)->Unit(benchmark::kMillisecond);
} // namespace
