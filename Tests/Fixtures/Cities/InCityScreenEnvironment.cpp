/*
 * Starts a bare engine on a registered map and shows one widget at a time in a Slate window. The
 * constructor does all the starting and keeps the outcome in bStarted and StartError, so a test
 * checks IsStarted first. Show, Pad and Frame then work on Slate alone: the engine's world is not
 * ticked.
 */
#include "Fixtures/Cities/InCityScreenEnvironment.h"

#include "Input/Keys/InputCoreTypes.h"
#include "Object/ObjectGlobals.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/SWindow.h"
#include "World/Engine.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/GameUserSettings.h"
#include "World/GameInstance.h"
#include "World/MapRegistry.h"
#include "World/World.h"

namespace
{
const char* const ScreenMapPath = "/Game/InCityScreenTestMap";
} // namespace

FInCityScreenEnvironment::FInCityScreenEnvironment(FMakeUserSettings MakeUserSettings)
{
    FSlateApplication::Create();
    FMapDefinition Map;
    Map.Path = ScreenMapPath;
    Map.GameMode = AGameModeBase::StaticClass();
    // The engine finds its default map by path, so the map is registered before Start.
    FMapRegistry::Get().Register(Map);
    GEngine = NewObject<UEngine>(nullptr, "InCityScreenTestEngine");
    if (MakeUserSettings)
    {
        GEngine->GameUserSettings = MakeUserSettings(*GEngine);
    }
    GEngine->GameDefaultMap = ScreenMapPath;
    GEngine->Init();
    bStarted = GEngine->Start(StartError);
}

FInCityScreenEnvironment::~FInCityScreenEnvironment()
{
    // The window goes while Slate still exists, and GEngine is cleared only after its object has
    // been destroyed and purged. Unregistering the map leaves the path free for the next
    // environment.
    Close();
    FSlateApplication::Shutdown();
    GEngine->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
    GEngine = nullptr;
    FMapRegistry::Get().Unregister(ScreenMapPath);
}

UVertigyroSettings* FInCityScreenEnvironment::Settings() const
{
    const UWorld* const World = GEngine ? GEngine->GetGameWorld() : nullptr;
    return World ? UGameInstance::GetSubsystem<UVertigyroSettings>(World->GetGameInstance()) : nullptr;
}

UGameUserSettings* FInCityScreenEnvironment::UserSettings() const
{
    return UGameUserSettings::GetGameUserSettings();
}

void FInCityScreenEnvironment::Show(const std::shared_ptr<SWidget>& Screen, int32 Width, int32 Height)
{
    Close();
    Window = SNew(SWindow).ClientSize(FVector2D(Width, Height)).FixedDPIScale(1.0f)[Screen];
    FSlateApplication::Get().AddWindow(Window);
    // One frame lays the screen out before it is given the focus.
    Frame();
    FSlateApplication::Get().SetKeyboardFocus(Screen);
}

void FInCityScreenEnvironment::Close()
{
    if (Window)
    {
        FSlateApplication::Get().RemoveWindow(Window);
        Window.reset();
    }
}

void FInCityScreenEnvironment::Frame(float DeltaSeconds)
{
    FSlateApplication::Get().Tick(DeltaSeconds);
    FSlateApplication::Get().TickAndDrawWidgets();
}

void FInCityScreenEnvironment::Pad(const FKey& Key)
{
    const FInputDeviceId Device = FInputDeviceId::CreateFromInternalId(1);
    // Press and release go straight to Slate with no frame between them, and the single frame
    // afterwards shows the result of both.
    FSlateApplication::Get().OnControllerButtonPressed(Key, PrimaryPlatformUserId, Device, false);
    FSlateApplication::Get().OnControllerButtonReleased(Key, PrimaryPlatformUserId, Device, false);
    Frame();
}
