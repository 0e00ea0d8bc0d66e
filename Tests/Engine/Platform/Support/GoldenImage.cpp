/*
 * Compares drawings at half size, where each pixel is the average of a 2 by 2 block, so a
 * difference of one pixel along an edge weighs less. MatchesGoldenImage takes its reference from a
 * PNG that is stored already halved, or rewrites that PNG when the environment asks for it;
 * MatchesDrawnImage halves a second drawing instead. Both end in MatchesWithinTolerance, which
 * applies two limits and keeps a difference image when either is exceeded.
 */
#include "Engine/Platform/Support/GoldenImage.h"

#include "Core/Files/Paths.h"
#include "Core/Image/PngWriter.h"
#include "Core/Strings/Printf.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
FRenderedImage HalveImage(const FRenderedImage& Image)
{
    FRenderedImage Half;
    // Integer division drops the last column or row of an odd size: 641 x 480 becomes 320 x 240.
    // It also keeps the reads below inside the source.
    Half.Size = FIntPoint(Image.Size.X / 2, Image.Size.Y / 2);
    Half.Pixels.resize(static_cast<std::size_t>(Half.Size.X) * Half.Size.Y);
    for (int32 Y = 0; Y < Half.Size.Y; ++Y)
    {
        for (int32 X = 0; X < Half.Size.X; ++X)
        {
            int32 Sum[3] = {0, 0, 0};
            for (int32 Corner = 0; Corner < 4; ++Corner)
            {
                // The low bit of Corner steps one column and the high bit one row, which visits
                // the four pixels of the block.
                const FColor& Pixel = Image.At(X * 2 + (Corner & 1), Y * 2 + (Corner >> 1));
                Sum[0] += Pixel.R;
                Sum[1] += Pixel.G;
                Sum[2] += Pixel.B;
            }
            // Adding 2 before dividing by 4 rounds to the nearest level: a sum of 10 gives 3, not
            // 2. The largest sum, 1020, still gives 255 and fits a byte.
            Half.Pixels[static_cast<std::size_t>(Y) * Half.Size.X + X] =
                FColor(static_cast<uint8>((Sum[0] + 2) / 4), static_cast<uint8>((Sum[1] + 2) / 4),
                       static_cast<uint8>((Sum[2] + 2) / 4), 255);
        }
    }
    return Half;
}

bool IsUpdateRequested()
{
    const char* const Value = std::getenv("VERTIGYRO_UPDATE_GOLDEN");
    return Value && std::strcmp(Value, "1") == 0;
}

// The halved drawing against the reference, both at half size; the message names the reference
// as GoldenPath and ends with Advice.
bool MatchesWithinTolerance(const FRenderedImage& Half, const FRenderedImage& Golden, const std::string& GoldenPath,
                            const std::string& ImagePath, const std::string& Name,
                            const FGoldenImageTolerance& Tolerance, const char* Advice, std::string& OutMessage)
{
    // Must come before the loop, which reads both images with one index bounded by Half alone.
    if (Golden.Size != Half.Size)
    {
        OutMessage = Printf("Reference %s is %dx%d, the drawn image halves to %dx%d.", GoldenPath.c_str(),
                            Golden.Size.X, Golden.Size.Y, Half.Size.X, Half.Size.Y);
        return false;
    }
    FRenderedImage Difference = Half;
    double ErrorSum = 0.0;
    int64 LargeErrors = 0;
    for (std::size_t Index = 0; Index < Half.Pixels.size(); ++Index)
    {
        const FColor& A = Half.Pixels[Index];
        const FColor& B = Golden.Pixels[Index];
        // The channels are promoted to int before the subtraction, so a negative difference does
        // not wrap.
        const int32 DeltaR = std::abs(A.R - B.R);
        const int32 DeltaG = std::abs(A.G - B.G);
        const int32 DeltaB = std::abs(A.B - B.B);
        ErrorSum += DeltaR + DeltaG + DeltaB;
        const int32 Largest = std::max({DeltaR, DeltaG, DeltaB});
        // A pixel counts once, by its worst channel, and an error equal to LargeError does not
        // count.
        LargeErrors += Largest > Tolerance.LargeError ? 1 : 0;
        // Errors are shown four times stronger so that faint ones can be seen: 10 becomes 40, and
        // 64 or more is white.
        const uint8 Shown = static_cast<uint8>(std::min(255, Largest * 4));
        Difference.Pixels[Index] = FColor(Shown, Shown, Shown, 255);
    }
    const double MeanError = ErrorSum / (3.0 * static_cast<double>(Half.Pixels.size()));
    const double LargeFraction = static_cast<double>(LargeErrors) / static_cast<double>(Half.Pixels.size());
    // The two limits catch different faults: the mean a faint shift over the whole picture, the
    // fraction a strong change in a small part of it. A shift of 3 levels in every channel gives a
    // mean of 3 but may leave the fraction at 0.
    if (MeanError <= Tolerance.MaxMeanError && LargeFraction <= Tolerance.MaxLargeErrorFraction)
    {
        return true;
    }
    const std::string DifferencePath = KeepArtifact(Difference, Name + ".difference");
    OutMessage =
        Printf("Drawn image differs from %s: mean error %.2f levels (allowed %.2f), %.2f%% of pixels off by "
               "more than %d (allowed %.2f%%). Drawn: %s, difference: %s.%s",
               GoldenPath.c_str(), MeanError, Tolerance.MaxMeanError, LargeFraction * 100.0, Tolerance.LargeError,
               Tolerance.MaxLargeErrorFraction * 100.0, ImagePath.c_str(), DifferencePath.c_str(), Advice);
    return false;
}
} // namespace

