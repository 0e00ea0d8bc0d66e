/*
 * Sets up the Slate application, world and pilot around each test and draws widgets through a
 * window. SetUp stops early when there is no renderer, so a test must check Renderer before it
 * uses World or Pawn or calls Draw, which reads the backend through it.
 */
#include "Engine/Platform/Support/CockpitRenderingFixture.h"

#include "Flight/VertigyroHelicopterPawn.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/SWindow.h"
#include "UI/Art/VertigyroHangarArt.h"

void CockpitRenderingFixture::SetUp()
{
    // The renderer reads its shaders from the project folder, which the art's folders move.
    Renderer = MakeOffscreenRenderer(Width, Height, Reason);
    Folders = std::make_unique<FHangarArtFolders>();
    if (!Renderer)
    {
        return;
    }
    FSlateApplication::Create(Renderer->GetBackend().GetSlateRenderer());
    WriteInstall();
    World = std::make_unique<FTestWorld>(false);
    Pawn = (*World)->SpawnActor<AVertigyroHelicopterPawn>();
}

void CockpitRenderingFixture::TearDown()
{
    // The window has to leave the application before Shutdown ends it. Draw is what sets Window.
    if (Window)
    {
        FSlateApplication::Get().RemoveWindow(Window);
    }
    if (Renderer)
    {
        FSlateApplication::Shutdown();
    }
}

UVertigyroHangarArt* CockpitRenderingFixture::MakeArt(const char* Name)
{
    UVertigyroHangarArt* const Art = Objects.Keep(NewHangarArt(nullptr, Name));
    Art->SetOriginalGameRoot(Folders->InstallRoot());
    return Art;
}

FRenderedImage CockpitRenderingFixture::Draw(const std::shared_ptr<SWidget>& Content, const std::string& Name)
{
    // With the DPI scale fixed at 1 a Slate unit is one pixel, so the client area matches the
    // renderer's Width by Height.
    Window = SNew(SWindow).ClientSize(FVector2D(Width, Height)).FixedDPIScale(1.0f)[Content];
    FSlateApplication::Get().AddWindow(Window);
    const FRenderedImage Image = RenderSlateFrames(Renderer->GetBackend());
    Artifact = KeepArtifact(Image, Name);
    return Image;
}
