/*
 * Draws Slate widgets through the OpenGL backend into an offscreen frame and checks the pixels
 * read back. One test compares a tree of many widget and element kinds with a stored reference
 * image; the other renders a world with and without a widget on top and compares the two frames.
 * Widgets are first ticked and drawn into the backend's Slate renderer, and the next rendered
 * frame puts them on screen, so that order matters. The Slate application uses the renderer and
 * must be shut down before it is destroyed. Without an OpenGL context both tests end early.
 */
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "Core/Files/FileHelper.h"
#include "Core/Image/PngWriter.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/UI/SlatePaintProbe.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Render/Backend/RenderScene.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Styling/SlateDynamicImageBrush.h"
#include "Slate/Styling/SlatePngImage.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/SWindow.h"
#include "Slate/Widgets/Text/STextBlock.h"

#include <gtest/gtest.h>

namespace
{
// The renderer, the window and the background image share this size, so the widgets cover the
// whole reference image.
constexpr int32 Width = 320;
constexpr int32 Height = 240;

// A 16 x 16 checker of red and blue with a green border and a white mark at the top left, to see
// orientation, mirroring and sampling.
std::string WriteCheckerPng(const FTemporaryFolder& Folder)
{
    std::vector<FColor> Pixels(16 * 16);
    for (int32 Y = 0; Y < 16; ++Y)
    {
        for (int32 X = 0; X < 16; ++X)
        {
            // The border wins over the mark, and the mark over the checker.
            const bool bEdge = X == 0 || Y == 0 || X == 15 || Y == 15;
            // Cells are 4 pixels wide and alternate by the sum of their cell numbers: pixel (9, 5)
            // is in cell (2, 1), and the odd sum 3 makes it blue.
            const bool bRed = ((X / 4) + (Y / 4)) % 2 == 0;
            // The mark sits in one corner only, so a flip or a turn of the image moves it visibly.
            const bool bMark = X >= 1 && X <= 4 && Y >= 1 && Y <= 4;
            Pixels[Y * 16 + X] = bEdge   ? FColor(0, 200, 0)
                                 : bMark ? FColor(255, 255, 255)
                                         : (bRed ? FColor(220, 40, 40) : FColor(40, 60, 220));
        }
    }
    // The file lives in the caller's folder, which must exist until the image has been loaded.
    const std::string Path = Folder.File("Checker.png");
    FPngWriter::WriteBgra8(Path, 16, 16, Pixels);
    return Path;
}

struct FSlateScene
{
    std::unique_ptr<FPlatformRenderer> Renderer;
    std::shared_ptr<SWindow> Window;

    // The destructor body runs before the members are destroyed, so the application is gone before
    // the window and the renderer it draws with.
    ~FSlateScene() { FSlateApplication::Shutdown(); }

    // Draws one frame and reads it back. The widgets have to be ticked before RenderFrame, which
    // puts them into the frame; the scene is empty, so what shows comes from the user interface.
    FRenderedImage Draw()
    {
        FSlateApplication::Get().TickAndDrawWidgets();
        FRenderedImage Image;
        const FRenderScene Empty;
        Renderer->GetBackend().RenderFrame(Empty, FMinimalViewInfo());
        Renderer->GetBackend().ReadFramePixels(Image.Pixels, Image.Size);
        return Image;
    }
};

// Builds renderer, application and window in the order they depend on each other. It returns
// false, with the reason, if no offscreen renderer could be made; the application has not been
// created then.
bool MakeScene(FSlateScene& Scene, const std::shared_ptr<SWidget>& Content, std::string& OutReason)
{
    Scene.Renderer = MakeOffscreenRenderer(Width, Height, OutReason);
    if (!Scene.Renderer)
    {
        return false;
    }
    FSlateApplication::Create(Scene.Renderer->GetBackend().GetSlateRenderer());
    // A fixed scale of 1 makes one Slate unit one pixel, whatever the display settings of the
    // machine.
    Scene.Window = SNew(SWindow).ClientSize(FVector2D(Width, Height)).FixedDPIScale(1.0f)[Content];
    FSlateApplication::Get().AddWindow(Scene.Window);
    return true;
}

// The margin's four values serve as left, top, width and height here: 10, 10, 20, 12 covers X from
// 10 to 29 and Y from 10 to 21. The slot is returned so that the caller can put the content in
// with [].
SConstraintCanvas::FSlot& Place(SConstraintCanvas::FSlot& Slot, float X, float Y, float W, float H)
{
    return Slot.Offset(FMargin(X, Y, W, H));
}
} // namespace

