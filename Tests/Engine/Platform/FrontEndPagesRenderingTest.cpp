/*
 * Draws the front end's main menu, message box, career select and options pages offscreen and
 * checks them mostly by sampling single pixels. A pixel near a bitmap's palette colour shows that
 * this bitmap is drawn there, and one far from it shows that it is absent; only the options screen
 * is compared with golden images. MakeArt prepares the install and the art, Draw puts a page in a
 * new window and returns the frame, and AtPage, Near and Palette turn page positions and palette
 * indices into checks. One test can draw several pages, since Draw replaces the window before it.
 */
#include "Engine/Platform/GoldenImage.h"
#include "Engine/Platform/MissingDevice.h"
#include "Engine/Platform/OffscreenRendering.h"

#include "Fixtures/FrontEndArtWriter.h"
#include "Fixtures/HangarArtFolders.h"
#include "Fixtures/RootObjectScope.h"
#include "Fixtures/ShippedFontsScope.h"
#include "Media/MediaModule.h"
#include "Media/NullMediaBackend.h"
#include "Platform/OpenGL/GLSlateRenderer.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Render/Backend/RenderScene.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/SWindow.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/FrontEnd/SVertigyroCareerSelect.h"
#include "UI/FrontEnd/SVertigyroMainMenu.h"
#include "UI/FrontEnd/SVertigyroMessageBox.h"
#include "UI/InCity/SVertigyroGraphicsSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
constexpr int32 Width = 1280;
constexpr int32 Height = 720;
// The 640 x 480 page is drawn 1.5 times over, centred.
constexpr double PageScale = 1.5;
// The page is 640 x 1.5 = 960 wide, so (1280 - 960) / 2 = 160 is left on each side. Its height,
// 480 x 1.5 = 720, fills the window, so there is no offset from the top.
constexpr double PageLeft = 160.0;

// The front-end pages drawn offscreen as the game's window shows them; the images are kept as
// artifacts to be looked at.
class FrontEndPagesRenderingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer reads its shaders from the project folder before the art's folders move it.
        Renderer = MakeOffscreenRenderer(Width, Height, Reason);
        Folders = std::make_unique<FHangarArtFolders>();
        if (Renderer)
        {
            FSlateApplication::Create(Renderer->GetBackend().GetSlateRenderer());
        }
    }
    void TearDown() override
    {
        // The window has to leave the application before the application shuts down. Without a
        // renderer there is no window and this does nothing.
        CloseWindow();
        if (Renderer)
        {
            FSlateApplication::Shutdown();
        }
    }
    // Without bitmaps the art still points at the install root but finds no front-end pictures
    // there, so the pages fall back to their plain look.
    UVertigyroHangarArt* MakeArt(bool bWithBitmaps)
    {
        if (bWithBitmaps)
        {
            WriteFrontEndBitmaps(*Folders);
        }
        UVertigyroHangarArt* const Art = Objects.Keep(NewHangarArt(nullptr, "RenderedFrontEndArt"));
        Art->SetOriginalGameRoot(Folders->InstallRoot());
        return Art;
    }
    void CloseWindow()
    {
        if (Window)
        {
            FSlateApplication::Get().RemoveWindow(Window);
            // Clearing the pointer makes a second call harmless, so a test can close the window
            // itself and TearDown can call this again.
            Window.reset();
        }
    }
    // The image is returned by value with its own pixels, so a test can go on checking an earlier
    // page after it has drawn the next one.
    FRenderedImage Draw(const std::shared_ptr<SWidget>& Page, const std::string& Name)
    {
        CloseWindow();
        Window = SNew(SWindow).ClientSize(FVector2D(Width, Height)).FixedDPIScale(1.0f)[Page];
        FSlateApplication::Get().AddWindow(Window);
        FRenderedImage Image;
        // The second frame wraps text at the widths the first one laid out.
        for (int32 Frame = 0; Frame < 2; ++Frame)
        {
            FSlateApplication::Get().Tick(0.016f);
            FSlateApplication::Get().TickAndDrawWidgets();
            // The scene and the view are empty, so the frame shows nothing but the Slate widgets.
            Renderer->GetBackend().RenderFrame(FRenderScene(), FMinimalViewInfo());
        }
        Renderer->GetBackend().ReadFramePixels(Image.Pixels, Image.Size);
        Artifact = KeepArtifact(Image, Name);
        return Image;
    }
    // Turns a position on the 640 x 480 page into a frame pixel, dropping the fraction: page (500,
    // 400) is pixel (160 + 750, 600) = (910, 600).
    static const FColor& AtPage(const FRenderedImage& Image, double X, double Y)
    {
        return Image.At(static_cast<int32>(PageLeft + X * PageScale), static_cast<int32>(Y * PageScale));
    }
    // Each colour channel may be off by the tolerance on its own; alpha is not compared. With the
    // default of 6, a red of 100 matches 94 to 106.
    static bool Near(const FColor& A, const FColor& B, int32 Tolerance = 6)
    {
        return std::abs(A.R - B.R) <= Tolerance && std::abs(A.G - B.G) <= Tolerance && std::abs(A.B - B.B) <= Tolerance;
    }
    static FColor Palette(uint8 Index)
    {
        // The packed colour holds red, green and blue from the high byte down, and each cast keeps
        // the lowest eight bits: 0x102030 gives 16, 32 and 48.
        const uint32 Packed = FHangarArtFolders::BitmapColorOf(Index);
        return FColor(static_cast<uint8>(Packed >> 16), static_cast<uint8>(Packed >> 8), static_cast<uint8>(Packed));
    }

    FShippedFontsScope Fonts;
    std::unique_ptr<FPlatformRenderer> Renderer;
    // Destroyed after Objects and Window below, so the art's folders are still there when those
    // two go.
    std::unique_ptr<FHangarArtFolders> Folders;
    FRootObjectScope Objects;
    std::shared_ptr<SWindow> Window;
    std::string Reason;
    std::string Artifact;
};
} // namespace

