/*
 * Draws the cockpit dashboard into an offscreen OpenGL frame and compares that frame with a stored
 * golden image. SetUp builds the renderer, the Slate application, the cockpit bitmaps and a world
 * holding one pilot and one mission actor; Draw then puts the widget in a window, renders it and
 * keeps the picture as an artifact. The two tests share this state and differ only in the art on
 * disk, so art files have to be written before Draw makes the art object. Without a renderer SetUp
 * stops early and the tests end through the missing-device macro.
 */
#include "Engine/Platform/GoldenImage.h"
#include "Engine/Platform/MissingDevice.h"
#include "Engine/Platform/OffscreenRendering.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/CockpitArtWriter.h"
#include "Fixtures/HangarArtFolders.h"
#include "Fixtures/MissionCareerCity.h"
#include "Fixtures/RootObjectScope.h"
#include "Fixtures/ShippedFontsScope.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Platform/OpenGL/GLSlateRenderer.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "Render/Backend/RenderScene.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/SWindow.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/SVertigyroDashboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The offscreen frame, the window's client area and the size the tests assert all come from these
// two, so a change here also needs new golden images.
constexpr int32 Width = 1320;
constexpr int32 Height = 272;

// The dashboard at scale 2 in the bottom-right corner of a window, on the fixture's cockpit art,
// with a pilot half full of fuel, 0.7 damaged, at 1250 units and 120 speed, heading 45, and half
// the level's points.
class CockpitDashboardRenderingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer reads its shaders from the project folder, which the art's folders move.
        Renderer = MakeOffscreenRenderer(Width, Height, Reason);
        Folders = std::make_unique<FHangarArtFolders>();
        if (!Renderer)
        {
            // On this path there is no Slate application and Pawn stays null, so a test has to
            // check Renderer before it calls Draw.
            return;
        }
        FSlateApplication::Create(Renderer->GetBackend().GetSlateRenderer());
        WriteCockpitBitmaps(*Folders);
        Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
        Pawn->HelicopterTuning.FuelGallons = 100.0f;
        Pawn->CurrentFuelGallons = 50.0f;
        Pawn->HelicopterTuning.MaxDamage = 10;
        Pawn->CurrentDamage = 7.0f;
        // The flight state holds fixed-point numbers, so whole units are multiplied by FixedOne,
        // unlike the plain floats for fuel and damage above.
        Pawn->FlightState.Altitude = 1250 * FixedOne;
        Pawn->FlightState.GroundSpeed = 120 * FixedOne;
        Pawn->SetActorRotation(FRotator(0.0, 45.0, 0.0));
        AVertigyroMissionSystemActor* const Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
        Missions->SessionMode = EVertigyroMissionSessionMode::CityJobs;
        // The 2000 is the level's point goal; with the 1000 points set below the level stands at
        // 1000 / 2000 = 0.5.
        Missions->Director.CareerCities = {MakeCareerCityParams(0, {}, 2000)};
        Missions->Director.Points = 1000;
        Missions->Director.Money = 12345;
    }
    void TearDown() override
    {
        // Window is still null when the test ended before Draw. Otherwise it has to be removed
        // while the application still exists.
        if (Window)
        {
            FSlateApplication::Get().RemoveWindow(Window);
        }
        // Shutdown is paired with the Create in SetUp, which also ran only when there was a
        // renderer.
        if (Renderer)
        {
            FSlateApplication::Shutdown();
        }
    }
    FRenderedImage Draw(const std::string& Name)
    {
        // The dashboard is handed the art as a weak pointer, so the fixture's Objects holds on to
        // it while the widget is drawn.
        UVertigyroHangarArt* const Art = Objects.Keep(NewHangarArt(nullptr, "RenderedDashboardArt"));
        Art->SetOriginalGameRoot(Folders->InstallRoot());
        const auto Dashboard = SNew(SVertigyroDashboard)
                                   .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn))
                                   .Art(TWeakObjectPtr<UVertigyroHangarArt>(Art))
                                   .Scale(2.0f)
                                   .TextScale(1.0f);
        // At a fixed DPI scale of 1 a Slate unit is one pixel, so the window fills the frame
        // whatever the display's own scale is.
        Window = SNew(SWindow)
                     .ClientSize(FVector2D(Width, Height))
                     .FixedDPIScale(
                         1.0f)[SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Bottom)[Dashboard]];
        FSlateApplication::Get().AddWindow(Window);
        const FRenderedImage Image = RenderSlateFrames(Renderer->GetBackend());
        // Artifact gets its value here, which is why the tests set up their trace after Draw and
        // not before it.
        Artifact = KeepArtifact(Image, Name);
        return Image;
    }

    std::string Reason;
    std::string Artifact;
    // Members are destroyed from the last to the first: the window and the world go before the art
    // folders, and the renderer goes after them.
    std::unique_ptr<FPlatformRenderer> Renderer;
    std::unique_ptr<FHangarArtFolders> Folders;
    FShippedFontsScope Fonts;
    FRootObjectScope Objects;
    FTestWorld World{false};
    AVertigyroHelicopterPawn* Pawn = nullptr;
    std::shared_ptr<SWindow> Window;
};
} // namespace

TEST_F(CockpitDashboardRenderingTest, GaugesLampsMoneyAndPointsOnTheOriginalBitmaps)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FRenderedImage Image = Draw("CockpitDashboard");
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitDashboard", Message)) << Message;
}

TEST_F(CockpitDashboardRenderingTest, GaugesLampsMoneyAndPointsOnTheUpscaledPictures)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // These pictures join the plain bitmaps that SetUp wrote. They have to be there before Draw,
    // which creates the art object and points it at the install.
    WriteUpscaledDashboardPictures(*Folders);
    const FRenderedImage Image = Draw("CockpitDashboardUpscaled");
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitDashboardUpscaled", Message)) << Message;
}
