#pragma once

#include "Engine/World/TestEngineOnMap.h"
#include "Fixtures/Scopes/ScopedInputSettings.h"
#include "Input/Backend/NullInputBackend.h"
#include "Input/InputFrameStage.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/Pawn.h"

#include <optional>
#include <string>

class AVertigyroPlayerController;
class FSlateApplication;

// A pawn that writes down what its bindings got: the pitch axis, a held action and the keys the
// player controller's bindings must not take from it.
class AVertigyroInputRecordingPawn : public APawn
{
    DECLARE_CLASS(AVertigyroInputRecordingPawn, APawn)

    void SetupPlayerInputComponent(UInputComponent* Input) override;

    float Pitch = 0.0f;
    bool bHoldHeld = false;
    int32 ThumbstickPresses = 0;
    int32 EscapePresses = 0;
    int32 CycleCameraPresses = 0;
};

// A city's input without the city: the engine started on a map whose game mode gives the game's
// player controller and a recording pawn, with a Slate application, the game's 1280 x 720 window
// and the null input back end. The mappings are the shipped actions and axes the controller and
// the pawn bind, plus "VertigyroTestHold" on H.
class FPlayerControllerInputCity
{
public:
    static constexpr const char* MapPath = "/Game/TestControllerInputMap";
    static constexpr float FrameSeconds = 1.0f / 60.0f;
    const FInputDeviceId PadId = FInputDeviceId::CreateFromInternalId(7);

    FPlayerControllerInputCity();
    ~FPlayerControllerInputCity();
    FPlayerControllerInputCity(const FPlayerControllerInputCity&) = delete;
    FPlayerControllerInputCity& operator=(const FPlayerControllerInputCity&) = delete;

    // False with the engine's message when the map does not start.
    bool Start(std::string& OutError);
    // Opens the map again: the old city ends, a new controller and pawn begin.
    bool Reopen(std::string& OutError);

    FSlateApplication& App() const;
    // One engine frame: the back end's queued events, then the world (the bindings run).
    void Pump(float DeltaSeconds = FrameSeconds) const;
    // The Slate tick (pre-processors included) and a paint, which lays the widgets out.
    void SlateFrame(float DeltaSeconds = FrameSeconds) const;
    void Frame() const
    {
        Pump();
        SlateFrame();
    }

    FScopedInputSettings Mappings;
    FNullInputBackend Backend;
    FInputFrameStage Stage;
    FTestEngineOnMap Engine;
    AVertigyroPlayerController* Controller = nullptr;
    AVertigyroInputRecordingPawn* Pawn = nullptr;

private:
    bool FindPlayer(std::string& OutError);
    bool bStarted = false;
};
