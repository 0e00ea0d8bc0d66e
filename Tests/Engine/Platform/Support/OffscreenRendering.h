#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/IntPoint.h"
#include "World/GameFramework/Camera/CameraTypes.h"

#include <memory>
#include <string>
#include <vector>

class FOpenGLRenderBackend;
class FPlatformRenderer;
class UWorld;

// A frame read back from the renderer: sRGB bytes, row 0 at the top.
struct FRenderedImage
{
    FIntPoint Size;
    std::vector<FColor> Pixels;

    const FColor& At(int32 X, int32 Y) const { return Pixels[static_cast<std::size_t>(Y) * Size.X + X]; }
    // The pixel at fractions of the width and height (0..1).
    const FColor& AtFraction(float X, float Y) const;
    int32 CountDistinctColors() const;
    // The part of Size pixels whose top-left pixel is Origin; the part lies inside the image.
    FRenderedImage Crop(const FIntPoint& Origin, const FIntPoint& Size) const;
    // Pixels whose channels differ from Other's by MinChannelSum or more in all; the images are
    // the same size.
    int32 CountChangedPixels(const FRenderedImage& Other, int32 MinChannelSum = 30) const;
};

// The renderer platform tests draw with: an offscreen SDL window of a fixed size (SDL_VIDEODRIVER
// becomes "offscreen" unless the environment already names a driver) with the OpenGL back end,
// not showing its frames. Null with the reason when no GL context can be had (see MissingDevice.h).
std::unique_ptr<FPlatformRenderer> MakeOffscreenRenderer(int32 Width, int32 Height, std::string& OutReason);

// Draws the world's render scene from View Frames times (the exposure starts afresh and settles
// after the first)
// and reads the last frame back.
FRenderedImage RenderWorld(FOpenGLRenderBackend& Backend, const UWorld* World, const FMinimalViewInfo& View,
                           int32 Frames = 3);

// Ticks the Slate application and draws its windows over an empty scene Frames times (the second
// frame wraps text at the widths the first laid out) and reads the last frame back.
FRenderedImage RenderSlateFrames(FOpenGLRenderBackend& Backend, int32 Frames = 2);

// Where tests keep the images they draw: <folder of the test program>/PlatformTestArtifacts.
std::string GetArtifactFolder();
// Writes Image there as <Name>.png; returns the path ("" when it could not be written).
std::string KeepArtifact(const FRenderedImage& Image, const std::string& Name);
