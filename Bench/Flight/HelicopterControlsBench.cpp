// A recorded pad-and-keyboard session replayed into the player's helicopter through the shipped
// bindings: per frame the session's events, the input stack, the pad's part of the tick and the
// radial highlight. Reported as microseconds per frame.

#include "Support/PerItemTiming.h"

#include "Engine/World/WorldTestFixture.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Input/Keys/Keys.h"
#include "Input/Mappings/InputSettings.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/PlayerController.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Builds a fixed 20-second session (1200 frames at 60 Hz) in memory and plays it through a player
// controller into the helicopter it possesses. The session is made before timing starts, so a pass
// covers only input delivery and the pawn's reaction to it. Each frame first queues its events on
// the controller, then has them processed, and only then runs the pawn's pad and radial steps,
// which work on the input of that same frame. Controller and pawn are kept between passes, so a
// pass starts from the state the last one left.
constexpr int SessionFrames = 1200;
constexpr float FrameSeconds = 1.0f / 60.0f;

// One input for one frame. Value counts for Axis only: presses and releases leave it at 0, and the
// replay derives their 1 or 0 from Kind.
struct FSessionEvent
{
    FKey Key;
    // Pressed, released, or an axis value.
    enum EKind
    {
        Press,
        Release,
        Axis
    } Kind = Press;
    float Value = 0.0f;
};

// Flying with both sticks and the triggers, the keyboard collective and look keys, and a wheel
// opened and committed every two seconds.
std::vector<std::vector<FSessionEvent>> RecordSession()
{
    std::vector<std::vector<FSessionEvent>> Frames(SessionFrames);
    const FKey Keys[] = {EKeys::W,
                         EKeys::SpaceBar,
                         EKeys::L,
                         EKeys::Gamepad_RightShoulder,
                         EKeys::Gamepad_LeftShoulder,
                         EKeys::Gamepad_RightThumbstick,
                         EKeys::NumPadEight};
    for (int Frame = 0; Frame < SessionFrames; ++Frame)
    {
        std::vector<FSessionEvent>& Events = Frames[Frame];
        const float Time = static_cast<float>(Frame) * FrameSeconds;
        Events.push_back({EKeys::Gamepad_LeftX, FSessionEvent::Axis, 0.8f * std::sin(Time)});
        Events.push_back({EKeys::Gamepad_LeftY, FSessionEvent::Axis, 0.6f * std::cos(Time * 0.7f)});
        // Sine and cosine of the same angle keep the right stick at full deflection while it
        // circles about every 2.1 seconds, so its direction changes every frame.
        Events.push_back({EKeys::Gamepad_RightX, FSessionEvent::Axis, std::sin(Time * 3.0f)});
        Events.push_back({EKeys::Gamepad_RightY, FSessionEvent::Axis, std::cos(Time * 3.0f)});
        // The triggers move in opposition within 0 to 1 and add up to 1: when the right one reads
        // 0.8, the left one reads 0.2.
        Events.push_back({EKeys::Gamepad_RightTriggerAxis, FSessionEvent::Axis, 0.5f + 0.5f * std::sin(Time * 2.0f)});
        Events.push_back({EKeys::Gamepad_LeftTriggerAxis, FSessionEvent::Axis, 0.5f - 0.5f * std::sin(Time * 2.0f)});
        Events.push_back({EKeys::MouseX, FSessionEvent::Axis, 3.0f * std::sin(Time * 5.0f)});
        for (int Index = 0; Index < static_cast<int>(std::size(Keys)); ++Index)
        {
            // Each key repeats every 120 frames, held for 60, and the 17-frame offset keeps two
            // keys from changing in the same frame. W goes down at frame 0 and up at 60; SpaceBar
            // (index 1) goes up at 43 and down at 103. As 1200 is a multiple of 120, the pattern
            // runs on across passes: SpaceBar's last press, at 1183, is released at frame 43 of
            // the next pass.
            const int Phase = (Frame + Index * 17) % 120;
            if (Phase == 0)
            {
                Events.push_back({Keys[Index], FSessionEvent::Press});
            }
            else if (Phase == 60)
            {
                Events.push_back({Keys[Index], FSessionEvent::Release});
            }
        }
    }
    return Frames;
}

void BM_HelicopterControlsSession(benchmark::State& State)
{
    const std::vector<std::vector<FSessionEvent>> Session = RecordSession();
    FTestWorld World;
    World->SetGameMode(World->SpawnActor<AGameModeBase>());
    APlayerController* Player = World->SpawnActor<APlayerController>();
    auto* Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    // Minus one sets every bit of the mask, so no equipment is missing from the career's side.
    Pawn->EquipmentState.CareerEquipmentMask = -1;
    Player->Possess(Pawn);

    const auto PlaySession = [&]
    {
        for (const std::vector<FSessionEvent>& Events : Session)
        {
            for (const FSessionEvent& Event : Events)
            {
                if (Event.Kind == FSessionEvent::Axis)
                {
                    Player->InputAxis(Event.Key, Event.Value, FrameSeconds, 1, Event.Key.IsGamepadKey());
                }
                else
                {
                    Player->InputKey(Event.Key, Event.Kind == FSessionEvent::Press ? IE_Pressed : IE_Released,
                                     Event.Kind == FSessionEvent::Press ? 1.0f : 0.0f, Event.Key.IsGamepadKey());
                }
            }
            // Runs once per frame, after all of its events, so the bindings see the frame's input
            // together.
            Player->ProcessPlayerInput(FrameSeconds, false);
            Pawn->TickGamepadControls(FrameSeconds);
            Pawn->UpdateRadialHighlight();
        }
    };
    const FTimedPasses Passes = TimePasses(State, PlaySession);
    benchmark::DoNotOptimize(Pawn->CameraZoomAlpha);
    // Shows the session went through the shipped bindings rather than an empty key map.
    State.counters["axis_mappings"] = static_cast<double>(UInputSettings::GetInputSettings()->GetAxisMappings().size());
    // Dividing by the 1200 frames turns pass time into frame time: a pass of 6 ms reads as 5 us.
    State.counters["us_per_frame"] = Passes.PerItem(State, static_cast<double>(Session.size()), MicrosecondsPerSecond);
}
BENCHMARK(BM_HelicopterControlsSession)->Unit(benchmark::kMillisecond);
} // namespace