TEST(SlateRendering, WidgetTreeMatchesTheReference)
{
    FTemporaryFolder Folder;
    FSlateDynamicImageBrush Checker(WriteCheckerPng(Folder), FVector2D(48.0, 48.0));
    ASSERT_TRUE(Checker.IsLoaded());
    // Widgets get this brush and the two checker brushes by address, so they must live until the
    // frame is drawn.
    const FSlateRoundedBoxBrush Rounded(FLinearColor(0.02f, 0.05f, 0.1f, 1.0f), 10.0f,
                                        FLinearColor(1.0f, 0.6f, 0.1f, 1.0f), 3.0f);
    const FSlateBrush* const White = FCoreStyle::Get().GetBrush("WhiteBrush");
    FSlateBrush Mirrored = Checker;
    // U runs from 1 to 0 while V stays as it is, which mirrors the picture left to right.
    Mirrored.UVRegion = FBox2D(FVector2D(1.0, 0.0), FVector2D(0.0, 1.0));

    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    const auto Add = [&](float X, float Y, float W, float H, const std::shared_ptr<SWidget>& Widget)
    { Place(Canvas->AddSlot(), X, Y, W, H)[Widget]; };

    // Added first and as large as the image, so the other widgets are drawn over it.
    Add(0, 0, Width, Height, SNew(SImage).Image(White).ColorAndOpacity(FLinearColor(0.1f, 0.1f, 0.12f, 1.0f)));
    // Mixes ASCII with multi-byte UTF-8 characters, so the reference also covers symbols outside
    // the Latin letters.
    Add(8, 6, 304, 20,
        SNew(STextBlock)
            .Text(FText::FromString("Regular \xE2\x97\x8F\xE2\x96\xA0\xE2\x97\x80\xE2\x96\xB6\xE2\x80\x96 \xE2\x80\x94 "
                                    "\xE2\x86\x90\xE2\x86\x92 12\xC2\xB0 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x9C\x95"))
            .Font(FCoreStyle::GetDefaultFontStyle("Regular", 10)));
    Add(8, 28, 304, 22,
        SNew(STextBlock)
            .Text(FText::FromString("Bold \xC3\x84\xC3\x96\xC3\x9C \xC3\xA9t\xC3\xA9"))
            .Font(FCoreStyle::GetDefaultFontStyle("Bold", 12))
            .ColorAndOpacity(FLinearColor(1.0f, 0.8f, 0.2f, 1.0f))
            .ShadowOffset(FVector2D(1.0, 1.0)));
    // The text is wider than its 120 units, so it has to wrap at spaces within the box.
    Add(8, 54, 120, 60,
        SNew(STextBlock)
            .Text(FText::FromString("Wrapped text breaks at spaces to fit"))
            .AutoWrapText(true)
            .Font(FCoreStyle::GetDefaultFontStyle("Regular", 9)));
    // The text is longer than the 70 units of the border, and ClipToBounds has to cut it off at
    // the edge.
    Add(140, 54, 70, 20,
        SNew(SBorder)
            .Clipping(EWidgetClipping::ClipToBounds)
            .Padding(FMargin(0.0f))
            .BorderImage(White)
            .BorderBackgroundColor(
                FLinearColor(0.2f, 0.0f, 0.2f, 1.0f))[SNew(STextBlock)
                                                          .Text(FText::FromString("Clipped far beyond"))
                                                          .Font(FCoreStyle::GetDefaultFontStyle("Bold", 10))]);
    Add(220, 50, 90, 60,
        SNew(SBorder).BorderImage(&Rounded).Padding(
            FMargin(10.0f))[SNew(STextBlock).Text(FText::FromString("Outline"))]);
    Add(8, 120, 60, 60,
        SNew(SSlatePaintProbe)
            .OnPaintElements(
                [White](const FGeometry& Geometry, FSlateWindowElementList& List, int32 Layer, bool)
                {
                    // The box turns about (20, 20), its own middle. Its corners lie about 28.3
                    // from there, less than the 30 to the edge of the 60 x 60 area, so it fits at
                    // any angle.
                    FSlateDrawElement::MakeRotatedBox(
                        List, Layer, Geometry.ToPaintGeometry(FVector2D(10, 10), FVector2D(40, 40)), White,
                        ESlateDrawEffect::None, 30.0f, FVector2D(20, 20), FLinearColor(0.2f, 0.9f, 0.3f, 1.0f));
                }));
    Add(80, 120, 100, 40,
        SNew(SSlatePaintProbe)
            .OnPaintElements(
                [](const FGeometry& Geometry, FSlateWindowElementList& List, int32 Layer, bool)
                {
                    FSlateDrawElement::MakeGradient(List, Layer, Geometry.ToPaintGeometry(),
                                                    {{FVector2D(0, 0), FLinearColor(1, 0, 0, 1)},
                                                     {FVector2D(50, 0), FLinearColor(0, 1, 0, 1)},
                                                     {FVector2D(100, 0), FLinearColor(0, 0, 1, 1)}},
                                                    Orient_Vertical);
                    // One layer above the gradient, so the lines are drawn over it.
                    FSlateDrawElement::MakeLines(List, Layer + 1, Geometry.ToPaintGeometry(),
                                                 {FVector2D(0, 38), FVector2D(50, 2), FVector2D(100, 38)},
                                                 ESlateDrawEffect::None, FLinearColor::White, true, 2.0f);
                }));
    Add(190, 120, 60, 60,
        SNew(SSlatePaintProbe)
            .OnPaintElements(
                [](const FGeometry& Geometry, FSlateWindowElementList& List, int32 Layer, bool)
                {
                    // A different colour at each corner shows whether the colours blend across the
                    // triangle and whether vertices or colour channels got swapped.
                    std::vector<FSlateVertex> Vertices(3);
                    Vertices[0].Position = FVector2D(30, 0);
                    Vertices[0].Color = FColor(255, 0, 0);
                    Vertices[1].Position = FVector2D(60, 60);
                    Vertices[1].Color = FColor(0, 255, 0);
                    Vertices[2].Position = FVector2D(0, 60);
                    Vertices[2].Color = FColor(0, 0, 255);
                    const uint16 Indices[] = {0, 1, 2};
                    FSlateDrawElement::MakeCustomVerts(List, Layer, Geometry.ToPaintGeometry(), nullptr, Vertices,
                                                       Indices);
                }));
    // 16 pixels are stretched to 48, so each source pixel covers 3 x 3 on screen and the sampling
    // can be seen. The mirrored copy stands right below for comparison.
    Add(260, 120, 48, 48, SNew(SImage).Image(&Checker));
    Add(260, 176, 48, 48, SNew(SImage).Image(&Mirrored));
    // Disabled is set on the border alone; the text inside takes it over from its parent.
    Add(8, 190, 200, 40,
        SNew(SBorder).IsEnabled(false).BorderImage(White).BorderBackgroundColor(FLinearColor(0.9f, 0.2f, 0.1f, 1.0f))
            [SNew(STextBlock).Text(FText::FromString("Disabled")).Font(FCoreStyle::GetDefaultFontStyle("Bold", 12))]);

    // Declared after the brushes and so destroyed before them: the application shuts down while
    // the brushes still exist.
    FSlateScene Scene;
    std::string Reason;
    if (!MakeScene(Scene, Canvas, Reason))
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FRenderedImage Image = Scene.Draw();
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    // The image is kept before the comparison, and its path is added to later failure messages, so
    // a mismatch can be looked at.
    const std::string Artifact = KeepArtifact(Image, "SlateWidgets");
    SCOPED_TRACE("drawn image: " + Artifact);
    // Makes sure that the backend really issued draw calls for the user interface.
    EXPECT_GT(Scene.Renderer->GetBackend().GetLastFrameStats().UIDrawCalls, 0);

    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "SlateWidgets", Message)) << Message;
}

