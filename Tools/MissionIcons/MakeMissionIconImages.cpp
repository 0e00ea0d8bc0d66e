// Draws the mission icons' soft shadows and the cards' accent glow from the hand-drawn SVG icons in
// Content/Slate/MissionIcons: a 43 x 43 "<icon>_shadow.png" beside each "<icon>.svg" (the icon's
// shape at 39 x 39, dropped a pixel and blurred), and "label_accent_glow.png" (128 x 2, brightest in
// the middle). All white: the cards tint them.
// Usage: VertigyroMissionIconImages [FOLDER] (default Content/Slate/MissionIcons).

#include "Core/Image/PngWriter.h"
#include "Slate/Styling/SlateSvgImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int32 IconSide = 39;
// The 4 extra pixels leave 2 on the left and right, exactly the reach of the blur: BlurRadius 1
// times BlurPasses 2. Raising either blur value without raising this one cuts the shadow off at
// the sides.
constexpr int32 ShadowSide = 43;
constexpr int32 ShadowDrop = 1;
constexpr int32 BlurRadius = 1;
constexpr int32 BlurPasses = 2;
constexpr int32 GlowWidth = 128;
constexpr int32 GlowHeight = 2;

// A box blur of the alpha plane, repeated: close to a Gaussian at this size.
std::vector<float> Blur(std::vector<float> Alpha, int32 Side)
{
    // Each pass reads Alpha and writes here, since blurring in place would feed already blurred
    // neighbours into later pixels. Every element is overwritten in each pass, so the old values
    // left by the swap do no harm.
    std::vector<float> Next(Alpha.size());
    for (int32 Pass = 0; Pass < BlurPasses; ++Pass)
    {
        for (int32 Y = 0; Y < Side; ++Y)
        {
            for (int32 X = 0; X < Side; ++X)
            {
                float Sum = 0.0f;
                int32 Count = 0;
                for (int32 Dy = -BlurRadius; Dy <= BlurRadius; ++Dy)
                {
                    for (int32 Dx = -BlurRadius; Dx <= BlurRadius; ++Dx)
                    {
                        const int32 Sx = X + Dx;
                        const int32 Sy = Y + Dy;
                        if (Sx >= 0 && Sx < Side && Sy >= 0 && Sy < Side)
                        {
                            Sum += Alpha[static_cast<size_t>(Sy) * Side + Sx];
                        }
                        // Samples outside the plane count too, as zero alpha, so the divisor is 9
                        // everywhere and the shape fades towards the border. A corner pixel of a
                        // fully opaque plane becomes 4/9 after one pass.
                        ++Count;
                    }
                }
                Next[static_cast<size_t>(Y) * Side + X] = Sum / static_cast<float>(Count);
            }
        }
        Alpha.swap(Next);
    }
    return Alpha;
}

// Alpha is row by row and must hold Width * Height values. Values outside 0 to 1 are clamped
// before the cast to a byte, and rounding is to the nearest step: 0.5 gives 127.5, stored as 128.
bool WriteWhite(const std::string& Path, int32 Width, int32 Height, const std::vector<float>& Alpha)
{
    std::vector<FColor> Pixels(Alpha.size());
    for (size_t Index = 0; Index < Alpha.size(); ++Index)
    {
        const float Value = std::clamp(Alpha[Index], 0.0f, 1.0f);
        Pixels[Index] = FColor(255, 255, 255, static_cast<uint8>(std::lround(Value * 255.0f)));
    }
    std::string Error;
    if (!FPngWriter::WriteBgra8(Path, Width, Height, Pixels, &Error))
    {
        std::fprintf(stderr, "%s\n", Error.c_str());
        return false;
    }
    return true;
}

bool WriteShadow(const std::filesystem::path& Svg)
{
    std::vector<uint8> Icon;
    std::string Error;
    if (!RasterizeSvgFile(Svg.string(), IconSide, IconSide, Icon, Error))
    {
        std::fprintf(stderr, "%s\n", Error.c_str());
        return false;
    }
    std::vector<float> Alpha(static_cast<size_t>(ShadowSide) * ShadowSide, 0.0f);
    // Centres the icon, (43 - 39) / 2 = 2, before the drop is added.
    const int32 Inset = (ShadowSide - IconSide) / 2;
    for (int32 Y = 0; Y < IconSide; ++Y)
    {
        for (int32 X = 0; X < IconSide; ++X)
        {
            const int32 Ty = Y + Inset + ShadowDrop;
            // Ty runs from 3 to 41 with the present sizes, so every row fits; the test guards the
            // plane if ShadowDrop grows.
            if (Ty < ShadowSide)
            {
                // Only the fourth byte of each pixel, its alpha, is used, so the icon's own
                // colours don't affect the shadow.
                Alpha[static_cast<size_t>(Ty) * ShadowSide + X + Inset] =
                    Icon[(static_cast<size_t>(Y) * IconSide + X) * 4 + 3] / 255.0f;
            }
        }
    }
    std::filesystem::path Output = Svg;
    Output.replace_filename(Svg.stem().string() + "_shadow.png");
    return WriteWhite(Output.string(), ShadowSide, ShadowSide, Blur(std::move(Alpha), ShadowSide));
}

bool WriteAccentGlow(const std::filesystem::path& Folder)
{
    std::vector<float> Alpha(static_cast<size_t>(GlowWidth) * GlowHeight);
    for (int32 X = 0; X < GlowWidth; ++X)
    {
        // Sampling at pixel centres keeps the glow symmetrical: columns 0 and 127 get the same
        // value.
        const double Across = (X + 0.5) / GlowWidth;
        // The power below 1 widens the bright part: a sine of 0.5 becomes about 0.66. The end
        // columns come out near 0.07, not fully clear.
        const float Value = static_cast<float>(std::pow(std::sin(Across * 3.14159265358979), 0.6));
        for (int32 Y = 0; Y < GlowHeight; ++Y)
        {
            Alpha[static_cast<size_t>(Y) * GlowWidth + X] = Value;
        }
    }
    return WriteWhite((Folder / "label_accent_glow.png").string(), GlowWidth, GlowHeight, Alpha);
}
} // namespace

int main(int ArgumentCount, char** Arguments)
{
    const std::filesystem::path Folder = ArgumentCount > 1 ? Arguments[1] : "Content/Slate/MissionIcons";
    std::error_code Error;
    std::vector<std::filesystem::path> Icons;
    // With the error code passed in, a folder that can't be opened gives an empty loop instead of
    // an exception, and is reported below. Subfolders are not searched.
    for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error))
    {
        if (Entry.path().extension() == ".svg")
        {
            Icons.push_back(Entry.path());
        }
    }
    if (Error || Icons.empty())
    {
        std::fprintf(stderr, "no SVG icons in '%s'\n", Folder.string().c_str());
        return 1;
    }
    // Directory order is unspecified; sorting makes the order of work and of error messages
    // repeatable.
    std::sort(Icons.begin(), Icons.end());
    bool bWritten = WriteAccentGlow(Folder);
    for (const std::filesystem::path& Icon : Icons)
    {
        // WriteShadow stands first so that it still runs after an earlier failure. One bad icon
        // doesn't stop the others, but the exit code is then 1.
        bWritten = WriteShadow(Icon) && bWritten;
    }
    return bWritten ? 0 : 1;
}
