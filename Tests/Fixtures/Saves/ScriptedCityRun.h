#pragma once

#include "Core/CoreTypes.h"
#include "Flight/VertigyroHelicopterPawn.h"

#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Flight/CityStateHash.h"

#include <string>

class AVertigyroGameMode;
class UVertigyroSaveSubsystem;

// A helicopter whose player flies the scripted half minute of ScriptedPawnFlight, frame by frame:
// the inputs are set in its own tick, after the player controller stored this frame's (none).
class AScriptedCityHelicopter : public AVertigyroHelicopterPawn
{
    DECLARE_CLASS(AScriptedCityHelicopter, AVertigyroHelicopterPawn)

public:
    // The frame of the script the next world tick plays.
    static int32 ScriptFrame;
    void Tick(float DeltaSeconds) override;
};

// The fixture city as the city map starts it for a user game, played at 1/60 s a frame with
// City Jobs running: the traffic of the smoke run (160 vehicles, 280 pedestrians), the mission
// system and its ambient vehicles, the sky's day sequence, the city game mode, and three
// scripted helicopters put on their pads by the game mode. In the air variant the player boards
// the first and flies it; on foot the pilot walks a scripted path and all three stay parked.
// A fresh run lights two fires at frame 0 and starts a medevac hand-off at the second helicopter
// at frame HandoffFrame; a loaded run takes the slot through the front end's LoadGame before play,
// and the game mode's two stages restore it.
//
// The mission install and the project folder are the run's own; the saved games go where the
// caller's VERTIGYRO_SAVED_DIR says.
class FScriptedCityRun
{
public:
    static constexpr float FrameSeconds = 1.0f / 60.0f;
    static constexpr int32 HandoffFrame = 60;
    static constexpr int32 HandoffEventId = 901;

    // A fresh city, or with LoadSlot the saved one.
    explicit FScriptedCityRun(bool bOnFoot, const std::string& LoadSlot = {});
    ~FScriptedCityRun();
    FScriptedCityRun(const FScriptedCityRun&) = delete;
    FScriptedCityRun& operator=(const FScriptedCityRun&) = delete;

    // Play begins and the city-ready frame runs; a fresh run then boards and lights its fires.
    // False with the first fault.
    bool Start(std::string& OutError);
    // One frame of the script; a loaded run goes on from the frame of its save.
    void PlayFrame();
    // Saves the live game under Name through the in-city save; false with the reason.
    bool SaveAs(const std::string& Name, std::string& OutError);
    FCityStateHash Hash() const { return HashCityState(*City.World.World); }
    int32 GetFrame() const { return Frame; }

private:
    // Before the city: its objects are named from the same counts in every run.
    struct FNamesCountedAlike
    {
        FNamesCountedAlike();
    } NamesCountedAlike;

public:
    FMissionSystemCity City;
    AVertigyroGameMode* GameMode = nullptr;
    UVertigyroSaveSubsystem* Saves = nullptr;
    // By name; in a loaded run only the first stays, stage two respawning the parked ones.
    AScriptedCityHelicopter* Helicopters[3] = {};

private:
    void LightTwoFires();
    void StartHandoff();

    bool bOnFoot = false;
    std::string LoadSlot;
    std::string SetupError;
    int32 Frame = 0;
};

// The frame the golden test saves at, and the frames its runs play in all.
inline constexpr int32 ScriptedCitySaveFrame = 600;
inline constexpr int32 ScriptedCityFrameCount = 1200;