TEST_F(FrontEndPagesRenderingTest, MainMenuOnTheOriginalArt)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FRenderedImage Image = Draw(SNew(SVertigyroMainMenu).Art(MakeArt(true)), "FrontEndMainMenu");
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    EXPECT_TRUE(Near(AtPage(Image, 10, 250), Palette(40))) << "MAIN1 fills its rectangle";
    EXPECT_TRUE(Near(AtPage(Image, 500, 400), Palette(70))) << "MAIN3 at the bottom right";
    // This is a frame pixel, not a page position: 40 is left of PageLeft, in the margin beside the
    // page.
    EXPECT_TRUE(Near(Image.At(40, 600), Palette(180))) << "the sky bitmap fills the side margins";
    // Row 0 lit: its bands show their lit halves, the rows below their unlit ones.
    EXPECT_TRUE(Near(AtPage(Image, 55, 90), Palette(130)));
    EXPECT_TRUE(Near(AtPage(Image, 55, 160), Palette(120)));
    EXPECT_TRUE(Near(AtPage(Image, 380, 160), Palette(110)));
    // Guards against a frame of a few flat areas; the text and the other pictures bring in more
    // colours than the ones sampled above.
    EXPECT_GT(Image.CountDistinctColors(), 8);
}

TEST_F(FrontEndPagesRenderingTest, MainMenuWithoutAnyArt)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FRenderedImage Image = Draw(SNew(SVertigyroMainMenu).Art(MakeArt(false)), "FrontEndMainMenuNoArt");
    SCOPED_TRACE("drawn image: " + Artifact);
    // The widget colours are linear, while the pixels read back are sRGB, so the expected colour
    // is converted before the comparison.
    const FColor Sky = FLinearColor(0.28f, 0.58f, 0.72f, 1.0f).ToFColor(true);
    EXPECT_TRUE(Near(Image.At(40, 600), Sky)) << "only the sky colour behind the page";
    EXPECT_TRUE(Near(AtPage(Image, 500, 400), Sky)) << "no MAIN3";
    EXPECT_FALSE(Near(AtPage(Image, 200, 250), Sky)) << "the empty framed panel stands for MAIN1";
}

TEST_F(FrontEndPagesRenderingTest, YesNoBoxOnItsArtAndOnThePlainPanel)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FText Question = FText::FromString("Save the game before leaving the city?");
    UVertigyroHangarArt* const Art = MakeArt(true);
    // The box gets its art as an argument. The second box below is given none, so it takes the
    // plain panel although the bitmaps are still on disk.
    const FRenderedImage OnArt =
        Draw(SNew(SVertigyroMessageBox).Art(Art).Message(Question).bYesNo(true), "FrontEndYesNoBox");
    SCOPED_TRACE("drawn image: " + Artifact);
    EXPECT_TRUE(Near(AtPage(OnArt, 120, 100), Palette(200))) << "MBOX.BMP";

    const FRenderedImage Plain =
        Draw(SNew(SVertigyroMessageBox).Message(Question).bYesNo(true), "FrontEndYesNoBoxPlain");
    // The trace above is still active in this scope, so a failure from here on prints both
    // artifact names, the plain box's and the one on art.
    SCOPED_TRACE("drawn image: " + Artifact);
    // A dark panel in the middle of the page; the world shows around it.
    const FColor Inner = FLinearColor(0.075f, 0.08f, 0.07f, 1.0f).ToFColor(true);
    // Together these two samples place the panel's left edge between page x 80 and 110, which is
    // frame x 280 to 325.
    EXPECT_TRUE(Near(AtPage(Plain, 110, 240), Inner));
    EXPECT_FALSE(Near(AtPage(Plain, 80, 240), Inner));
    EXPECT_FALSE(Near(AtPage(Plain, 120, 100), Palette(200))) << "no MBOX.BMP";
}

