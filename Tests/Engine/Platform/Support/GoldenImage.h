#pragma once

#include "Engine/Platform/Support/OffscreenRendering.h"

#include <string>

// Checked-in reference images under Tests/Engine/Platform/Golden, kept at half the drawn size (a 2 x 2
// box average) so they stay small and forgive single-pixel rasteriser differences. With
// VERTIGYRO_UPDATE_GOLDEN=1 in the environment a comparison rewrites the reference instead and
// passes; commit the new image with the change that needed it.
struct FGoldenImageTolerance
{
    // Mean absolute difference per channel, in 8-bit levels.
    double MaxMeanError = 2.5;
    // Share of pixels whose largest channel difference exceeds LargeError levels.
    double MaxLargeErrorFraction = 0.02;
    int32 LargeError = 24;
};

// True when Image matches the reference <Name>.png; otherwise false with a message that names
// the reference, the measured differences and the artefacts written (the image and a difference
// image in the artefact folder).
bool MatchesGoldenImage(const FRenderedImage& Image, const std::string& Name, std::string& OutMessage,
                        const FGoldenImageTolerance& Tolerance = FGoldenImageTolerance());

// The same comparison between two drawings of one run, at half size alike; both are kept in the
// artefact folder as <Name>.half and <Name>.reference.
bool MatchesDrawnImage(const FRenderedImage& Image, const FRenderedImage& Reference, const std::string& Name,
                       std::string& OutMessage, const FGoldenImageTolerance& Tolerance = FGoldenImageTolerance());

std::string GetGoldenImagePath(const std::string& Name);

// Reads a PNG file (a screenshot, say) as an opaque image; false when it cannot.
bool LoadPngImage(const std::string& Path, FRenderedImage& OutImage);
