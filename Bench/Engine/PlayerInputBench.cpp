// The input stack of one frame as the helicopter uses it: 16 axes and 10 actions with three keys
// each, 40 key bindings over four components, and 40 events a frame (key presses and releases,
// stick and mouse movement). Reported as microseconds per frame, events included.

#include "Support/PerItemTiming.h"

#include "Core/Strings/Printf.h"
#include "Input/InputComponent.h"
#include "Input/Mappings/InputSettings.h"
#include "Input/PlayerInput.h"
#include "Object/ObjectGlobals.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int AxisCount = 16;
constexpr int ActionCount = 10;
// Used by the action loop only. The axis loop writes its three keys out by hand: one analog key,
// one button at +1 and one at -1.
constexpr int KeysPerMapping = 3;
constexpr int KeyBindingCount = 40;
constexpr int ComponentCount = 4;
constexpr int EventsPerFrame = 40;
constexpr int FrameCount = 1000;

struct FKeyPools
{
    std::vector<FKey> Buttons;
    std::vector<FKey> Analogs;
};

FKeyPools CollectKeys()
{
    FKeyPools Pools;
    for (const FKeyDetails& Details : EKeys::GetAllKeys())
    {
        // With modifier keys left out of both pools, the generated events never press one.
        if (Details.Key.IsModifierKey())
        {
            continue;
        }
        (Details.Key.IsAnalog() ? Pools.Analogs : Pools.Buttons).push_back(Details.Key);
    }
    return Pools;
}

void BM_PlayerInput(benchmark::State& State)
{
    UInputSettings& Settings = *UInputSettings::GetInputSettings();
    const FKeyPools Keys = CollectKeys();
    std::size_t NextButton = 0;
    // One counter runs through all mappings and bindings, so keys repeat only once the pool is
    // used up. The axes take 32 buttons and the actions 30, so the first key binding starts at
    // position 62, modulo the pool size.
    const auto TakeButton = [&Keys, &NextButton] { return Keys.Buttons[NextButton++ % Keys.Buttons.size()]; };
    for (int Axis = 0; Axis < AxisCount; ++Axis)
    {
        const FName Name(Printf("BenchAxis%d", Axis));
        Settings.AddAxisMapping({Name, Keys.Analogs[Axis % Keys.Analogs.size()], 1.0f}, false);
        Settings.AddAxisMapping({Name, TakeButton(), 1.0f}, false);
        Settings.AddAxisMapping({Name, TakeButton(), -1.0f}, false);
    }
    for (int Action = 0; Action < ActionCount; ++Action)
    {
        const FName Name(Printf("BenchAction%d", Action));
        for (int Key = 0; Key < KeysPerMapping; ++Key)
        {
            Settings.AddActionMapping({Name, TakeButton()}, false);
        }
    }
    // One rebuild serves all 16 x 3 + 10 x 3 = 78 mappings, which were added with false for that
    // reason.
    Settings.ForceRebuildKeymaps();

    UPlayerInput* Input = NewObject<UPlayerInput>(nullptr, "BenchPlayerInput");
    std::vector<UInputComponent*> Stack;
    int Fired = 0;
    float AxisSum = 0.0f;
    for (int Index = 0; Index < ComponentCount; ++Index)
    {
        Stack.push_back(NewObject<UInputComponent>(nullptr, Printf("BenchInput%d", Index)));
    }
    // The handlers hold references to the locals Fired and AxisSum, so the components must not
    // fire after this function returns.
    const auto Count = FInputActionHandlerSignature::CreateLambda([&Fired] { ++Fired; });
    for (int Axis = 0; Axis < AxisCount; ++Axis)
    {
        Stack.back()->BindAxis(FName(Printf("BenchAxis%d", Axis)),
                               FInputAxisHandlerSignature::CreateLambda([&AxisSum](float Value) { AxisSum += Value; }));
    }
    for (int Action = 0; Action < ActionCount; ++Action)
    {
        Stack.back()->BindAction(FName(Printf("BenchAction%d", Action)), IE_Pressed, Count);
        if (Action % 2 == 0)
        {
            Stack.back()->BindAction(FName(Printf("BenchAction%d", Action)), IE_Released, Count);
        }
    }
    for (int Binding = 0; Binding < KeyBindingCount; ++Binding)
    {
        const FInputChord Chord(TakeButton(), false, Binding % 5 == 0, Binding % 5 == 0);
        // Each component gets ten bindings. The component index has the same parity as Binding, so
        // components 0 and 2 hold the consuming bindings, and 1 and 3 those that let input
        // through.
        Stack[Binding % ComponentCount]
            ->BindKey(Chord, Binding % 3 == 0 ? IE_Released : IE_Pressed, Count)
            .bConsumeInput = Binding % 2 == 0;
    }

    // Lives outside the lambda, so a new pass carries on with the key sequence instead of
    // repeating it.
    int Frame = 0;
    const auto PlayFrames = [&]
    {
        for (int Step = 0; Step < FrameCount; ++Step, ++Frame)
        {
            for (int Event = 0; Event < EventsPerFrame; ++Event)
            {
                const int Slot = (Frame * EventsPerFrame + Event) % static_cast<int>(Keys.Buttons.size());
                // Every fourth event is analog, which makes 10 analog and 30 key events a frame.
                if (Event % 4 == 3)
                {
                    Input->InputAxis(Keys.Analogs[Event % Keys.Analogs.size()], 0.5f, 0.016f, 1, true);
                }
                else
                {
                    // Press or release follows the parity of frame plus event: event 4 is a
                    // release in frame 1 and a press in frame 2.
                    Input->InputKey(Keys.Buttons[Slot], (Frame + Event) % 2 == 0 ? IE_Pressed : IE_Released);
                }
            }
            Input->ProcessInputStack(Stack, 0.016f, false);
        }
    };
    const FTimedPasses Passes = TimePasses(State, PlayFrames);
    benchmark::DoNotOptimize(Fired);
    benchmark::DoNotOptimize(AxisSum);
    State.counters["us_per_frame"] = Passes.PerItem(State, FrameCount, MicrosecondsPerSecond);
    // The components go first and everything is purged before the return, while the counters their
    // handlers refer to still exist.
    for (UInputComponent* Component : Stack)
    {
        Component->ConditionalBeginDestroy();
    }
    Input->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}
BENCHMARK(BM_PlayerInput)->Unit(benchmark::kMillisecond);
} // namespace
