/*
 * Reads the cockpit map's palette and icon strips out of bitmap files found by name under a root
 * folder. Both loaders empty their output before anything can fail, look up the path through one
 * shared helper, and then pass it to a bitmap reader. The icon loader also checks the cut into
 * frames before it hands the strip over.
 */
#include "UI/Cockpit/Map/VertigyroMapArt.h"

#include "Core/Strings/Printf.h"
#include "OriginalData/Images/OriginalBitmapFile.h"
#include "OriginalData/Images/QuorlCompositeBitmap.h"
#include "OriginalData/Images/WindowsBitmap8.h"

#include <algorithm>

namespace
{
// The path of Name under Root, or false with a message naming both.
bool FindMapBitmap(const std::string& Root, const char* Name, std::string& OutPath, std::string& OutError)
{
    OutPath = FindOriginalBitmapFile(Root, Name);
    if (OutPath.empty())
    {
        OutError = Printf("The cockpit map's '%s' was not found in the bitmap folder of '%s'.", Name, Root.c_str());
        return false;
    }
    return true;
}
} // namespace

bool LoadMapPalette(const std::string& Root, std::vector<FColor>& OutPalette, std::string& OutError)
{
    OutPalette.clear();
    std::string Path;
    return FindMapBitmap(Root, VertigyroMap::PaletteBitmapName, Path, OutError) &&
           ReadWindowsBitmap8Palette(Path, OutPalette, OutError);
}

bool LoadMapIconStrip(const std::string& Root, int32 PictureIndex, int32 MaxFrames, FVertigyroMapIconStrip& OutStrip,
                      std::string& OutError)
{
    OutStrip = FVertigyroMapIconStrip();
    std::string Path;
    FQuorlIndexedImage Picture;
    if (!FindMapBitmap(Root, VertigyroMap::IconBitmapName, Path, OutError) ||
        !FQuorlCompositeBitmap::ReadIndexedImage(Path, PictureIndex, Picture, OutError))
    {
        return false;
    }
    FVertigyroMapIconStrip Strip;
    Strip.FrameSize = Picture.Height;
    Strip.Width = Picture.Width;
    // Whole frames only: a 40 x 16 picture with MaxFrames 8 gives min(8, 40 / 16) = 2 frames.
    // Width stays 40, because it is also the row stride into Pixels.
    Strip.FrameCount = std::min(MaxFrames, Picture.Width / Picture.Height);
    Strip.Pixels = std::move(Picture.Indices);
    if (!Strip.IsUsable())
    {
        OutError = Printf("'%s' picture %d of %d x %d pixels holds no %s.", Path.c_str(), PictureIndex, Strip.Width,
                          Strip.FrameSize, MaxFrames < 1 ? "frame wanted" : "square frame");
        return false;
    }
    // Moved out only after the check, so a rejected picture leaves OutStrip in its reset state.
    OutStrip = std::move(Strip);
    return true;
}
