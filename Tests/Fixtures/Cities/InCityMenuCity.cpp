/*
 * Boots a test engine on a small map and drives it frame by frame with queued input and audio that
 * only records. The constructor prepares folders, sounds and the menu key; Start installs the back
 * ends, Slate and the engine; the destructor takes them down again. Start must have succeeded
 * before Frame, Press or Pad, because these tick the global engine and the Slate application.
 */
#include "Fixtures/Cities/InCityMenuCity.h"

#include "Audio/AudioDevice.h"
#include "Fixtures/Writers/Files/WaveFileWriter.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/VertigyroPlayerController.h"
#include "Input/Backend/InputBackend.h"
#include "Slate/Application/SlateApplication.h"
#include "World/DaySequence/DaySequenceActor.h"
#include "World/Engine.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

namespace
{
class AVertigyroInCityMenuGameMode : public AGameModeBase
{
    DECLARE_CLASS(AVertigyroInCityMenuGameMode, AGameModeBase)

    AVertigyroInCityMenuGameMode()
    {
        PlayerControllerClass = AVertigyroPlayerController::StaticClass();
        DefaultPawnClass = AVertigyroOnFootPawn::StaticClass();
    }
    // The day goes on as in a city, so a save can take its time of day.
    void BeginPlay() override
    {
        Super::BeginPlay();
        GetWorld()->SpawnActor<ADaySequenceActor>();
    }
    // The pilot alone: a parked helicopter beside it would be boarded in the first frames.
    APawn* SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform) override
    {
        (void)NewPlayer;
        AVertigyroOnFootPawn* const Pilot =
            GetWorld()->SpawnActorDeferred<AVertigyroOnFootPawn>(AVertigyroOnFootPawn::StaticClass(), SpawnTransform);
        // Cleared between the deferred spawn and FinishSpawning, so the pilot's BeginPlay already
        // sees it; after an ordinary spawn it would come too late.
        Pilot->bFindOrSpawnParkedHelicopterOnBeginPlay = false;
        Pilot->FinishSpawning(SpawnTransform);
        return Pilot;
    }
};
} // namespace
IMPLEMENT_CLASS(AVertigyroInCityMenuGameMode);

int32 FStopRecordingAudioBackend::StartVoice(USoundWave& Wave, const FAudioVoiceParams& Params, float StartTime)
{
    const int32 Voice = FNullAudioBackend::StartVoice(Wave, Params, StartTime);
    if (Voice >= 0)
    {
        // The voice number is the index, so the table only grows: voice 3 on an empty table makes
        // four entries, and a later voice 1 must not cut it back to two. A reused number takes the
        // newer wave.
        VoiceWaves.resize(std::max<std::size_t>(VoiceWaves.size(), Voice + 1));
        VoiceWaves[Voice] = &Wave;
    }
    return Voice;
}

void FStopRecordingAudioBackend::StopVoice(int32 Voice)
{
    if (Voice >= 0 && Voice < static_cast<int32>(VoiceWaves.size()))
    {
        StoppedWaves.push_back(VoiceWaves[Voice]);
    }
    FNullAudioBackend::StopVoice(Voice);
}

// Members initialise in declaration order, so Folder has to stay declared ahead of the three
// environment variables whose paths come from it.
FInCityMenuCity::FInCityMenuCity(UClass* GameMode)
    : ProjectDir("VERTIGYRO_PROJECT_DIR", Folder.File("Game")), SavedDir("VERTIGYRO_SAVED_DIR", Folder.File("Saved")),
      ConfigHome("XDG_CONFIG_HOME", Folder.File("Config")),
      GameModeClass(GameMode ? GameMode : AVertigyroInCityMenuGameMode::StaticClass())
{
    Folder.MakeFolder("Game/Content");
    for (const char* Sound : {"MUSIC", "RADIO"})
    {
        FWaveFileWriter Wave;
        Wave.Silence(22050);
        Folder.WriteBytes(std::string("Vertigyro/sound/") + Sound + ".WAV", Wave.ToBytes());
    }
    // The false puts off the keymap rebuild, which the next line does once.
    Mappings.Settings.AddActionMapping({"VertigyroSettingsMenu", EKeys::Escape}, false);
    Mappings.Settings.ForceRebuildKeymaps();
}

FInCityMenuCity::~FInCityMenuCity()
{
    if (bStarted)
    {
        Engine.Stop();
    }
    if (FSlateApplication::IsInitialized())
    {
        FSlateApplication::Shutdown();
    }
    // Both back ends are members and die after this body, so the global pointers to them are
    // dropped here, once the engine and Slate have stopped.
    FAudioDevice::Get().SetBackend(nullptr);
    SetInputBackend(nullptr);
}

bool FInCityMenuCity::Start(std::string& OutError)
{
    SetInputBackend(&Input);
    FAudioDevice::Get().SetBackend(&Audio);
    FSlateApplication::Create();
    // Set ahead of the engine's start, so that the destructor also stops an engine whose start
    // failed.
    bStarted = true;
    if (!Engine.Start(MapPath, GameModeClass, &Stage, OutError))
    {
        return false;
    }
    // WindowSize is read here, so a test has to change it before calling Start.
    GEngine->GameViewport->CreateViewportWindow(WindowSize);
    Controller = World()->GetFirstPlayerController<AVertigyroPlayerController>();
    if (!Controller)
    {
        OutError = "the map has no game controller";
        return false;
    }
    return true;
}

UWorld* FInCityMenuCity::World() const
{
    return GEngine ? GEngine->GetGameWorld() : nullptr;
}

FSlateApplication& FInCityMenuCity::App() const
{
    return FSlateApplication::Get();
}

void FInCityMenuCity::Frame() const
{
    GEngine->Tick(1.0f / 60.0f);
    App().Tick(1.0f / 60.0f);
    App().TickAndDrawWidgets();
}

void FInCityMenuCity::Press(const FKey& Key)
{
    // The release is queued only after a frame has taken the press, so one call advances the game
    // by two frames, about 0.033 seconds.
    Input.QueueKey(Key, true);
    Frame();
    Input.QueueKey(Key, false);
    Frame();
}

void FInCityMenuCity::Pad(const FKey& Key)
{
    const FInputDeviceId Device = FInputDeviceId::CreateFromInternalId(1);
    Input.QueueGamepadButton(Device, Key, true);
    Frame();
    Input.QueueGamepadButton(Device, Key, false);
    Frame();
}

std::string FInCityMenuCity::SlotFile(const std::string& SlotName) const
{
    return Folder.File("Saved/SaveGames/" + SlotName + ".sav");
}