bool LoadPngImage(const std::string& Path, FRenderedImage& OutImage)
{
    int Width = 0;
    int Height = 0;
    int Channels = 0;
    // The last argument asks for four channels whatever the file holds, which the step of 4 below
    // relies on. Channels receives the file's own count and is not used.
    unsigned char* const Data = stbi_load(Path.c_str(), &Width, &Height, &Channels, 4);
    if (!Data)
    {
        return false;
    }
    OutImage.Size = FIntPoint(Width, Height);
    OutImage.Pixels.resize(static_cast<std::size_t>(Width) * Height);
    for (std::size_t Index = 0; Index < OutImage.Pixels.size(); ++Index)
    {
        OutImage.Pixels[Index] = FColor(Data[Index * 4 + 0], Data[Index * 4 + 1], Data[Index * 4 + 2], 255);
    }
    // The pixels have been copied by now; the buffer came from stb_image and goes back through its
    // own free function.
    stbi_image_free(Data);
    return true;
}

std::string GetGoldenImagePath(const std::string& Name)
{
    return FPaths::Combine(VERTIGYRO_GOLDEN_IMAGE_DIR, Name + ".png");
}

bool MatchesGoldenImage(const FRenderedImage& Image, const std::string& Name, std::string& OutMessage,
                        const FGoldenImageTolerance& Tolerance)
{
    const FRenderedImage Half = HalveImage(Image);
    const std::string GoldenPath = GetGoldenImagePath(Name);
    // Update mode passes without comparing anything, and fails just when the file cannot be
    // written.
    if (IsUpdateRequested())
    {
        std::string Error;
        if (!FPngWriter::WriteBgra8(GoldenPath, Half.Size.X, Half.Size.Y, Half.Pixels, &Error))
        {
            OutMessage = Error;
            return false;
        }
        OutMessage = "Reference rewritten: " + GoldenPath;
        return true;
    }
    const std::string ImagePath = KeepArtifact(Half, Name + ".half");
    FRenderedImage Golden;
    if (!LoadPngImage(GoldenPath, Golden))
    {
        OutMessage = Printf("No reference image %s; run with VERTIGYRO_UPDATE_GOLDEN=1 to make it (drawn: %s).",
                            GoldenPath.c_str(), ImagePath.c_str());
        return false;
    }
    return MatchesWithinTolerance(Half, Golden, GoldenPath, ImagePath, Name, Tolerance,
                                  " If the change is intended, run with VERTIGYRO_UPDATE_GOLDEN=1.", OutMessage);
}

bool MatchesDrawnImage(const FRenderedImage& Image, const FRenderedImage& Reference, const std::string& Name,
                       std::string& OutMessage, const FGoldenImageTolerance& Tolerance)
{
    // The halved reference is kept as an artefact too, so that a failure message can name a file
    // for it. The advice is empty because there is no stored image to rewrite.
    const FRenderedImage Half = HalveImage(Image);
    const FRenderedImage ReferenceHalf = HalveImage(Reference);
    const std::string ImagePath = KeepArtifact(Half, Name + ".half");
    const std::string ReferencePath = KeepArtifact(ReferenceHalf, Name + ".reference");
    return MatchesWithinTolerance(Half, ReferenceHalf, ReferencePath, ImagePath, Name, Tolerance, "", OutMessage);
}