TEST(SlateRendering, UserInterfaceIsDrawnOverTheSceneInScreenshots)
{
    const FRenderTestScene& Scene = GetRenderTestScenes().front();
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Scene.Size.X, Scene.Size.Y, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // Declared after the renderer, so the world is destroyed while the renderer still exists.
    FTestWorld World;
    const FMinimalViewInfo View = Scene.Build(*World.World);
    FOpenGLRenderBackend& Backend = Renderer->GetBackend();
    // Rendered before the Slate application exists, as the frame without any widgets.
    const FRenderedImage Bare = RenderWorld(Backend, World.World, View);

    // Shuts the application down on every way out, including a failed ASSERT that returns early.
    // It is declared after the renderer, so the shutdown comes first.
    struct FApplicationScope
    {
        ~FApplicationScope() { FSlateApplication::Shutdown(); }
    } ApplicationScope;
    FSlateApplication::Create(Backend.GetSlateRenderer());
    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    Place(Canvas->AddSlot(), 10, 10, 20,
          12)[SNew(SImage).Image(FCoreStyle::Get().GetBrush("WhiteBrush")).ColorAndOpacity(FLinearColor(0, 1, 0, 1))];
    FSlateApplication::Get().AddWindow(
        SNew(SWindow).ClientSize(FVector2D(Scene.Size.X, Scene.Size.Y)).FixedDPIScale(1.0f)[Canvas]);
    FSlateApplication::Get().TickAndDrawWidgets();
    // Same world and same view as before, so the widget should be the only difference between the
    // two frames.
    const FRenderedImage WithUi = RenderWorld(Backend, World.World, View);
    KeepArtifact(WithUi, "SlateOverScene");
    EXPECT_EQ(WithUi.At(15, 15), FColor(0, 255, 0, 255));
    int32 Changed = 0;
    for (int32 Y = 0; Y < WithUi.Size.Y; ++Y)
    {
        for (int32 X = 0; X < WithUi.Size.X; ++X)
        {
            // The widget's rectangle, from 10 to 10 + 20 = 30 across and from 10 to 10 + 12 = 22
            // down, with the end values outside.
            const bool bInside = X >= 10 && X < 30 && Y >= 10 && Y < 22;
            // Differences are counted and checked once after the loop, so a broken frame gives one
            // failure and not thousands.
            Changed += !bInside && !(WithUi.At(X, Y) == Bare.At(X, Y)) ? 1 : 0;
        }
    }
    EXPECT_EQ(Changed, 0) << "the scene outside the widget is untouched";

    FTemporaryFolder Folder;
    std::string Error;
    ASSERT_TRUE(Backend.SaveScreenshot(Folder.File("Shot.png"), Error)) << Error;
    std::vector<uint8> Bytes;
    ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, Folder.File("Shot.png")));
    UTexture2D* const Shot = DecodePngToTexture(Bytes, nullptr, Error);
    ASSERT_NE(Shot, nullptr) << Error;
    const uint8* const Texels = static_cast<const uint8*>(Shot->GetPlatformData()->Mips[0].BulkData.LockReadOnly());
    // Byte offset of pixel (15, 15), the same one as checked above, at four bytes a pixel. In an
    // image 320 wide it would be (15 * 320 + 15) * 4 = 19260.
    const std::size_t At = (static_cast<std::size_t>(15) * Scene.Size.X + 15) * 4;
    // Byte 1 is green in both BGRA and RGBA order. Byte 2 is red or blue, and both are 0 in pure
    // green.
    EXPECT_EQ(Texels[At + 1], 255) << "the screenshot shows the widget";
    EXPECT_EQ(Texels[At + 2], 0);
    Shot->GetPlatformData()->Mips[0].BulkData.Unlock();
    // The texture was decoded with nullptr as its second argument and does not belong to the test
    // world, so the test ends it here, after the unlock.
    Shot->ConditionalBeginDestroy();
}
