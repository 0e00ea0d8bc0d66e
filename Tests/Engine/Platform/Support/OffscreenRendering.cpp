/*
 * Draws a world or the Slate windows without showing them, reads the pixels back as a plain image,
 * and lets tests sample, crop, compare and save it. MakeOffscreenRenderer comes first, since its
 * back end is what RenderWorld and RenderSlateFrames draw with. Both draw several frames but read
 * back only after the last, so the earlier ones just let exposure or layout settle.
 */
#include "Engine/Platform/Support/OffscreenRendering.h"

#include "Core/Files/Paths.h"
#include "Core/Image/PngWriter.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Render/Backend/RenderScene.h"
#include "Slate/Application/SlateApplication.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>

const FColor& FRenderedImage::AtFraction(float X, float Y) const
{
    // At width 320, 0.5 gives pixel 160, while 1.0 gives 320, which the clamp holds to 319. The
    // image must not be empty, or the clamp's upper bound falls below its lower one.
    const int32 PixelX = std::clamp(static_cast<int32>(X * static_cast<float>(Size.X)), 0, Size.X - 1);
    const int32 PixelY = std::clamp(static_cast<int32>(Y * static_cast<float>(Size.Y)), 0, Size.Y - 1);
    return At(PixelX, PixelY);
}

FRenderedImage FRenderedImage::Crop(const FIntPoint& Origin, const FIntPoint& PartSize) const
{
    FRenderedImage Part;
    Part.Size = PartSize;
    Part.Pixels.reserve(static_cast<std::size_t>(PartSize.X) * PartSize.Y);
    for (int32 Y = 0; Y < PartSize.Y; ++Y)
    {
        for (int32 X = 0; X < PartSize.X; ++X)
        {
            Part.Pixels.push_back(At(Origin.X + X, Origin.Y + Y));
        }
    }
    return Part;
}

int32 FRenderedImage::CountDistinctColors() const
{
    std::unordered_set<uint32> Colors;
    for (const FColor& Pixel : Pixels)
    {
        // Alpha is left out of the key, so pixels that differ in alpha alone count as one colour.
        Colors.insert(static_cast<uint32>(Pixel.R) << 16 | static_cast<uint32>(Pixel.G) << 8 | Pixel.B);
    }
    return static_cast<int32>(Colors.size());
}

int32 FRenderedImage::CountChangedPixels(const FRenderedImage& Other, int32 MinChannelSum) const
{
    int32 Count = 0;
    for (std::size_t Index = 0; Index < Pixels.size(); ++Index)
    {
        const FColor& P = Pixels[Index];
        const FColor& Q = Other.Pixels[Index];
        // The differences are added up, so 10 in each of three channels reaches the default 30
        // just as 30 in one channel does.
        Count += std::abs(P.R - Q.R) + std::abs(P.G - Q.G) + std::abs(P.B - Q.B) >= MinChannelSum ? 1 : 0;
    }
    return Count;
}

std::unique_ptr<FPlatformRenderer> MakeOffscreenRenderer(int32 Width, int32 Height, std::string& OutReason)
{
    // The final 0 keeps a driver already named in the environment. This must run before Create,
    // which brings up the window.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    FPlatformRenderer::FSettings Settings;
    Settings.Window.Width = Width;
    Settings.Window.Height = Height;
    Settings.Window.bWindowed = true;
    Settings.Window.bVSync = false;
    std::unique_ptr<FPlatformRenderer> Renderer = FPlatformRenderer::Create(Settings, OutReason);
    if (Renderer)
    {
        Renderer->GetBackend().SetPresentEnabled(false);
    }
    return Renderer;
}

FRenderedImage RenderWorld(FOpenGLRenderBackend& Backend, const UWorld* World, const FMinimalViewInfo& View,
                           int32 Frames)
{
    const FRenderScene Scene = GatherRenderScene(World);
    // Once per call, not per frame: a reset inside the loop would undo the settling that the extra
    // frames are for.
    Backend.ResetExposure();
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        Backend.RenderFrame(Scene, View);
    }
    FRenderedImage Image;
    Backend.ReadFramePixels(Image.Pixels, Image.Size);
    return Image;
}

FRenderedImage RenderSlateFrames(FOpenGLRenderBackend& Backend, int32 Frames)
{
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        FSlateApplication::Get().Tick(0.016f);
        FSlateApplication::Get().TickAndDrawWidgets();
        Backend.RenderFrame(FRenderScene(), FMinimalViewInfo());
    }
    FRenderedImage Image;
    Backend.ReadFramePixels(Image.Pixels, Image.Size);
    return Image;
}

std::string GetArtifactFolder()
{
    std::error_code Error;
    // The link gives the running program's own path, so the folder doesn't depend on where the
    // test was started; if it can't be read, the current directory stands in.
    const std::filesystem::path Executable = std::filesystem::read_symlink("/proc/self/exe", Error);
    const std::filesystem::path Folder =
        (Error ? std::filesystem::current_path() : Executable.parent_path()) / "PlatformTestArtifacts";
    return Folder.string();
}

std::string KeepArtifact(const FRenderedImage& Image, const std::string& Name)
{
    const std::string Path = FPaths::Combine(GetArtifactFolder(), Name + ".png");
    return FPngWriter::WriteBgra8(Path, Image.Size.X, Image.Size.Y, Image.Pixels) ? Path : std::string();
}
