#pragma once

#include "Audio/AudioComponent.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "Engine/World/TestEngineOnMap.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/Files/WaveFileWriter.h"
#include "Fixtures/Writers/Installs/FrontEndArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Input/Events.h"
#include "Slate/Widgets/SWindow.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "World/GameFramework/GameModeBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The front end as a page meets it: an original install with the menu sounds (and, on request,
// the front-end bitmaps), the engine on a map whose audio the page kit finds through the game
// viewport, a Slate application and a window of the given size showing the page.
class FFrontEndTestEnvironment
{
public:
    FFrontEndTestEnvironment()
    {
        for (const char* Sound : {"MENU.WAV", "MENUBACK.WAV"})
        {
            FWaveFileWriter Writer;
            Writer.Silence(22050);
            Folders.WriteBytes(Folders.ContentFile(std::string("../Vertigyro/sound/") + Sound), Writer.ToBytes());
        }
        FSlateApplication::Create();
        std::string Error;
        bStarted = Engine.Start("/Game/FrontEndTestMap", AGameModeBase::StaticClass(), nullptr, Error);
        EXPECT_TRUE(bStarted) << Error;
        Art = Objects.Keep(NewHangarArt(nullptr, "FrontEndTestArt"));
        Art->SetOriginalGameRoot(Folders.InstallRoot());
    }
    ~FFrontEndTestEnvironment()
    {
        Close();
        FSlateApplication::Shutdown();
        if (bStarted)
        {
            Engine.Stop();
        }
    }
    FFrontEndTestEnvironment(const FFrontEndTestEnvironment&) = delete;
    FFrontEndTestEnvironment& operator=(const FFrontEndTestEnvironment&) = delete;

    void Show(const std::shared_ptr<SWidget>& Page, const FVector2D& Size = FVector2D(640, 480))
    {
        Close();
        Window = SNew(SWindow).ClientSize(Size).FixedDPIScale(1.0f)[Page];
        FSlateApplication::Get().AddWindow(Window);
        Frame();
        FSlateApplication::Get().SetKeyboardFocus(Page);
    }
    void Close()
    {
        if (Window)
        {
            FSlateApplication::Get().RemoveWindow(Window);
            Window.reset();
        }
    }
    void Frame(float DeltaSeconds = 0.016f)
    {
        FSlateApplication::Get().Tick(DeltaSeconds);
        FSlateApplication::Get().TickAndDrawWidgets();
    }
    bool Key(const FKey& Pressed)
    {
        const bool bHandled = FSlateApplication::Get().OnKeyDown(Pressed, 0, false, KeyboardMouseInputDeviceId);
        FSlateApplication::Get().OnKeyUp(Pressed, 0, false, KeyboardMouseInputDeviceId);
        return bHandled;
    }
    // The screen's own answer to a key (the application would go on to navigate with an unhandled one).
    static bool ScreenKey(SWidget& Screen, const FKey& Pressed)
    {
        return Screen.OnKeyDown(Screen.GetCachedGeometry(), FKeyEvent(Pressed, FModifierKeysState(), 0, false))
            .IsEventHandled();
    }
    // A gamepad button pressed and released.
    void Pad(const FKey& Pressed)
    {
        const FInputDeviceId Device = FInputDeviceId::CreateFromInternalId(1);
        FSlateApplication::Get().OnControllerButtonPressed(Pressed, PrimaryPlatformUserId, Device, false);
        FSlateApplication::Get().OnControllerButtonReleased(Pressed, PrimaryPlatformUserId, Device, false);
    }
    void Hover(const FVector2D& Position)
    {
        FSlateApplication::Get().OnMouseMove(Position, KeyboardMouseInputDeviceId);
    }
    void Click(const FVector2D& Position)
    {
        Hover(Position);
        FSlateApplication::Get().OnMouseDown(EKeys::LeftMouseButton, Position, KeyboardMouseInputDeviceId);
        FSlateApplication::Get().OnMouseUp(EKeys::LeftMouseButton, Position, KeyboardMouseInputDeviceId);
    }

    UVertigyroAudioSubsystem* Audio() const { return GetFrontEndAudio(); }
    // Every one-shot the page has started so far (they overlap and are only reaped by a tick).
    size_t OneShotCount() const { return Audio() ? Audio()->GetLooseComponents().size() : 0; }
    bool IsMusicPlaying() const
    {
        UAudioComponent* const Music = Audio() ? Audio()->GetMusicComponent() : nullptr;
        return Music && Music->IsPlaying();
    }

    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    FRootObjectScope Objects;
    FTestEngineOnMap Engine;
    UVertigyroHangarArt* Art = nullptr;
    std::shared_ptr<SWindow> Window;
    bool bStarted = false;
};