TEST_F(FrontEndPagesRenderingTest, CareerSelectWithPreviewsAndAFadingHighlight)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // Previews that never decode show their texture's still clear colour.
    FNullMediaBackend Media;
    // The module is given the address of a local, so it has to be set back to null before this
    // test returns.
    FMediaModule::Get().SetBackend(&Media);
    for (const int32 City : {0, 1, 2})
    {
        Folders->WriteMovie(Folders->ContentFile("Movies/Career/CITY" + std::to_string(City) + "_S.mp4"));
    }
    const std::shared_ptr<SVertigyroCareerSelect> Page =
        SNew(SVertigyroCareerSelect).Art(MakeArt(true)).CityIds({0, 1, 2});
    // The selection moves to the second entry, and the explicit tick of 1/30 second starts its
    // fade before the page is in any window.
    Page->SelectCity(1);
    Page->Tick(Page->GetCachedGeometry(), 0.0, 1.0f / 30.0f);
    const FRenderedImage Image = Draw(Page, "FrontEndCareerSelect");
    SCOPED_TRACE("drawn image: " + Artifact);
    FMediaModule::Get().SetBackend(nullptr);
    // Besides that tick, Draw has run two frames of 0.016 seconds, about 0.065 seconds in all, so
    // the highlight has to be partway: started but not full.
    EXPECT_GT(Page->GetHighlightAlpha(1), 0.0f);
    EXPECT_LT(Page->GetHighlightAlpha(1), 1.0f);
    EXPECT_TRUE(Near(AtPage(Image, 600, 420), Palette(50))) << "CAREER.BMP under everything";
    const FColor Still = FLinearColor(0.45f, 0.58f, 0.63f, 1.0f).ToFColor(true);
    EXPECT_TRUE(Near(AtPage(Image, 177, 125), Still, 12)) << "the first preview";
    // Page position (177, 303) is frame pixel (425, 454). The wider tolerance of 12 applies to the
    // previews only.
    EXPECT_TRUE(Near(AtPage(Image, 177, 303), Still, 12)) << "the third preview";
    EXPECT_FALSE(Near(AtPage(Image, 60, 300), Palette(140))) << "slot 2's highlight is faded out";
    EXPECT_GT(Image.CountDistinctColors(), 8);
}

TEST_F(FrontEndPagesRenderingTest, OptionsScreenOnRenderBmpAndOnThePlainPanel)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // No game is running: the rows show their defaults, the day and night lengths dimmed.
    const FColor Panel = FLinearColor(0.05f, 0.06f, 0.06f, 1.0f).ToFColor(true);
    const FRenderedImage OnArt = Draw(SNew(SVertigyroGraphicsSettings).Art(MakeArt(true)), "OptionsScreen");
    SCOPED_TRACE("drawn image: " + Artifact);
    EXPECT_TRUE(Near(AtPage(OnArt, 40, 240), Palette(210))) << "RENDER.BMP around the panel";
    EXPECT_TRUE(Near(AtPage(OnArt, 520, 340), Panel, 10)) << "the option panel";

    // No art is passed at all here, so the screen can't reach RENDER.BMP even though MakeArt has
    // written it.
    const FRenderedImage Plain = Draw(SNew(SVertigyroGraphicsSettings), "OptionsScreenNoArt");
    SCOPED_TRACE("drawn image: " + Artifact);
    EXPECT_FALSE(Near(AtPage(Plain, 40, 240), Palette(210))) << "no RENDER.BMP";
    EXPECT_TRUE(Near(AtPage(Plain, 520, 340), Panel, 10)) << "the option panel over the plain one";

    // The references live in the real project, which the art's temporary one stands in for.
    CloseWindow();
    // The page that uses the art was closed just above, and both images hold their own pixels, so
    // nothing below needs the folders. TearDown doesn't use them either.
    Folders.reset();
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(OnArt, "OptionsScreen", Message)) << Message;
    EXPECT_TRUE(MatchesGoldenImage(Plain, "OptionsScreenNoArt", Message)) << Message;
}
