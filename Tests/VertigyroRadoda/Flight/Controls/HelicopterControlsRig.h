#pragma once

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedInputSettings.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Input/Keys/Keys.h"
#include "Input/PlayerInput.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/PlayerController.h"

#include <string>
#include <vector>

// A helicopter that notes the operations its controls call instead of carrying them out.
class AControlsProbeHelicopter : public AVertigyroHelicopterPawn
{
    DECLARE_CLASS(AControlsProbeHelicopter, AVertigyroHelicopterPawn)

    std::vector<std::string> Calls;

    void ExitHelicopter() override { Calls.push_back("Exit"); }
    void StartPrimaryToolUse() override { Calls.push_back("StartPrimary"); }
    void StopPrimaryToolUse() override { Calls.push_back("StopPrimary"); }
    void ToggleSearchLight() override { Calls.push_back("SearchLight"); }
    void RequestDispatch(int32 UnitKind, bool bChase, bool bClearInstead) override
    {
        Calls.push_back(std::string(bClearInstead ? "Clear " : "Send ") + std::to_string(UnitKind) +
                        (bChase ? " chase" : ""));
    }
    bool UnloadPassenger(int32 Slot) override
    {
        Calls.push_back("Unload " + std::to_string(Slot));
        MissionPassengerSlots.erase(MissionPassengerSlots.begin() + Slot);
        return true;
    }
    void ClearAllDispatchVehicles() override { Calls.push_back("ClearAll"); }
    void SetWheelHighlight(int32 WheelKind, int32 Index) override
    {
        Calls.push_back("Highlight " + std::to_string(WheelKind) + " " + std::to_string(Index));
    }
};

// The probe helicopter possessed by a player in a world with a game mode, and the mappings a test
// gives it. Keys and axis values go in through the player's input as the platform layer sends them.
class FHelicopterControlsRig
{
public:
    FHelicopterControlsRig()
    {
        World->SetGameMode(World->SpawnActor<AGameModeBase>());
        Player = World->SpawnActor<APlayerController>();
        Pawn = World->SpawnActor<AControlsProbeHelicopter>();
        Player->Possess(Pawn);
        // Stick up reads -1, as the shipped bindings have it.
        Map("VertigyroControllerRightX", EKeys::Gamepad_RightX);
        Map("VertigyroControllerRightY", EKeys::Gamepad_RightY, -1.0f);
    }

    void Map(const char* Axis, const FKey& Key, float Scale = 1.0f)
    {
        Scoped.Settings.AddAxisMapping({Axis, Key, Scale});
    }
    void MapAction(const char* Action, const FKey& Key) { Scoped.Settings.AddActionMapping({Action, Key}); }
    void Press(const FKey& Key) { Player->InputKey(Key, IE_Pressed, 1.0f, Key.IsGamepadKey()); }
    void Release(const FKey& Key) { Player->InputKey(Key, IE_Released, 0.0f, Key.IsGamepadKey()); }
    void Axis(const FKey& Key, float Value) { Player->InputAxis(Key, Value, 1.0f / 60.0f, 1, Key.IsGamepadKey()); }
    void Frame() { Player->ProcessPlayerInput(1.0f / 60.0f, Player->IsPaused()); }
    void Tap(const FKey& Key)
    {
        Press(Key);
        Frame();
        Release(Key);
        Frame();
    }

    FScopedInputSettings Scoped;
    FTestWorld World;
    APlayerController* Player = nullptr;
    AControlsProbeHelicopter* Pawn = nullptr;
};
