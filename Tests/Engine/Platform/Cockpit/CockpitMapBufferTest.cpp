// The cockpit map's texture as the screen shows it: a fixture scene's canvas uploaded through a
// palette and drawn four times its size with nearest filtering.
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"

#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/UI/MapScenes.h"
#include "Object/Object.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Render/Backend/RenderScene.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Styling/SlateBrush.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/SWindow.h"
#include "UI/Cockpit/Map/VertigyroMapTexture.h"

#include <gtest/gtest.h>

namespace
{
// A whole factor, so with nearest filtering each canvas pixel covers an even block of 4 by 4
// screen pixels and no edge is blended.
constexpr int32 Scale = 4;
constexpr int32 Width = VertigyroMap::CanvasWidth * Scale;
constexpr int32 Height = VertigyroMap::CanvasHeight * Scale;
} // namespace

TEST(CockpitMapBuffer, TheUploadedCanvasShowsThroughItsPalette)
{
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Width, Height, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // A failed ASSERT returns from the test at once, and the destructor still shuts Slate down
    // then. It is declared after Renderer, so it runs before the renderer that Slate draws with is
    // destroyed.
    struct FApplicationScope
    {
        ~FApplicationScope() { FSlateApplication::Shutdown(); }
    } ApplicationScope;
    FSlateApplication::Create(Renderer->GetBackend().GetSlateRenderer());

    FRootObjectScope Scope;
    UObject* const Outer = Scope.Keep(NewObject<UObject>(nullptr, "CockpitMap"));
    const FVertigyroMapTileBuffer Tiles = MakeMapFixtureTiles();
    const FVertigyroMapIconStrip MissionIcons = MakeMapFixtureStrip(5, 8);
    const FVertigyroMapIconStrip ServiceIcons = MakeMapFixtureStrip(3, 3);
    FVertigyroMapCanvas Canvas;
    FVertigyroMapDrawOptions Options;
    Options.Zoom = 1;
    // The canvas has to be drawn before the upload below, which takes its content as it stands.
    Canvas.Redraw(MakeMapMissionScene(Tiles, MissionIcons, ServiceIcons), Options);
    UTexture2D* const Texture = UploadMapTexture(Outer, nullptr, Canvas, MakeMapFixturePalette());
    ASSERT_NE(Texture, nullptr);

    FSlateBrush Brush;
    Brush.SetResourceObject(Texture);
    // Image and window have the same size, and the fixed DPI scale of 1 below keeps a Slate unit
    // equal to a pixel, so the fourfold size is exact on any display.
    Brush.SetImageSize(FVector2D(Width, Height));
    // The image widget is given the brush's address, so Brush has to live until the window has
    // been drawn.
    std::shared_ptr<SWindow> Window =
        SNew(SWindow).ClientSize(FVector2D(Width, Height)).FixedDPIScale(1.0f)[SNew(SImage).Image(&Brush)];
    FSlateApplication::Get().AddWindow(Window);
    FSlateApplication::Get().TickAndDrawWidgets();
    FRenderedImage Image;
    // The scene is empty: what is read back comes from the widgets drawn just before. One pass is
    // enough here, as there is no text whose wrapping needs a second.
    Renderer->GetBackend().RenderFrame(FRenderScene(), FMinimalViewInfo());
    Renderer->GetBackend().ReadFramePixels(Image.Pixels, Image.Size);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    SCOPED_TRACE("drawn image: " + KeepArtifact(Image, "CockpitMapBuffer"));

    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitMapBuffer", Message)) << Message;
}
